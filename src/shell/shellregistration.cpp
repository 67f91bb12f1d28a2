// The shell entries under HKEY_CLASSES_ROOT. Each operation uses its own registry object and
// opens one key at a time, creating it when missing; the result of an open is not tested, since
// a write into a key that could not be opened raises the registry layer's error by itself.
#include "shell/shellregistration.h"

#include <QCoreApplication>

#include "platform/registry.h"
#include "platform/registrytexts.h"
#include "shell/desktop.h"

namespace sorvo::shell {
namespace {

using platform::Registry;

constexpr const char* kAutoPlayShellKey = "AudioCD\\shell";
constexpr const char* kVerb = "PlayInSorvoCDPlayer";
constexpr const char* kVerbKey = "AudioCD\\shell\\PlayInSorvoCDPlayer";
constexpr const char* kTrackExtensionKey = ".cda";
constexpr const char* kTrackClass = "SorvoCDPlayer.CDTrack";
constexpr const char* kUndoValue = "SorvoCDPlayerUndo";
constexpr const char* kDefault = "";

// "<exe>" <switch> "%1": the path stays one argument even when it holds spaces.
std::string CommandLine(const std::string& exePath, const char* switchText) {
  return "\"" + exePath + "\" " + switchText + " \"%1\"";
}

// The open key's default value as text; a missing value is the empty text, a value of another
// kind ends the command.
std::string ReadDefaultText(const Registry& registry) {
  if (!registry.ValueExists(kDefault)) return {};
  if (std::optional<std::string> text = registry.ReadString(kDefault)) return *text;
  throw platform::RegistryError("Значение (по умолчанию) раздела реестра HKEY_CLASSES_ROOT\\" +
                                registry.CurrentPath() + " не является текстом");
}

// Makes `ours` the key's default, keeping the former default unless it already was ours.
void TakeOverDefault(Registry& registry, const char* key, const std::string& ours) {
  registry.OpenKey(key, true);
  const std::string previous = ReadDefaultText(registry);
  if (previous != ours) registry.WriteString(kUndoValue, previous);
  registry.WriteString(kDefault, ours);
  registry.CloseKey();
}

void RestoreDefault(Registry& registry, const char* key) {
  registry.OpenKey(key, true);
  if (registry.ValueExists(kUndoValue)) {
    const std::optional<std::string> saved = registry.ReadString(kUndoValue);
    if (!saved) {
      throw platform::RegistryError(
          "Значение \"SorvoCDPlayerUndo\" раздела реестра "
          "HKEY_CLASSES_ROOT\\" +
          registry.CurrentPath() + " не является текстом");
    }
    registry.WriteString(kDefault, *saved);
  }
  registry.CloseKey();
}

bool HasBackup(Registry& registry, const char* key) {
  registry.OpenKey(key, true);  // a key that cannot be opened has no values to find
  const bool has = registry.ValueExists(kUndoValue);
  registry.CloseKey();
  return has;
}

}  // namespace

ShellTarget CurrentShellTarget() {
  return {QCoreApplication::applicationFilePath().toStdString(), platform::RegistryStorePath()};
}

void RegisterInShell(const ShellTarget& target) {
  const std::string& exe = target.exePath;
  const std::string trackClass = kTrackClass;
  // One replace of the store: a crash or a full disc leaves the registration whole or absent.
  platform::WriteTextsTogether(
      platform::HKEY_CLASSES_ROOT, target.storeFile,
      {
          {kVerbKey, kDefault, "Воспроизвести в &SorvoCDPlayer"},
          {std::string(kVerbKey) + "\\command", kDefault, CommandLine(exe, "/DRIVE")},
          {trackClass, kDefault, "Аудио-дорожка на компакт-диске"},
          {trackClass + "\\DefaultIcon", kDefault, exe + ",0"},
          // The class's default verb is "play"; key names ignore letter case, so it selects "Play".
          {trackClass + "\\shell", kDefault, "play"},
          {trackClass + "\\shell\\Play", kDefault, "&Воспроизвести в SorvoCDPlayer"},
          {trackClass + "\\shell\\Play\\command", kDefault, CommandLine(exe, "/play")},
          {trackClass + "\\shell\\open", kDefault, "&Открыть в SorvoCDPlayer"},
          {trackClass + "\\shell\\open\\command", kDefault, CommandLine(exe, "/goto")},
      });
}

void MakeDefaultForAudioCD(const ShellTarget& target) {
  Registry registry(platform::HKEY_CLASSES_ROOT, target.storeFile);
  TakeOverDefault(registry, kAutoPlayShellKey, kVerb);
  TakeOverDefault(registry, kTrackExtensionKey, kTrackClass);
}

void RestoreOriginalState(const ShellTarget& target) {
  Registry registry(platform::HKEY_CLASSES_ROOT, target.storeFile);
  RestoreDefault(registry, kAutoPlayShellKey);
  RestoreDefault(registry, kTrackExtensionKey);
}

ShellButtonStates RefreshShellButtonStates(const ShellTarget& target) {
  Registry registry(platform::HKEY_CLASSES_ROOT, target.storeFile);
  ShellButtonStates states;
  states.makeDefaultEnabled = registry.KeyExists(kVerbKey);
  const bool autoPlayBackup = HasBackup(registry, kAutoPlayShellKey);
  const bool trackBackup = HasBackup(registry, kTrackExtensionKey);
  states.restoreEnabled = autoPlayBackup && trackBackup;
  return states;
}

// The buttons also do the same on the desktop, so that the desktop offers the player when an
// audio CD goes in; the store's entries come first.
void RegisterInShell() {
  RegisterInShell(CurrentShellTarget());
  RegisterOnDesktop();
}
void MakeDefaultForAudioCD() {
  MakeDefaultForAudioCD(CurrentShellTarget());
  MakeDesktopDefaultForAudioCD();
}
void RestoreOriginalState() {
  RestoreOriginalState(CurrentShellTarget());
  UndoDesktopRegistration();
}
ShellButtonStates RefreshShellButtonStates() {
  return RefreshShellButtonStates(CurrentShellTarget());
}

}  // namespace sorvo::shell
