#pragma once
// Registration with the shell: the AutoPlay verb for audio CDs and the CD track file class,
// making them the defaults and undoing that. Every entry lies under HKEY_CLASSES_ROOT of the
// registry layer; a write that fails raises the registry layer's RegistryError and ends the
// operation there, so the caller changes its buttons only when the call returns normally.
#include <filesystem>
#include <string>

namespace sorvo::shell {

// What the operations work on: the executable that the command lines start and the registry
// store that holds HKEY_CLASSES_ROOT.
struct ShellTarget {
  std::string exePath;
  std::filesystem::path storeFile;
};

// The running program's executable, as the process reports it now, and the user's store.
ShellTarget CurrentShellTarget();

// "Встроить в оболочку": the AutoPlay verb and the track file class, in their fixed order.
void RegisterInShell();
void RegisterInShell(const ShellTarget& target);
// "По умолчанию для AudioCD": both become the defaults; the former defaults are kept in
// "SorvoCDPlayerUndo" unless they were ours already.
void MakeDefaultForAudioCD();
void MakeDefaultForAudioCD(const ShellTarget& target);
// "Вернуть исходное состояние": the kept defaults come back; nothing is deleted.
void RestoreOriginalState();
void RestoreOriginalState(const ShellTarget& target);

struct ShellButtonStates {
  bool makeDefaultEnabled = false;
  bool restoreEnabled = false;
};
// Which of the last two buttons the preferences dialog enables when it opens. Creates the keys
// "AudioCD\shell" and ".cda" when they are missing; never raises: a key that cannot be opened
// counts as having no backup.
ShellButtonStates RefreshShellButtonStates();
ShellButtonStates RefreshShellButtonStates(const ShellTarget& target);

}  // namespace sorvo::shell
