// The slider as assistive technology sees it: a slider with its range, value and value text,
// which it can also set.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>

#include "controls/sorvoslider.h"

namespace sorvo::controls {
namespace {

TEST(SliderAccessible, IsASliderWithItsRangeValueAndText) {
  TsorvoSlider slider;
  slider.SetIncrement(1);
  slider.SetMaxValue(300);
  slider.SetValue(65);
  int changes = 0;
  slider.OnChange = [&](QObject*) { ++changes; };

  QAccessibleInterface* described = QAccessible::queryAccessibleInterface(&slider);
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(described->role(), QAccessible::Slider);
  QAccessibleValueInterface* value = described->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->minimumValue().toInt(), 0);
  EXPECT_EQ(value->maximumValue().toInt(), 300);
  EXPECT_EQ(value->minimumStepSize().toInt(), 1);
  EXPECT_EQ(value->currentValue().toInt(), 65);
  EXPECT_EQ(described->text(QAccessible::Value), QStringLiteral("65"));

  slider.ValueText = [](int v) { return QStringLiteral("%1 с").arg(v); };
  EXPECT_EQ(described->text(QAccessible::Value), QStringLiteral("65 с"));

  // Set from outside: kept within the range, and told to the owner as any change.
  value->setCurrentValue(400);
  EXPECT_EQ(slider.Value(), 300);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace sorvo::controls
