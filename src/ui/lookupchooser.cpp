#include "ui/lookupchooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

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
  for (const lookup::FoundDescription& description : found)
    list->addItem(FoundDescriptionText(description));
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
  chooser.resize(540, 240);
  if (chooser.exec() != QDialog::Accepted) return -1;
  return list->currentRow();
}

}  // namespace sorvo::ui
