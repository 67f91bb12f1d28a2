// The title line: the user's title format, the number and length around it, scrolling of a
// title too wide for its label, and the application title in the task bar.
#include <QFontMetrics>

#include "disc/timetext.h"
#include "platform/application.h"
#include "player/mainf.h"

namespace sorvo::player {

QString TMainF::FormatTitle(std::uint8_t trackNumber) const {
  if (!CD) return {};
  const bool hasTrack = trackNumber >= 1 && trackNumber <= CD->Tracks.Count();
  const auto trackText = [&](bool title) {
    if (!hasTrack) return QString();
    const disc::TCDTrack& track = CD->Tracks.Items(trackNumber - 1);
    return title ? track.Title() : track.Comment();
  };
  QString line;
  for (qsizetype i = 0; i < TitleFormat.size(); ++i) {
    const QChar c = TitleFormat[i];
    if (c != u'%') {
      line += c;
      continue;
    }
    if (i + 1 >= TitleFormat.size()) {
      line += u'%';
      break;
    }
    const QChar field = TitleFormat[++i];
    switch (field.unicode()) {
      case u'1':
        line += CD->Artist();
        break;
      case u'2':
        line += trackText(true);
        break;
      case u'3':
        line += CD->Album();
        break;
      case u'4':
        line += CD->Year();
        break;
      case u'5':
        line += CD->Comment();
        break;
      case u'6':
        line += trackText(false);
        break;
      default:
        line += u'%';
        line += field;
    }
  }
  return line;
}

void TMainF::ShowTitle() {
  QString line;
  // The application title names the position in the active order; without a current track (every
  // entry of the order removed) it names the program alone.
  QString applicationTitle = kApplicationTitle;
  if (NoDisc) {
    line = QStringLiteral("<отсутствует аудио компакт-диск>");
  } else {
    if (!CD) return;
    if (!HasCurrentTrack()) {
      // The disc without a current track: the format's disc fields, no number, no length.
      line = FormatTitle(0);
    } else {
      const std::uint8_t idx = CurrentTrackIndex();
      // The number shown is the track's place in the disc's own order.
      int number = CurrentIndex;
      if (ShuffleOn) {
        for (std::size_t p = 0; p < CD->Order.size(); ++p) {
          if (CD->Order[p] == idx + 1) {
            number = static_cast<int>(p + 1);
            break;
          }
        }
      }
      const QString title = FormatTitle(static_cast<std::uint8_t>(idx + 1));
      if (ShowTrackNumber) line += disc::RowNumberText(number);
      line += title;
      if (ShowLength) {
        line += QStringLiteral(" (") + disc::MsToText(CD->Tracks.Items(idx).Length()) + u')';
      }
      applicationTitle = QString::number(CurrentIndex) + QStringLiteral(". ") + title +
                         QStringLiteral(" - ") + kApplicationTitle;
    }
  }
  TitleST->setToolTip(line);
  if (AutoscrollSongname &&
      QFontMetrics(TitleST->font()).horizontalAdvance(line) > TitleST->width()) {
    line += QStringLiteral(" *** ");
    Timer3->start();
  } else {
    Timer3->stop();
  }
  TitleST->setText(line);
  platform::SetApplicationTitle(applicationTitle);
}

void TMainF::Timer3Timer() {
  const QString caption = TitleST->text();
  if (!caption.isEmpty()) TitleST->setText(caption.mid(1) + caption.left(1));
}

void TMainF::AutoScrollMIClick() {
  AutoscrollSongname = !AutoscrollSongname;
  AutoScrollMI->setChecked(AutoscrollSongname);
  AutoScrollPMI->setChecked(AutoscrollSongname);
  ShowTitle();
}

}  // namespace sorvo::player
