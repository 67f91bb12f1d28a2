#pragma once
// The player's settings as one table. A row names a stored value once: its key, its kind, the
// player's field it is read into and written from, its default, and whether the preferences
// dialog shows it (in the control named after its key, see ui/settingcontrol.h). Reading,
// writing, the defaults and the dialog's copies all walk it.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sorvo::player {

class TMainF;

// A stored value: a REG_DWORD read as a flag or a number, or a text.
using SettingValue = std::variant<bool, std::int32_t, QString>;
enum class SettingKind { Flag, Number, Text };

struct Setting {
  std::string key;
  SettingKind kind = SettingKind::Flag;
  // Hands a value read from the store to the player.
  std::function<void(TMainF&, const SettingValue&)> apply;
  // The value the store keeps at exit.
  std::function<SettingValue(const TMainF&)> stored;
  // Gives the player the default after a failed reading; empty: the player keeps what it holds.
  std::function<void(TMainF&)> reset;
  // The default as a value, where the row has one that a value can hold.
  std::optional<SettingValue> fallback;
  // A value added after the store's first form (every key not among OriginalKeys) is missing
  // from a store written before it: it then reads as this, or else as its default, rather than
  // failing. A value of the wrong kind still fails.
  std::optional<SettingValue> whenMissing;
  // Read ahead of the rest: the store is read in a different order from the one it is written in.
  bool readFirst = false;
  // The value the dialog's control shows when the dialog opens (empty: the dialog has no control
  // for it), and what its value does at OK (empty: it changes through a command instead).
  std::function<SettingValue(const TMainF&)> shown;
  std::function<void(TMainF&, const SettingValue&)> confirmed;
};

// Every setting, in the order the store is written.
const std::vector<Setting>& Settings();

// The keys of the store's first form, which every store has: a store that lacks one of these is
// damaged. Never add to it.
bool IsOriginalKey(const std::string& key);

}  // namespace sorvo::player
