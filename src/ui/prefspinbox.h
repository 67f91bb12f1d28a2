#pragma once
// A spin box for whole numbers without bounds: any 32-bit whole number passes, the arrows step
// by 1, and text that is no whole number of that range reads as 0.
#include <QSpinBox>
#include <cstdint>

namespace sorvo::ui {

class WholeSpinBox : public QSpinBox {
  Q_OBJECT

 public:
  explicit WholeSpinBox(QWidget* parent = nullptr);

  // The number the text shows now, also while it is being typed.
  std::int32_t Value() const;
  void SetValue(std::int32_t value);

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  int valueFromText(const QString& text) const override;
  QString textFromValue(int value) const override;
  void fixup(QString& input) const override;
};

// The whole number a text names, or 0 when it names none in the 32-bit range.
std::int32_t WholeNumberOrZero(const QString& text);

}  // namespace sorvo::ui
