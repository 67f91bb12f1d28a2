// The now-playing file: one line that tells other programs what the player is doing.
#include <QFile>

#include "disc/timetext.h"
#include "platform/application.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "player/mainf.h"

namespace sorvo::player {

namespace {

// The Cyrillic capital letter EN, and the Latin H that may stand for it.
constexpr char16_t kCyrillicEn = u'\u041D';
constexpr char16_t kLatinH = u'H';

// "%1" is the title; a "%" before anything else stays and the character after it is read on its
// own, so "%%1" gives a percent sign and the title.
QString ExpandNowPlaying(const QString& format, const QString& title) {
  QString line;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'1') {
      line += title;
      ++i;
    } else {
      line += format[i];
    }
  }
  return line;
}

}  // namespace

void TMainF::NowPlayingDiscGone() {
  if (!UseNp || !CD) return;
  // The disc's sound has ended as at exit: the file says so, or goes as it would at exit.
  if (DeleteNpOnExit) {
    if (QFile::exists(NpFileName)) QFile::remove(NpFileName);
    return;
  }
  WriteNowPlayingLine(NpWhenStopped);
}

void TMainF::WriteNowPlaying(bool atExit) {
  if (!UseNp || !CD) return;

  // At exit the sound ends with the program, whatever played a moment before (the option to
  // play on keeps the program alive until the run ends instead): a reader of the file must not
  // be told that a track still plays.
  WriteNowPlayingLine(atExit               ? NpOnExit
                      : Timer1->isActive() ? NpWhilePlaying
                      : Paused             ? NpWhenPaused
                                           : NpWhenStopped);
}

void TMainF::WriteNowPlayingLine(const QString& format) {
  // Without a current track (every entry of the order removed) the title keeps the disc's
  // fields alone and no length is written.
  const bool hasTrack = HasCurrentTrack();
  const std::uint8_t trackNumber = hasTrack ? CurrentTrackIndex() + 1 : 0;
  QString line = ExpandNowPlaying(format, FormatTitle(trackNumber));
  if (IncludeLengthInNp && hasTrack) {
    line +=
        QStringLiteral(" (") + disc::MsToText(CD->Tracks.Items(trackNumber - 1).Length()) + u')';
  }

  if (ReplaceRussianH) line.replace(QChar(kCyrillicEn), QChar(kLatinH));
  // The OEM choice passes the Windows-1251 bytes through the OEM-to-ANSI conversion, as the
  // file has always been written for DOS-era readers; UTF-8 is what readers here expect.
  std::string bytes = line.toStdString();
  switch (NowPlayingEncoding()) {
    case NpEncoding::Oem:
      bytes = platform::OemToAnsi(platform::Utf8ToCp1251(bytes));
      break;
    case NpEncoding::Windows:
      bytes = platform::Utf8ToCp1251(bytes);
      break;
    case NpEncoding::Utf8:
      break;
  }

  // Written beside the file and put in its place at once, so that a reader never sees half a
  // line; in a folder the user may not write to, the file itself is rewritten in place. Never
  // through a link another user planted in a shared folder.
  std::string error;
  if (!platform::WriteFileAtomically(NpFileName.toStdString(), bytes, error,
                                     {.inPlaceFallback = true})) {
    platform::ShowErrorMessage(NpFileName + QStringLiteral(": ") + QString::fromStdString(error));
  }
}

}  // namespace sorvo::player
