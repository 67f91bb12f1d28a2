// The settings store: the player's preferences and part of its state, read once while the main
// window is created and written once when it is destroyed, in the key below. Which values there
// are, and where each one goes, is the table of settingstable.cpp.
#include <algorithm>
#include <limits>
#include <optional>

#include "diag/diagnostics.h"
#include "platform/registry.h"
#include "player/mainf.h"
#include "player/settingstable.h"

namespace sorvo::player {

namespace {

const std::string kSettingsKey = "Software\\SorvoSoftware\\CDPlayer\\1.0";

// One value of the open key, or nothing when it cannot be read: a flag or a number must be a
// REG_DWORD, a text any string kind, and a missing text reads as the empty text. A value added
// after the store's first form that the store lacks reads as its default.
std::optional<SettingValue> ReadValue(const platform::Registry& registry, const Setting& setting) {
  const char* name = setting.key.c_str();
  if (!IsOriginalKey(setting.key) && !registry.ValueExists(name)) {
    return setting.whenMissing ? setting.whenMissing : setting.fallback;
  }
  switch (setting.kind) {
    case SettingKind::Flag:
      if (const std::optional<bool> value = registry.ReadBool(name)) return *value;
      return std::nullopt;
    case SettingKind::Number:
      if (const std::optional<std::int32_t> value = registry.ReadInteger(name)) return *value;
      return std::nullopt;
    case SettingKind::Text:
      if (!registry.ValueExists(name)) return QString();
      if (const std::optional<std::string> value = registry.ReadString(name)) {
        return QString::fromStdString(*value);
      }
      return std::nullopt;
  }
  return std::nullopt;
}

void WriteValue(platform::Registry& registry, const Setting& setting, const SettingValue& value) {
  switch (setting.kind) {
    case SettingKind::Flag:
      registry.WriteBool(setting.key, std::get<bool>(value));
      return;
    case SettingKind::Number:
      registry.WriteInteger(setting.key, std::get<std::int32_t>(value));
      return;
    case SettingKind::Text:
      registry.WriteString(setting.key, std::get<QString>(value).toStdString());
      return;
  }
}

// Reads the values that are read first, then the others, each into the player at once, up to
// the first that fails; gives the key of that one, or nothing when every value was read.
std::optional<std::string> ReadInto(TMainF& player, const platform::Registry& registry) {
  for (const bool first : {true, false}) {
    for (const Setting& setting : Settings()) {
      if (setting.readFirst != first) continue;
      const bool added = !IsOriginalKey(setting.key);
      const std::optional<SettingValue> value = ReadValue(registry, setting);
      // An added value without a default that the store lacks: the player keeps what it holds.
      if (!value && added && !registry.ValueExists(setting.key.c_str())) continue;
      if (!value) return setting.key;
      setting.apply(player, *value);
    }
  }
  return std::nullopt;
}

// Whether the store holds any value of the player's at all (none at the first start).
bool HoldsAnyValue(const platform::Registry& registry) {
  const std::vector<Setting>& settings = Settings();
  return std::any_of(settings.begin(), settings.end(),
                     [&](const Setting& setting) { return registry.ValueExists(setting.key); });
}

// Releases the registry object however the reading or writing ends.
class RegistrySession {
 public:
  explicit RegistrySession(std::unique_ptr<platform::Registry>& registry) : registry_(registry) {
    registry_ = std::make_unique<platform::Registry>(platform::HKEY_CURRENT_USER);
  }
  ~RegistrySession() { registry_.reset(); }
  RegistrySession(const RegistrySession&) = delete;
  RegistrySession& operator=(const RegistrySession&) = delete;

 private:
  std::unique_ptr<platform::Registry>& registry_;
};

}  // namespace

void TMainF::ReadSettings() {
  const RegistrySession session(Registry);
  // A key that cannot be opened or created makes every read fail, so the defaults apply.
  Registry->OpenKey(kSettingsKey, true);
  ShuffleOn = false;
  StartupShuffle = false;
  if (const std::optional<std::string> failed = ReadInto(*this, *Registry)) {
    // Every value that has a default takes it, also those read before the failure; the others
    // (the main window's place, most of the fonts, the CD check) keep what they hold. A store
    // that holds none of the values is a first start, where the defaults are what is wanted.
    if (HoldsAnyValue(*Registry)) {
      diag::Report(diag::Severity::Warning, diag::Layer::Player,
                   "settings: the stored value \"" + *failed +
                       "\" is missing or cannot be read: the preferences take their defaults");
    }
    for (const Setting& setting : Settings()) {
      if (setting.reset) setting.reset(*this);
    }
  }
  Registry->CloseKey();
}

void TMainF::WriteSettings() {
  const RegistrySession session(Registry);
  // A key that cannot be opened makes the first write fail with the reason.
  Registry->OpenKey(kSettingsKey, true);
  // One locked replace of the store for all the values, stored at CloseKey.
  Registry->BeginBatch();
  for (const Setting& setting : Settings()) {
    WriteValue(*Registry, setting, setting.stored(*this));
  }
  Registry->CloseKey();
}
void TMainF::SetCdCheck(bool enabled, std::int64_t intervalMs) {
  cdCheckEnabled_ = enabled;
  cdCheckInterval_ = intervalMs;
  // QTimer counts in an int: a longer interval waits as long as it can.
  Timer4->setInterval(
      static_cast<int>(std::clamp<std::int64_t>(intervalMs, 0, std::numeric_limits<int>::max())));
  if (enabled && intervalMs > 0) {
    Timer4->start();
  } else {
    Timer4->stop();
  }
}

void TMainF::ApplySettings() {
  Shuffle->setChecked(ShuffleOn);
  RepeatAction->setChecked(RepeatOn);
  RezhOznak->setChecked(ForcePlay);
  // The two time items of each menu are radio items: checking one clears the other.
  if (ShowTimeLeft) {
    TimeLeftMI->setChecked(true);
    TimeLeftPMI->setChecked(true);
  } else {
    TimeElapsedMI->setChecked(true);
    TimeElapsedPMI->setChecked(true);
  }
  AutoScrollMI->setChecked(AutoscrollSongname);
  AutoScrollPMI->setChecked(AutoscrollSongname);
  PublishStatus();
  ShowTitle();
  // Opens the play list window when asked to, but never closes it.
  if (ShowPlaylist && !PlayListExists()) ShowPlayListExecute();
  if (PlayListExists()) RefreshPlayList();
}

}  // namespace sorvo::player
