/*
 * Lets Qt's accessibility layer read and change a TSlider. InstallSliderAccessible registers a
 * factory, which wraps a TSlider in a SliderAccessible and answers null for other objects. The
 * queries then read the live slider, so no copy of its state is kept here.
 */
#include "controls/slideraccessible.h"

namespace sorvo::controls {

namespace {

QAccessibleInterface* DescribeSlider(const QString& /*className*/, QObject* object) {
  auto* slider = qobject_cast<TSlider*>(object);
  if (slider == nullptr) return nullptr;
  return new SliderAccessible(slider);
}

}  // namespace

SliderAccessible::SliderAccessible(TSlider* slider)
    : QAccessibleWidget(slider, QAccessible::Slider) {}

// The constructor takes nothing but a TSlider, so the unchecked cast matches the widget's real
// type.
TSlider* SliderAccessible::Slider() const {
  return static_cast<TSlider*>(widget());
}

void* SliderAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The caller gets an untyped pointer, so it must already point at the QAccessibleValueInterface
  // base, which lies at another address than the QAccessibleWidget base.
  if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString SliderAccessible::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Value) {
    const TSlider* slider = Slider();
    return slider->ValueText ? slider->ValueText(slider->Value())
                             : QString::number(slider->Value());
  }
  return QAccessibleWidget::text(kind);
}

QVariant SliderAccessible::currentValue() const {
  return Slider()->Value();
}

void SliderAccessible::setCurrentValue(const QVariant& value) {
  // As a step of the keyboard would: the owner hears of it through OnChange.
  Slider()->SetValue(value.toInt());
}

QVariant SliderAccessible::maximumValue() const {
  return Slider()->MaxValue();
}

QVariant SliderAccessible::minimumValue() const {
  return Slider()->MinValue();
}

QVariant SliderAccessible::minimumStepSize() const {
  return Slider()->Increment();
}

void InstallSliderAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(DescribeSlider);
    return true;
  }();
  (void)installed;
}

}  // namespace sorvo::controls
