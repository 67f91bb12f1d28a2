// The now-playing file: one line that tells other programs what the player is doing.
#include <QSaveFile>
#include <algorithm>
#include <cerrno>

#include "disc/timetext.h"
#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/fileerror.h"
#include "player/mainf.h"

namespace sorvo::player {

namespace {

// The Cyrillic capital letter EN in Windows-1251, and the Latin H that may stand for it.
constexpr char kCyrillicEn = static_cast<char>(0xCD);
constexpr char kLatinH = 'H';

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

void TMainF::WriteNowPlaying(bool atExit) {
  if (!UseNp || !CD) return;
  ++nowPlayingWrites_;

  const QString& format = Timer1->isActive() ? NpWhilePlaying
                          : atExit           ? NpOnExit
                          : Paused           ? NpWhenPaused
                                             : NpWhenStopped;
  // Without a current track (every entry of the order removed) the title keeps the disc's
  // fields alone and no length is written.
  const bool hasTrack = KeepCurrentOnLiveEntry();
  const std::uint8_t trackNumber = hasTrack ? CurrentTrackIndex() + 1 : 0;
  QString line = ExpandNowPlaying(format, FormatTitle(trackNumber));
  if (IncludeLengthInNp && hasTrack) {
    line +=
        QStringLiteral(" (") + disc::MsToText(CD->Tracks.Items(trackNumber - 1).Length()) + u')';
  }

  std::string bytes = platform::Utf8ToCp1251(line.toStdString());
  if (ReplaceRussianH) std::replace(bytes.begin(), bytes.end(), kCyrillicEn, kLatinH);
  if (UseOemCodepage) bytes = platform::OemToAnsi(bytes);

  // Written beside the file and put in its place at once, so that a reader never sees half a
  // line. Unbuffered: every byte is handed to the system by write(), so a short write shows in
  // its count instead of being lost in a buffer that the commit would drop.
  QSaveFile file(NpFileName);
  // The system's reason is taken at once, before anything else can change it.
  const auto fail = [&](int failure) {
    platform::ShowErrorMessage(NpFileName + QStringLiteral(": ") +
                               platform::FileErrorReason(failure, file.errorString()));
  };
  errno = 0;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    fail(errno);
    return;
  }
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(bytes.data(), size) != size) {
    fail(errno);
    file.cancelWriting();
    return;
  }
  if (!file.commit()) fail(errno);
}

}  // namespace sorvo::player
