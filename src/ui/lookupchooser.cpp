#include "ui/lookupchooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "device/cdaudio.h"
#include "disc/cditems.h"
#include "ui/fonts.h"

namespace sorvo::ui {
namespace {

// "1 композиция", "3 композиции", "22 композиции", "5 композиций", "11 композиций".
QString TrackCountText(std::size_t count) {
  const std::size_t lastTwo = count % 100;
  const std::size_t last = count % 10;
  QString word = QStringLiteral("композиций");
  if (last == 1 && lastTwo != 11) {
    word = QStringLiteral("композиция");
  } else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
    word = QStringLiteral("композиции");
  }
  return QString::number(count) + u' ' + word;
}

}  // namespace

QString FoundDescriptionText(const lookup::FoundDescription& found) {
  QString text = found.artist + QStringLiteral(" — ") + found.album;
  if (!found.year.isEmpty()) text += QStringLiteral(" (") + found.year + u')';
  text += QStringLiteral(", ") + TrackCountText(found.titles.size()) + QStringLiteral(", ");
  text +=
      found.source == lookup::Source::Cddb ? QStringLiteral("CDDB") : QStringLiteral("MusicBrainz");
  return text;
}

int ChooseFoundDescription(QWidget* parent, const std::vector<lookup::FoundDescription>& found) {
  QDialog chooser(parent);
  chooser.setWindowTitle(QStringLiteral("Найдено несколько описаний"));
  chooser.setFont(DialogFont());
  auto* layout = new QVBoxLayout(&chooser);
  auto* list = new QListWidget(&chooser);
  for (const lookup::FoundDescription& description : found)
    list->addItem(FoundDescriptionText(description));
  list->setCurrentRow(0);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &chooser);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &chooser, &QDialog::accept);
  chooser.resize(420, 200);
  if (chooser.exec() != QDialog::Accepted) return -1;
  return list->currentRow();
}

lookup::LookupToc TocOf(const disc::TCD& cd) {
  std::vector<std::uint32_t> starts;
  for (int i = 0; i < cd.Tracks.Count(); ++i) starts.push_back(cd.Tracks.Items(i).StartPos());
  const std::uint32_t leadOut = starts.empty() ? 0 : starts.front() + cd.Length;
  lookup::LookupToc toc = lookup::TocFromMilliseconds(starts, leadOut);
  // The services want the disc's own track numbers and which tracks hold data; the device
  // numbers the tracks from 1.
  std::uint32_t first = 0;
  if (device::QueryStatus(cd.DeviceID, drives::MCI_SORVO_STATUS_FIRST_TRACK, first) == 0 &&
      first >= 1 && first <= 99)
    toc.firstTrack = static_cast<int>(first);
  for (int i = 0; i < cd.Tracks.Count(); ++i) {
    std::uint32_t type = 0;
    const bool data = device::QueryTrackStatus(cd.DeviceID, drives::MCI_CDA_STATUS_TYPE_TRACK,
                                               cd.Tracks.Items(i).TrackNumber(), type) == 0 &&
                      type == drives::MCI_CDA_TRACK_OTHER;
    toc.dataTracks.push_back(data);
  }
  return toc;
}

}  // namespace sorvo::ui
