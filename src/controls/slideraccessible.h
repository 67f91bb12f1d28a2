#pragma once
// What assistive technology (a screen reader, a magnifier) learns about the slider: a slider
// with its range and value, the value also as the owner's text for it. Qt asks for this only
// while such a technology listens.
#include <QAccessibleWidget>

#include "controls/slider.h"

namespace sorvo::controls {

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SliderAccessible(TSlider* slider);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text kind) const override;

  QVariant currentValue() const override;
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;
  QVariant minimumStepSize() const override;

 private:
  TSlider* Slider() const;
};

// Makes Qt describe every slider of the program with SliderAccessible; once is enough.
void InstallSliderAccessible();

}  // namespace sorvo::controls
