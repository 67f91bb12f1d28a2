// The disc information dialog's cover: the kept picture small beside the summary line, and the
// user's own picture taken by a drop on the dialog or the file chooser of the line's menu.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>

#include "disc/cditems.h"
#include "lookup/covers.h"
#include "ui/discinfo.h"

namespace sorvo::ui {
namespace {

// Where the summary line stands without a cover, and the cover's square beside it.
const QRect kSummaryPlace{10, 97, 196, 28};
const QRect kCoverPlace{10, 97, 28, 28};
const QRect kSummaryBesideCover{42, 97, 164, 28};

// A local PNG or JPEG file among what is dragged.
QString PictureFileOf(const QMimeData* data) {
  if (data == nullptr) return {};
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
    if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg") ||
        suffix == QLatin1String("jpeg"))
      return url.toLocalFile();
  }
  return {};
}

}  // namespace

void TDiscInfoF::BuildCover() {
  CoverIMG = new QLabel(GroupBox1);
  CoverIMG->setGeometry(kCoverPlace);
  CoverIMG->setAlignment(Qt::AlignCenter);
  CoverIMG->hide();
  setAcceptDrops(true);
  auto* choose = new QAction(QStringLiteral("Выбрать обложку…"), this);
  connect(choose, &QAction::triggered, this, [this] { ChooseCoverFile(); });
  for (QLabel* label : {CDInfoTXT, CoverIMG}) {
    label->setContextMenuPolicy(Qt::ActionsContextMenu);
    label->addAction(choose);
  }
}

void TDiscInfoF::ShowCover() {
  const QString file = cd_ != nullptr ? lookup::KeptCoverFile(cd_->Ident) : QString();
  QImageReader reader(file);
  reader.setScaledSize(kCoverPlace.size());
  const QImage image = file.isEmpty() ? QImage() : reader.read();
  if (image.isNull()) {
    CoverIMG->clear();
    CoverIMG->hide();
    CDInfoTXT->setGeometry(kSummaryPlace);
    return;
  }
  CoverIMG->setPixmap(QPixmap::fromImage(image));
  CoverIMG->show();
  CDInfoTXT->setGeometry(kSummaryBesideCover);
}

void TDiscInfoF::TakeCoverFile(const QString& file) {
  if (cd_ == nullptr) return;
  QString why;
  if (!lookup::KeepCoverFromFile(cd_->Ident, file, why)) {
    ShowLookupMessage(why);
    return;
  }
  ShowCover();
}

void TDiscInfoF::ChooseCoverFile() {
  const QString file =
      QFileDialog::getOpenFileName(this, QStringLiteral("Обложка диска"), QString(),
                                   QStringLiteral("Рисунки (*.png *.jpg *.jpeg)"));
  if (!file.isEmpty()) TakeCoverFile(file);
}

void TDiscInfoF::dragEnterEvent(QDragEnterEvent* event) {
  if (cd_ != nullptr && !PictureFileOf(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TDiscInfoF::dropEvent(QDropEvent* event) {
  const QString file = PictureFileOf(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  TakeCoverFile(file);
}

}  // namespace sorvo::ui
