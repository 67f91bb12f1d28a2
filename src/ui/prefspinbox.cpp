#include "ui/prefspinbox.h"

#include <QLineEdit>
#include <limits>

namespace sorvo::ui {

std::int32_t WholeNumberOrZero(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  return ok ? value : 0;
}

TWholeSpinBox::TWholeSpinBox(QWidget* parent) : QSpinBox(parent) {
  setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  setSingleStep(1);
  // Typing is free; the number is taken when the box is read.
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
}

std::int32_t TWholeSpinBox::Value() const {
  return WholeNumberOrZero(lineEdit()->text());
}

void TWholeSpinBox::SetValue(std::int32_t value) {
  setValue(value);
}

QValidator::State TWholeSpinBox::validate(QString&, int&) const {
  // Any text may stand in the box; what is no number reads as 0.
  return QValidator::Acceptable;
}

int TWholeSpinBox::valueFromText(const QString& text) const {
  return WholeNumberOrZero(text);
}

QString TWholeSpinBox::textFromValue(int value) const {
  // Plain digits: the locale's form would group the digits of the smallest number.
  return QString::number(value);
}

void TWholeSpinBox::fixup(QString& input) const {
  input = QString::number(WholeNumberOrZero(input));
}

}  // namespace sorvo::ui
