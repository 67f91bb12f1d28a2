#include "player/settingstable.h"

#include <QFont>
#include <QLayout>
#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <type_traits>

#include "player/mainf.h"

namespace sorvo::player {

namespace {

// Point sizes outside this range are no font a user chose; they leave the size as it is.
constexpr std::int32_t kLargestFontSize = 1000;

// The style code of a font: 2 bold, 4 italic, 8 underline, 16 strike-out.
std::int32_t StyleCode(const QFont& font) {
  return (font.bold() ? 2 : 0) + (font.italic() ? 4 : 0) + (font.underline() ? 8 : 0) +
         (font.strikeOut() ? 16 : 0);
}

// Only an even code from 0 to 30 names a set of styles; any other leaves the font as it is.
void ApplyStyleCode(QFont& font, std::int32_t code) {
  if (code < 0 || code > 30 || code % 2 != 0) return;
  font.setBold((code & 2) != 0);
  font.setItalic((code & 4) != 0);
  font.setUnderline((code & 8) != 0);
  font.setStrikeOut((code & 16) != 0);
}

// A size in points; a negative size is a height in pixels (as a font sized in pixels is
// written), so that it comes back as it was. Zero and sizes beyond reason change nothing.
void ApplyFontSize(QFont& font, std::int32_t size) {
  if (size > 0 && size <= kLargestFontSize) {
    font.setPointSize(size);
  } else if (size < 0 && size >= -kLargestFontSize) {
    font.setPixelSize(-size);
  }
}

std::int32_t FontSize(const QFont& font) {
  return font.pointSize() > 0 ? font.pointSize() : -font.pixelSize();
}

template <typename T>
constexpr SettingKind KindOf() {
  if constexpr (std::is_same_v<T, bool>) {
    return SettingKind::Flag;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return SettingKind::Number;
  } else {
    return SettingKind::Text;
  }
}

// A value that lives in a field of the player, with or without a default.
template <typename T>
Setting Field(const char* key, T TMainF::*field, std::optional<T> fallback) {
  Setting s;
  s.key = key;
  s.kind = KindOf<T>();
  s.apply = [field](TMainF& p, const SettingValue& v) { p.*field = std::get<T>(v); };
  s.stored = [field](const TMainF& p) { return SettingValue{p.*field}; };
  if (fallback) {
    s.reset = [field, value = *fallback](TMainF& p) { p.*field = value; };
    s.fallback = SettingValue{*fallback};
  }
  return s;
}

// The preferences dialog shows the value in the control named after its key.
enum class InDialog { Shown };

// The same, shown in the dialog and taken back from it at OK.
template <typename T>
Setting Field(const char* key, T TMainF::*field, std::optional<T> fallback, InDialog) {
  Setting s = Field(key, field, fallback);
  s.shown = [field](const TMainF& p) { return SettingValue{p.*field}; };
  s.confirmed = s.apply;
  return s;
}

// A value that "Auto save state" decides: this run's state, or the preference last confirmed.
Setting Remembered(Setting s, bool TMainF::*live, bool TMainF::*confirmed) {
  s.stored = [live, confirmed](const TMainF& p) {
    return SettingValue{p.AutoSaveState ? p.*live : p.*confirmed};
  };
  return s;
}

Setting Custom(const char* key, SettingKind kind,
               std::function<void(TMainF&, const SettingValue&)> apply,
               std::function<SettingValue(const TMainF&)> stored) {
  Setting s;
  s.key = key;
  s.kind = kind;
  s.apply = std::move(apply);
  s.stored = std::move(stored);
  return s;
}

std::int32_t Number(const SettingValue& v) {
  return std::get<std::int32_t>(v);
}

// The five values of a play list font, from its name to its style code.
void AddFont(std::vector<Setting>& rows, const std::string& prefix,
             std::unique_ptr<QFont> TMainF::*font, std::uint8_t TMainF::*charset,
             std::uint32_t TMainF::*color, std::optional<std::int32_t> fallbackStyle) {
  const auto row = [&prefix](const char* suffix, SettingKind kind, auto apply, auto stored) {
    Setting s = Custom("", kind, apply, stored);
    s.key = prefix + suffix;
    return s;
  };
  rows.push_back(row(
      "", SettingKind::Text,
      [font](TMainF& p, const SettingValue& v) { (p.*font)->setFamily(std::get<QString>(v)); },
      [font](const TMainF& p) { return SettingValue{(p.*font)->family()}; }));
  rows.push_back(row(
      " size", SettingKind::Number,
      [font](TMainF& p, const SettingValue& v) { ApplyFontSize(*(p.*font), Number(v)); },
      [font](const TMainF& p) { return SettingValue{FontSize(*(p.*font))}; }));
  rows.push_back(row(
      " charset", SettingKind::Number,
      [charset](TMainF& p, const SettingValue& v) {
        // A character set is one byte; anything else keeps the one the font has.
        if (Number(v) >= 0 && Number(v) <= 255) p.*charset = static_cast<std::uint8_t>(Number(v));
      },
      [charset](const TMainF& p) { return SettingValue{std::int32_t{p.*charset}}; }));
  rows.push_back(row(
      " color", SettingKind::Number,
      [color](TMainF& p, const SettingValue& v) {
        p.*color = static_cast<std::uint32_t>(Number(v));
      },
      [color](const TMainF& p) { return SettingValue{static_cast<std::int32_t>(p.*color)}; }));
  Setting style = row(
      " style", SettingKind::Number,
      [font](TMainF& p, const SettingValue& v) { ApplyStyleCode(*(p.*font), Number(v)); },
      [font](const TMainF& p) { return SettingValue{StyleCode(*(p.*font))}; });
  if (fallbackStyle) {
    style.reset = [font, code = *fallbackStyle](TMainF& p) { ApplyStyleCode(*(p.*font), code); };
  }
  rows.push_back(std::move(style));
}

std::vector<Setting> MakeSettings() {
  constexpr InDialog shown = InDialog::Shown;
  std::vector<Setting> rows;
  rows.push_back(Field("Auto play", &TMainF::AutoPlay, std::optional(false), shown));
  // Read into the start-up request; shuffle itself changes only through its command.
  Setting shuffle = Remembered(Field("Shuffle", &TMainF::StartupShuffle, std::optional(false)),
                               &TMainF::ShuffleOn, &TMainF::SavedShuffle);
  shuffle.shown = [](const TMainF& p) { return SettingValue{p.ShuffleOn}; };
  rows.push_back(std::move(shuffle));
  rows.push_back(Remembered(Field("Repeat", &TMainF::RepeatOn, std::optional(false), shown),
                            &TMainF::RepeatOn, &TMainF::SavedRepeat));
  rows.push_back(Remembered(Field("Force play", &TMainF::ForcePlay, std::optional(false), shown),
                            &TMainF::ForcePlay, &TMainF::SavedForcePlay));
  Setting timeLeft =
      Remembered(Field("Show time left", &TMainF::ShowTimeLeft, std::optional(false)),
                 &TMainF::ShowTimeLeft, &TMainF::SavedShowTimeLeft);
  // Shown as the second choice of its pair, "Осталось".
  timeLeft.shown = [](const TMainF& p) { return SettingValue{p.ShowTimeLeft}; };
  timeLeft.confirmed = timeLeft.apply;
  rows.push_back(std::move(timeLeft));
  Setting playlist = Field("Show playlist", &TMainF::ShowPlaylist, std::optional(false), shown);
  playlist.stored = [](const TMainF& p) {
    return SettingValue{p.AutoSaveState ? p.PlayListOpenForNextStart() : p.ShowPlaylist};
  };
  rows.push_back(std::move(playlist));
  Setting stopBeforeSeek =
      Field("Stop before seek", &TMainF::StopBeforeSeek, std::optional(true), shown);
  stopBeforeSeek.readFirst = true;
  rows.push_back(std::move(stopBeforeSeek));
  rows.push_back(Field("Auto save state", &TMainF::AutoSaveState, std::optional(true), shown));
  rows.push_back(
      Field("Preview length", &TMainF::PreviewLength, std::optional<std::int32_t>(10), shown));
  rows.push_back(
      Field("Title format", &TMainF::TitleFormat, std::optional(QStringLiteral("%2")), shown));
  rows.push_back(
      Field("Show number of track", &TMainF::ShowTrackNumber, std::optional(true), shown));
  rows.push_back(Field("Show length", &TMainF::ShowLength, std::optional(true), shown));
  Setting useNp = Field("Use NP", &TMainF::UseNp, std::optional(false), shown);
  rows.push_back(std::move(useNp));
  rows.push_back(
      Field("NP file name", &TMainF::NpFileName, std::optional(QStringLiteral("np.txt")), shown));
  // The encoding is one choice kept in two values. "Use OEM codepage" keeps its old meaning, so
  // that a store from before UTF-8 keeps its choice and an older player reading a newer store
  // finds a choice it knows: UTF-8 is stored as "Windows", the other Cyrillic encoding it can
  // write. The added value counts only while "Use OEM codepage" is off, so OEM chosen in an older
  // player wins over a UTF-8 it does not know of. A new store starts with UTF-8.
  Setting oem = Field("Use OEM codepage", &TMainF::UseOemCodepage, std::optional(false));
  // The dialog shows the one choice of the two values, by its place in the group.
  oem.shown = [](const TMainF& p) {
    return SettingValue{static_cast<std::int32_t>(p.NowPlayingEncoding())};
  };
  oem.confirmed = [](TMainF& p, const SettingValue& v) {
    p.SetNowPlayingEncoding(static_cast<NpEncoding>(std::clamp(Number(v), 0, 2)));
  };
  rows.push_back(std::move(oem));
  Setting utf8 = Field("Use UTF-8 in np", &TMainF::NpInUtf8, std::optional(true));
  // A store from before it had the Windows encoding, not the new default.
  utf8.whenMissing = false;
  utf8.stored = [](const TMainF& p) {
    return SettingValue{p.NowPlayingEncoding() == NpEncoding::Utf8};
  };
  rows.push_back(std::move(utf8));
  rows.push_back(Field("Replace russian H", &TMainF::ReplaceRussianH, std::optional(true), shown));
  rows.push_back(
      Field("Delete np file on exit", &TMainF::DeleteNpOnExit, std::optional(false), shown));
  rows.push_back(
      Field("Include length in np", &TMainF::IncludeLengthInNp, std::optional(false), shown));
  // The formats act at once in their own dialog, not through these copies.
  rows.push_back(
      Field("np while playing", &TMainF::NpWhilePlaying, std::optional(QStringLiteral(" np: %1"))));
  rows.push_back(Field("np when paused", &TMainF::NpWhenPaused,
                       std::optional(QStringLiteral(" np: %1 [пауза]"))));
  rows.push_back(Field("np when stopped", &TMainF::NpWhenStopped,
                       std::optional(QStringLiteral(" np: %1 [остановлено]"))));
  rows.push_back(
      Field("np on exit", &TMainF::NpOnExit, std::optional(QStringLiteral(" np: тишина"))));

  // The main window's place applies at once and has no default: it stays where it is.
  rows.push_back(Custom(
      "Top", SettingKind::Number,
      [](TMainF& p, const SettingValue& v) { p.move(p.x(), Number(v)); },
      [](const TMainF& p) { return SettingValue{std::int32_t{p.y()}}; }));
  rows.push_back(Custom(
      "Left", SettingKind::Number,
      [](TMainF& p, const SettingValue& v) { p.move(Number(v), p.y()); },
      [](const TMainF& p) { return SettingValue{std::int32_t{p.x()}}; }));
  Setting left = Field("Playlist left", &TMainF::PlaylistLeft, std::optional<std::int32_t>());
  left.reset = [](TMainF& p) {
    // The play list window opens beside the main window as it stands now. Before the window is
    // first shown its layout has not given it its fixed size yet: let it do so now.
    if (p.layout() != nullptr) p.layout()->activate();
    p.PlaylistLeft = p.x() + p.frameGeometry().width() + 2;
  };
  rows.push_back(std::move(left));
  Setting top = Field("Playlist top", &TMainF::PlaylistTop, std::optional<std::int32_t>());
  top.reset = [](TMainF& p) { p.PlaylistTop = p.y(); };
  rows.push_back(std::move(top));
  rows.push_back(Field("Playlist width", &TMainF::PlaylistWidth, std::optional<std::int32_t>(374)));
  rows.push_back(
      Field("Playlist height", &TMainF::PlaylistHeight, std::optional<std::int32_t>(363)));

  // The fonts keep what they hold, except that the selected one becomes bold.
  AddFont(rows, "Playlist normal font", &TMainF::PlaylistNormalFont,
          &TMainF::PlaylistNormalFontCharset, &TMainF::PlaylistNormalFontColor, std::nullopt);
  AddFont(rows, "Playlist selected font", &TMainF::PlaylistSelectedFont,
          &TMainF::PlaylistSelectedFontCharset, &TMainF::PlaylistSelectedFontColor, 2);

  rows.push_back(
      Field("Playlist odd items", &TMainF::PlaylistOddItems, std::optional(true), shown));
  rows.push_back(Field("Stop on exit", &TMainF::StopOnExit, std::optional(true), shown));
  // The periodic CD check keeps what it holds.
  Setting check = Custom(
      "Enable auto CD Check", SettingKind::Flag,
      [](TMainF& p, const SettingValue& v) {
        p.SetCdCheck(std::get<bool>(v), p.CdCheckInterval());
      },
      [](const TMainF& p) { return SettingValue{p.CdCheckEnabled()}; });
  check.shown = check.stored;
  check.confirmed = check.apply;
  rows.push_back(std::move(check));
  Setting interval = Custom(
      "CD Check interval", SettingKind::Number,
      [](TMainF& p, const SettingValue& v) {
        p.SetCdCheck(p.CdCheckEnabled(), std::int64_t{Number(v)} * 1000);
      },
      [](const TMainF& p) {
        // Whole seconds; an interval beyond what a stored number holds is the nearest one.
        return SettingValue{static_cast<std::int32_t>(std::clamp<std::int64_t>(
            p.CdCheckInterval() / 1000, std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max()))};
      });
  // Taken after the check's switch, the row before it. Seconds to milliseconds in 64 bits: no
  // number the box lets through overflows.
  interval.shown = interval.stored;
  interval.confirmed = interval.apply;
  rows.push_back(std::move(interval));
  rows.push_back(
      Field("Autoscroll songname", &TMainF::AutoscrollSongname, std::optional(true), shown));
  Setting drive = Field("Default drive", &TMainF::DefaultDrive, std::optional(QString()));
  drive.readFirst = true;
  rows.push_back(std::move(drive));
  Setting lookUp = Field("Look up new discs", &TMainF::LookUpNewDiscs, std::optional(false), shown);
  rows.push_back(std::move(lookUp));
  return rows;
}

}  // namespace

bool IsOriginalKey(const std::string& key) {
  static const std::set<std::string> kOriginal{"Auto play",
                                               "Shuffle",
                                               "Repeat",
                                               "Force play",
                                               "Show time left",
                                               "Show playlist",
                                               "Stop before seek",
                                               "Auto save state",
                                               "Preview length",
                                               "Title format",
                                               "Show number of track",
                                               "Show length",
                                               "Use NP",
                                               "NP file name",
                                               "Use OEM codepage",
                                               "Replace russian H",
                                               "Delete np file on exit",
                                               "Include length in np",
                                               "np while playing",
                                               "np when paused",
                                               "np when stopped",
                                               "np on exit",
                                               "Top",
                                               "Left",
                                               "Playlist left",
                                               "Playlist top",
                                               "Playlist width",
                                               "Playlist height",
                                               "Playlist normal font",
                                               "Playlist normal font size",
                                               "Playlist normal font charset",
                                               "Playlist normal font color",
                                               "Playlist normal font style",
                                               "Playlist selected font",
                                               "Playlist selected font size",
                                               "Playlist selected font charset",
                                               "Playlist selected font color",
                                               "Playlist selected font style",
                                               "Playlist odd items",
                                               "Stop on exit",
                                               "Enable auto CD Check",
                                               "CD Check interval",
                                               "Autoscroll songname",
                                               "Default drive"};
  return kOriginal.contains(key);
}

const std::vector<Setting>& Settings() {
  static const std::vector<Setting> rows = MakeSettings();
  return rows;
}

}  // namespace sorvo::player
