#pragma once
// The player's settings as one table. A row names a stored value once: its key, its kind, the
// player's field it is read into and written from, its default, and the preferences dialog's
// control that shows it. Reading, writing, the defaults and the dialog's copies all walk it.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sorvo::ui {
class TPrefF;
}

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
  // A value added after the store's first form: a store written before it lacks it, and reads as
  // this rather than failing. A value of the wrong kind still fails.
  std::optional<SettingValue> whenMissing;
  // Read ahead of the rest: the store is read in a different order from the one it is written in.
  bool readFirst = false;
  // The dialog's control: filled from the player when the dialog opens, copied back at OK.
  // Either may be empty (no control, or a value that changes through a command instead).
  std::function<void(const TMainF&, ui::TPrefF&)> toDialog;
  std::function<void(TMainF&, const ui::TPrefF&)> fromDialog;
};

// Every setting, in the order the store is written.
const std::vector<Setting>& Settings();

}  // namespace sorvo::player
