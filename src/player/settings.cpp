// The settings store: the player's preferences and part of its state, read once while the main
// window is created and written once when it is destroyed, in the key below.
#include <QFont>
#include <QLayout>
#include <algorithm>
#include <functional>
#include <limits>

#include "platform/registry.h"
#include "player/mainf.h"

namespace sorvo::player {

namespace {

const std::string kSettingsKey = "Software\\SorvoSoftware\\CDPlayer\\1.0";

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

// The reads of the open key. Each one hands the value to its target at once and reports whether
// it succeeded; a bool or integer must be a REG_DWORD, a string any string kind, and a missing
// string reads as the empty text.
class SettingsReader {
 public:
  explicit SettingsReader(const platform::Registry& registry) : registry_(registry) {}

  bool Bool(const char* name, const std::function<void(bool)>& apply) const {
    const std::optional<bool> value = registry_.ReadBool(name);
    if (value) apply(*value);
    return value.has_value();
  }
  bool Integer(const char* name, const std::function<void(std::int32_t)>& apply) const {
    const std::optional<std::int32_t> value = registry_.ReadInteger(name);
    if (value) apply(*value);
    return value.has_value();
  }
  bool String(const char* name, const std::function<void(const QString&)>& apply) const {
    if (!registry_.ValueExists(name)) {
      apply(QString());
      return true;
    }
    const std::optional<std::string> value = registry_.ReadString(name);
    if (value) apply(QString::fromStdString(*value));
    return value.has_value();
  }

  bool Into(const char* name, bool& target) const {
    return Bool(name, [&target](bool value) { target = value; });
  }
  bool Into(const char* name, std::int32_t& target) const {
    return Integer(name, [&target](std::int32_t value) { target = value; });
  }
  bool Into(const char* name, QString& target) const {
    return String(name, [&target](const QString& value) { target = value; });
  }

  // The five values of a play list font, from name to style code.
  bool Font(const char* prefix, QFont& font, std::uint8_t& charset, std::uint32_t& color) const {
    const std::string name = prefix;
    return String(name.c_str(), [&font](const QString& family) { font.setFamily(family); }) &&
           Integer((name + " size").c_str(),
                   [&font](std::int32_t size) { ApplyFontSize(font, size); }) &&
           Integer((name + " charset").c_str(),
                   [&charset](std::int32_t value) {
                     // A character set is one byte; anything else keeps the one the font has.
                     if (value >= 0 && value <= 255) charset = static_cast<std::uint8_t>(value);
                   }) &&
           Integer((name + " color").c_str(),
                   [&color](std::int32_t value) { color = static_cast<std::uint32_t>(value); }) &&
           Integer((name + " style").c_str(),
                   [&font](std::int32_t code) { ApplyStyleCode(font, code); });
  }

 private:
  const platform::Registry& registry_;
};

void WriteFont(platform::Registry& registry, const std::string& prefix, const QFont& font,
               std::uint8_t charset, std::uint32_t color) {
  registry.WriteString(prefix, font.family().toStdString());
  registry.WriteInteger(prefix + " size", FontSize(font));
  registry.WriteInteger(prefix + " charset", charset);
  registry.WriteInteger(prefix + " color", static_cast<std::int32_t>(color));
  registry.WriteInteger(prefix + " style", StyleCode(font));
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

  const SettingsReader read(*Registry);
  // Read in this order, each value into its target at once, up to the first that fails.
  const bool complete =
      read.Into("Stop before seek", StopBeforeSeek) && read.Into("Default drive", DefaultDrive) &&
      read.Into("Auto play", AutoPlay) && read.Into("Shuffle", StartupShuffle) &&
      read.Into("Repeat", RepeatOn) && read.Into("Force play", ForcePlay) &&
      read.Into("Show time left", ShowTimeLeft) && read.Into("Show playlist", ShowPlaylist) &&
      read.Into("Auto save state", AutoSaveState) && read.Into("Preview length", PreviewLength) &&
      read.Into("Title format", TitleFormat) &&
      read.Into("Show number of track", ShowTrackNumber) && read.Into("Show length", ShowLength) &&
      read.Into("Use NP", UseNp) && read.Into("NP file name", NpFileName) &&
      read.Into("Use OEM codepage", UseOemCodepage) &&
      read.Into("Replace russian H", ReplaceRussianH) &&
      read.Into("Delete np file on exit", DeleteNpOnExit) &&
      read.Into("Include length in np", IncludeLengthInNp) &&
      read.Into("np while playing", NpWhilePlaying) && read.Into("np when paused", NpWhenPaused) &&
      read.Into("np when stopped", NpWhenStopped) && read.Into("np on exit", NpOnExit) &&
      read.Integer("Top", [this](std::int32_t top) { move(x(), top); }) &&
      read.Integer("Left", [this](std::int32_t left) { move(left, y()); }) &&
      read.Into("Playlist left", PlaylistLeft) && read.Into("Playlist top", PlaylistTop) &&
      read.Into("Playlist width", PlaylistWidth) && read.Into("Playlist height", PlaylistHeight) &&
      read.Font("Playlist normal font", *PlaylistNormalFont, PlaylistNormalFontCharset,
                PlaylistNormalFontColor) &&
      read.Font("Playlist selected font", *PlaylistSelectedFont, PlaylistSelectedFontCharset,
                PlaylistSelectedFontColor) &&
      read.Into("Playlist odd items", PlaylistOddItems) && read.Into("Stop on exit", StopOnExit) &&
      read.Bool("Enable auto CD Check",
                [this](bool enabled) { SetCdCheck(enabled, cdCheckInterval_); }) &&
      read.Integer("CD Check interval",
                   [this](std::int32_t seconds) {
                     SetCdCheck(cdCheckEnabled_, std::int64_t{seconds} * 1000);
                   }) &&
      read.Into("Autoscroll songname", AutoscrollSongname);

  if (!complete) {
    // Every value that has a default takes it, also those read before the failure. The main
    // window's position, the fonts and the CD check keep what they hold, except that the
    // selected font becomes bold.
    StopBeforeSeek = true;
    DefaultDrive.clear();
    AutoPlay = false;
    StartupShuffle = false;
    RepeatOn = false;
    ForcePlay = false;
    ShowTimeLeft = false;
    ShowPlaylist = false;
    AutoSaveState = true;
    PreviewLength = 10;
    TitleFormat = QStringLiteral("%2");
    ShowTrackNumber = true;
    ShowLength = true;
    UseNp = false;
    NpFileName = QStringLiteral("np.txt");
    UseOemCodepage = true;
    ReplaceRussianH = true;
    DeleteNpOnExit = false;
    IncludeLengthInNp = false;
    NpWhilePlaying = QStringLiteral(" np: %1");
    NpWhenPaused = QStringLiteral(" np: %1 [пауза]");
    NpWhenStopped = QStringLiteral(" np: %1 [остановлено]");
    NpOnExit = QStringLiteral(" np: тишина");
    // The play list window opens beside the main window as it stands now. Before the window is
    // first shown its layout has not given it its fixed size yet: let it do so now.
    if (layout() != nullptr) layout()->activate();
    PlaylistLeft = x() + frameGeometry().width() + 2;
    PlaylistTop = y();
    PlaylistWidth = 374;
    PlaylistHeight = 363;
    ApplyStyleCode(*PlaylistSelectedFont, 2);
    PlaylistOddItems = true;
    StopOnExit = true;
    AutoscrollSongname = true;
  }
  Registry->CloseKey();
}

void TMainF::WriteSettings() {
  const RegistrySession session(Registry);
  // A key that cannot be opened makes the first write fail with the reason.
  Registry->OpenKey(kSettingsKey, true);
  // One locked replace of the store for all the values, stored at CloseKey.
  Registry->BeginBatch();
  platform::Registry& registry = *Registry;
  const auto writeString = [&registry](const std::string& name, const QString& text) {
    registry.WriteString(name, text.toStdString());
  };

  registry.WriteBool("Auto play", AutoPlay);
  // With "Auto save state" the next start resumes the state of this moment; without it, the
  // preferences as last confirmed.
  registry.WriteBool("Shuffle", AutoSaveState ? ShuffleOn : SavedShuffle);
  registry.WriteBool("Repeat", AutoSaveState ? RepeatOn : SavedRepeat);
  registry.WriteBool("Force play", AutoSaveState ? ForcePlay : SavedForcePlay);
  registry.WriteBool("Show time left", AutoSaveState ? ShowTimeLeft : SavedShowTimeLeft);
  registry.WriteBool("Show playlist", AutoSaveState ? PlayListOpenForNextStart() : ShowPlaylist);

  registry.WriteBool("Stop before seek", StopBeforeSeek);
  registry.WriteBool("Auto save state", AutoSaveState);
  registry.WriteInteger("Preview length", PreviewLength);
  writeString("Title format", TitleFormat);
  registry.WriteBool("Show number of track", ShowTrackNumber);
  registry.WriteBool("Show length", ShowLength);
  registry.WriteBool("Use NP", UseNp);
  writeString("NP file name", NpFileName);
  registry.WriteBool("Use OEM codepage", UseOemCodepage);
  registry.WriteBool("Replace russian H", ReplaceRussianH);
  registry.WriteBool("Delete np file on exit", DeleteNpOnExit);
  registry.WriteBool("Include length in np", IncludeLengthInNp);
  writeString("np while playing", NpWhilePlaying);
  writeString("np when paused", NpWhenPaused);
  writeString("np when stopped", NpWhenStopped);
  writeString("np on exit", NpOnExit);

  registry.WriteInteger("Top", y());
  registry.WriteInteger("Left", x());
  registry.WriteInteger("Playlist left", PlaylistLeft);
  registry.WriteInteger("Playlist top", PlaylistTop);
  registry.WriteInteger("Playlist width", PlaylistWidth);
  registry.WriteInteger("Playlist height", PlaylistHeight);

  WriteFont(registry, "Playlist normal font", *PlaylistNormalFont, PlaylistNormalFontCharset,
            PlaylistNormalFontColor);
  WriteFont(registry, "Playlist selected font", *PlaylistSelectedFont, PlaylistSelectedFontCharset,
            PlaylistSelectedFontColor);

  registry.WriteBool("Playlist odd items", PlaylistOddItems);
  registry.WriteBool("Stop on exit", StopOnExit);
  registry.WriteBool("Enable auto CD Check", cdCheckEnabled_);
  // Whole seconds; an interval beyond what a stored number holds is written as the nearest one.
  registry.WriteInteger("CD Check interval",
                        static_cast<std::int32_t>(std::clamp<std::int64_t>(
                            cdCheckInterval_ / 1000, std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max())));
  registry.WriteBool("Autoscroll songname", AutoscrollSongname);
  writeString("Default drive", DefaultDrive);
  registry.CloseKey();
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
  ShowTitle();
  // Opens the play list window when asked to, but never closes it.
  if (ShowPlaylist && !PlayListExists()) ShowPlayListExecute();
  if (PlayListExists()) RefreshPlayList();
}

}  // namespace sorvo::player
