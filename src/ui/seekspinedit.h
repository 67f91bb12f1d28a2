#pragma once
// A numeric spin field: an edit box for a whole number with up and down arrows. A text that is
// not a number reads as the minimum; a value outside the range is brought into it when read and
// when the field loses the focus. A range whose minimum equals its maximum means no limit.
#include <QAbstractSpinBox>

namespace sorvo::ui {

class SpinEdit : public QAbstractSpinBox {
  Q_OBJECT

 public:
  explicit SpinEdit(QWidget* parent = nullptr);

  // The field's edit box, whose text is the field's text.
  using QAbstractSpinBox::lineEdit;

  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }

  // The number in the box, within the range.
  int Value() const;
  void SetValue(int value);

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;

 protected:
  StepEnabled stepEnabled() const override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int CheckValue(long long value) const;

  int minValue_ = 0;
  int maxValue_ = 0;
};

}  // namespace sorvo::ui
