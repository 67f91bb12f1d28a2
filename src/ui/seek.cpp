/*
 * Lays out the go-to-position dialog at fixed coordinates and words its length label; the buttons
 * merely close it with accept or reject, leaving the entered numbers in the spin boxes for the
 * caller.
 */
#include "ui/seek.h"
#include "ui/fonts.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "ui/seekspinedit.h"

namespace sorvo::ui {

TSeekF::TSeekF(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Переход к позиции"));
  // This replaces the whole set of flags, so buttons not listed, such as minimise and maximise,
  // are absent.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFont(DialogFont());
  setFixedSize(259, 163);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setGeometry(8, 8, 243, 113);
  MinSE = new SpinEdit(GroupBox1);
  MinSE->setGeometry(24, 28, 57, 22);
  auto* minutes = new QLabel(QStringLiteral("мин"), GroupBox1);
  minutes->setGeometry(87, 31, 30, 16);
  SecSE = new SpinEdit(GroupBox1);
  SecSE->setGeometry(128, 28, 57, 22);
  SecSE->SetMaxValue(60);
  auto* seconds = new QLabel(QStringLiteral("сек"), GroupBox1);
  seconds->setGeometry(191, 31, 30, 16);
  LenST = new QLabel(GroupBox1);
  LenST->setGeometry(24, 70, 200, 16);

  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  Button1->setGeometry(46, 130, 75, 25);
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("О&тмена"), this);
  Button2->setGeometry(138, 130, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // Each call puts its second widget right after its first, so the pairs must be chained in this
  // order.
  setTabOrder(MinSE, SecSE);
  setTabOrder(SecSE, Button1);
  setTabOrder(Button1, Button2);
}

// 245 seconds give 245 / 60 = 4 and 245 % 60 = 5, shown as "4:5" without a leading zero. Minutes
// are not split into hours: 3600 gives "60:0".
QString SeekLengthText(int seconds) {
  return QStringLiteral("Композиция ") + QString::number(seconds / 60) + u':' +
         QString::number(seconds % 60) + QStringLiteral(" мин:сек");
}

}  // namespace sorvo::ui
