#include "ui/seekspinedit.h"

#include <QLineEdit>
#include <algorithm>
#include <limits>

namespace sorvo::ui {

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  SetValue(0);
  // The arrows show whether they can step, which depends on the text: redraw them as it changes.
  connect(lineEdit(), &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));
}

int SpinEdit::CheckValue(long long value) const {
  if (minValue_ != maxValue_) value = std::clamp<long long>(value, minValue_, maxValue_);
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

int SpinEdit::Value() const {
  bool ok = false;
  const long long typed = lineEdit()->text().trimmed().toLongLong(&ok);
  return CheckValue(ok ? typed : minValue_);
}

void SpinEdit::SetValue(int value) {
  lineEdit()->setText(QString::number(CheckValue(value)));
}

void SpinEdit::stepBy(int steps) {
  SetValue(CheckValue(static_cast<long long>(Value()) + steps));
  selectAll();
}

QValidator::State SpinEdit::validate(QString& input, int&) const {
  // Digits and signs only; what they make up is read when the value is asked for.
  const bool numeric = std::all_of(input.cbegin(), input.cend(), [](QChar ch) {
    return (ch >= u'0' && ch <= u'9') || ch == u'-' || ch == u'+';
  });
  return numeric ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  // An arrow that would leave the value where it is looks and acts disabled.
  const int value = Value();
  StepEnabled enabled = StepNone;
  if (CheckValue(static_cast<long long>(value) + 1) != value) enabled |= StepUpEnabled;
  if (CheckValue(static_cast<long long>(value) - 1) != value) enabled |= StepDownEnabled;
  return enabled;
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  const QString checked = QString::number(Value());
  if (lineEdit()->text() != checked) lineEdit()->setText(checked);
  QAbstractSpinBox::focusOutEvent(event);
}

}  // namespace sorvo::ui
