/*
 * Builds the about box in the constructor, at fixed coordinates, and leaves three things to the
 * handlers: the close button accepts the dialog, Esc is swallowed, and each showing centres the
 * frame on the desktop. The picture comes from a compiled-in resource that must be registered
 * before it is loaded, and the note takes its version from a macro at compile time.
 */
#include "ui/about.h"
#include "ui/centre.h"
#include "ui/fonts.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

// Resources of a static library must be registered explicitly, at global scope.
static void InitAboutResources() {
  Q_INIT_RESOURCE(about);
}

namespace sorvo::ui {

#ifndef SORVO_VERSION
// Used when the build defines no version. It must be a string literal, because NoteText joins it
// to its neighbours at compile time.
#define SORVO_VERSION "1.0"
#endif

TAboutF::TAboutF(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("О программе"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(440, 216);
  // Laid out for the dialog font, whatever font and size the desktop uses.
  setFont(DialogFont());

  Image1 = new QLabel(this);
  Image1->setGeometry(8, 8, 128, 128);
  // The local static runs the registration once for the process, before the first load below;
  // otherwise the path would find no picture.
  static const bool resources = [] {
    InitAboutResources();
    return true;
  }();
  (void)resources;
  Image1->setPixmap(QPixmap(QStringLiteral(":/about/about.png")));

  TitleL = new QLabel(QStringLiteral("Sorvo CD-Player"), this);
  QFont titleFont(QStringLiteral("Times New Roman"));
  titleFont.setStyleHint(QFont::Serif);
  titleFont.setPixelSize(27);
  titleFont.setBold(true);
  titleFont.setUnderline(true);
  TitleL->setFont(titleFont);
  TitleL->setGeometry(152, 8, 280, 36);

  NoteL = new QLabel(NoteText(), this);
  NoteL->setWordWrap(true);
  NoteL->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  NoteL->setGeometry(152, 52, 257, 81);

  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Raised);
  separator->setLineWidth(1);
  separator->setGeometry(8, 144, 424, 3);

  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setText(QStringLiteral("Закрыть"));
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setCursor(Qt::PointingHandCursor);
  SpeedButton1->setGeometry(335, 175, 97, 33);
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

QString TAboutF::NoteText() {
  return QStringLiteral("Бета-версия.\n\nВерсия " SORVO_VERSION
                        ".\nЛицензия: GNU GPL версии 3 или новее.");
}

void TAboutF::SpeedButton1Click() {
  accept();
}

void TAboutF::keyPressEvent(QKeyEvent* event) {
  // The box has no cancel button: Esc leaves it open.
  if (event->key() == Qt::Key_Escape) {
    // QDialog's own handler would reject the dialog on Esc, so the key is accepted here and never
    // reaches it.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TAboutF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnDesktop(*this);
}

}  // namespace sorvo::ui
