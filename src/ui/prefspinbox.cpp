#include "ui/prefspinbox.h"

#include <QLineEdit>
#include <limits>

namespace sorvo::ui {

std::int32_t WholeNumberOrZero(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  return ok ? value : 0;
}

WholeSpinBox::WholeSpinBox(QWidget* parent) : QSpinBox(parent) {
  setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  setSingleStep(1);
  // Typing is free; the number is taken when the box is read.
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
}

std::int32_t WholeSpinBox::Value() const {
  return WholeNumberOrZero(lineEdit()->text());
}

void WholeSpinBox::SetValue(std::int32_t value) {
  setValue(value);
}

QValidator::State WholeSpinBox::validate(QString&, int&) const {
  // Any text may stand in the box; what is no number reads as 0.
  return QValidator::Acceptable;
}

int WholeSpinBox::valueFromText(const QString& text) const {
  return WholeNumberOrZero(text);
}

QString WholeSpinBox::textFromValue(int value) const {
  // Plain digits: the locale's form would group the digits of the smallest number.
  return QString::number(value);
}

void WholeSpinBox::fixup(QString& input) const {
  input = QString::number(WholeNumberOrZero(input));
}

}  // namespace sorvo::ui
