#include "ui/lookupchooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "lookup/releasethumbnails.h"
#include "ui/fonts.h"

namespace sorvo::ui {
namespace {

// "1 композиция", "3 композиции", "22 композиции", "5 композиций", "11 композиций".
QString TrackCountText(std::size_t count) {
  // The last two digits decide the exceptions: 22 ends in 2 and takes "композиции", but 112 has 12
  // as its last two and keeps "композиций", as 11 does.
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

// A thumbnail as the row shows it: within a square of the icon's size, centred, so that every
// row's text starts at one place whether its picture has come or not.
QPixmap RowPicture(const QImage& thumbnail, int side) {
  QPixmap square(side, side);
  square.fill(Qt::transparent);
  if (thumbnail.isNull()) return square;
  const QImage scaled = thumbnail.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&square);
  painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
  return square;
}

}  // namespace

QString FoundDescriptionText(const lookup::FoundDescription& found) {
  QString text = found.artist + QStringLiteral(" — ") + found.album;
  if (!found.year.isEmpty()) text += QStringLiteral(" (") + found.year + u')';
  text += QStringLiteral(", ") + TrackCountText(found.titles.size()) + QStringLiteral(", ");
  text += found.source;
  // The second line tells releases of one album apart.
  QStringList details;
  const auto add = [&details](const QString& detail) {
    if (!detail.trimmed().isEmpty()) details << detail.trimmed();
  };
  add(found.country);
  add(found.label + u' ' + found.catalogueNumber);
  if (!found.barcode.isEmpty()) add(QStringLiteral("штрихкод ") + found.barcode);
  add(found.format);
  if (found.discCount > 1)
    add(QStringLiteral("диск %1 из %2").arg(found.discNumber).arg(found.discCount));
  add(found.category);
  if (!found.genre.isEmpty()) add(QStringLiteral("жанр ") + found.genre);
  if (!found.exact) add(QStringLiteral("похожий диск"));
  if (!details.isEmpty()) text += u'\n' + details.join(QStringLiteral(", "));
  return text;
}

int ChooseFoundDescription(QWidget* parent, const std::vector<lookup::FoundDescription>& found) {
  QDialog chooser(parent);
  chooser.setWindowTitle(QStringLiteral("Найдено несколько описаний"));
  chooser.setFont(DialogFont());
  auto* layout = new QVBoxLayout(&chooser);
  auto* list = new QListWidget(&chooser);
  // As high as a row's two lines.
  const int side = 2 * list->fontMetrics().lineSpacing();
  list->setIconSize(QSize(side, side));
  const QPixmap empty = RowPicture({}, side);
  std::vector<QString> releases;
  for (const lookup::FoundDescription& description : found) {
    auto* item = new QListWidgetItem(QIcon(empty), FoundDescriptionText(description), list);
    item->setData(kReleaseRole, description.release);
    releases.push_back(description.release);
  }
  // Rows of two lines each: shaded in turn, so that one row's details are not read as the next's.
  list->setAlternatingRowColors(true);
  list->setCurrentRow(0);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &chooser);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &chooser, &QDialog::accept);
  chooser.resize(540 + side, 240);
  // The covers come while the user reads the rows, and no more are asked once the chooser
  // closes.
  lookup::ReleaseThumbnails thumbnails;
  thumbnails.Start(releases, [list, side](const QString& release, const QImage& thumbnail) {
    const QIcon icon(RowPicture(thumbnail, side));
    for (int row = 0; row < list->count(); ++row) {
      QListWidgetItem* item = list->item(row);
      if (item->data(kReleaseRole).toString() == release) item->setIcon(icon);
    }
  });
  if (chooser.exec() != QDialog::Accepted) return -1;
  return list->currentRow();
}

}  // namespace sorvo::ui
