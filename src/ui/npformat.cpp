/*
 * Edits up to four format strings that belong to the caller, reached through the pointers in
 * fields_. The constructor builds the boxes and fills them from the strings, and only OK writes
 * the texts back. The strings must outlive the dialog. A null pointer leaves its box blank and is
 * skipped when writing, so a caller can supply just some of them.
 */
#include "ui/npformat.h"
#include "ui/fonts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvo::ui {

namespace {

QLineEdit* AddFormatEdit(QVBoxLayout* layout, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  auto* edit = new QLineEdit(parent);
  edit->setFixedWidth(257);
  // Ties the caption to its box, so that a screen reader can name the box by it.
  label->setBuddy(edit);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addSpacing(6);
  return edit;
}

}  // namespace

TNpFormatF::TNpFormatF(NpFormatFields fields, QWidget* parent) : QDialog(parent), fields_(fields) {
  setWindowTitle(QStringLiteral("Формат строки воспроизведения"));
  // The last flag matters on Windows only; the fixed size below holds on the other platforms too.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(309, 344);
  // Laid out for the dialog font, whatever font and size the desktop uses.
  setFont(DialogFont());

  auto* group = new QGroupBox(QStringLiteral("Формат"), this);
  auto* edits = new QVBoxLayout(group);
  edits->setContentsMargins(16, 12, 16, 10);
  edits->setSpacing(3);
  PlayED = AddFormatEdit(edits, QStringLiteral("При воспроизведении"), group);
  PauseED = AddFormatEdit(edits, QStringLiteral("Во время паузы"), group);
  StopED = AddFormatEdit(edits, QStringLiteral("После остановки"), group);
  ExitED = AddFormatEdit(edits, QStringLiteral("После выхода из программы"), group);
  edits->addWidget(new QLabel(QStringLiteral("%1 - заголовок"), group));
  edits->addStretch(1);

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  // Enter pressed in an edit box acts as OK.
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Отмена"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(group, 1);
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // Esc and the close box reject as "Отмена" does: nothing is copied.
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  // Comes last because it writes into the boxes created above.
  FormCreate();
}

void TNpFormatF::FormCreate() {
  if (fields_.WhilePlaying) PlayED->setText(*fields_.WhilePlaying);
  if (fields_.WhenPaused) PauseED->setText(*fields_.WhenPaused);
  if (fields_.WhenStopped) StopED->setText(*fields_.WhenStopped);
  if (fields_.OnExit) ExitED->setText(*fields_.OnExit);
}

// Copies the texts as typed, with no check of the %1 placeholder, so an empty box stores an empty
// string. The dialog is accepted after the copying, so the caller finds the new values in place
// once it closes.
void TNpFormatF::Button1Click() {
  if (fields_.WhilePlaying) *fields_.WhilePlaying = PlayED->text();
  if (fields_.WhenPaused) *fields_.WhenPaused = PauseED->text();
  if (fields_.WhenStopped) *fields_.WhenStopped = StopED->text();
  if (fields_.OnExit) *fields_.OnExit = ExitED->text();
  accept();
}

}  // namespace sorvo::ui
