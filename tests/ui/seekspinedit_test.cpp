// The numeric spin field of the go-to-position dialog.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QtTest/QTest>

#include "ui/seek.h"
#include "ui/seekspinedit.h"

using namespace sorvo;

namespace {

// Pins down how the go-to-position field turns typed text into a number, what happens to that text
// on leaving the field, and when its arrows can step. The first test writes text straight into the
// line edit, while later ones send key and mouse events to a shown, active window because focus
// matters there. A probe subclass exposes the arrow state and positions handed to the style. The
// last test checks the dialog's length label separately.
TEST(SeekSpinEditTest, ReadsTypedTextWithinItsRangeAndNonNumbersAsTheMinimum) {
  ui::SpinEdit field;
  field.SetMaxValue(60);
  struct Case {
    const char* text;
    int value;
  };
  // An oversized number still counts as a number and reads as the maximum, 60, whereas "1-2" is no
  // number at all and reads as 0, not 1.
  for (const Case& c : std::vector<Case>{{"30", 30},
                                         {"60", 60},
                                         {"61", 60},
                                         {"-5", 0},
                                         {"", 0},
                                         {"-", 0},
                                         {"+7", 7},
                                         {"1-2", 0},
                                         {"99999999999999", 60}}) {
    SCOPED_TRACE(c.text);
    field.lineEdit()->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(c.value, field.Value());
  }
  // Equal bounds of 0 lift both limits, so 125 and -3 come back unchanged.
  field.SetMinValue(0);
  field.SetMaxValue(0);  // no limit
  field.lineEdit()->setText(QStringLiteral("125"));
  EXPECT_EQ(125, field.Value());
  field.lineEdit()->setText(QStringLiteral("-3"));
  EXPECT_EQ(-3, field.Value());
}

TEST(SeekSpinEditTest, RefusesLettersAndBringsTheTextIntoRangeWhenLeft) {
  ui::TSeekF dialog;
  dialog.show();
  dialog.activateWindow();
  // Focus changes reach the fields only in an active window, and the correction below depends on
  // one.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(QStringLiteral("0"), dialog.MinSE->lineEdit()->text()) << "both start at 0";
  EXPECT_EQ(QStringLiteral("0"), dialog.SecSE->lineEdit()->text());

  dialog.SecSE->setFocus();
  // The selected "0" is replaced by the first key instead of staying beside it.
  dialog.SecSE->lineEdit()->selectAll();
  QTest::keyClicks(dialog.SecSE, QStringLiteral("7x5"));
  // The x is dropped, but 75 may stand above the maximum while the field keeps the focus.
  EXPECT_EQ(QStringLiteral("75"), dialog.SecSE->lineEdit()->text());
  dialog.MinSE->setFocus();  // the seconds field loses the focus
  EXPECT_EQ(QStringLiteral("60"), dialog.SecSE->lineEdit()->text());

  // The arrows step within the range.
  QTest::keyClick(dialog.SecSE, Qt::Key_Up);
  EXPECT_EQ(60, dialog.SecSE->Value());
  dialog.SecSE->setFocus();
  QTest::keyClick(dialog.SecSE, Qt::Key_Down);
  EXPECT_EQ(59, dialog.SecSE->Value());
}

// The field as the style draws it: which arrows it shows enabled, and where they are.
class ArrowProbe : public ui::SpinEdit {
 public:
  // initStyleOption is protected, hence the subclass.
  QAbstractSpinBox::StepEnabled DrawnArrows() const {
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return option.stepEnabled;
  }
  QPoint ArrowCentre(QStyle::SubControl arrow) const {
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, this).center();
  }
};

TEST(SeekSpinEditTest, AnArrowThatCannotStepIsDisabled) {
  using Step = QAbstractSpinBox::StepEnabledFlag;
  ArrowProbe field;
  field.SetMaxValue(60);
  field.resize(57, 22);
  field.show();
  field.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
  field.setFocus();
  EXPECT_EQ(QAbstractSpinBox::StepEnabled(Step::StepUpEnabled), field.DrawnArrows()) << "at 0";

  field.lineEdit()->selectAll();
  QTest::keyClicks(&field, QStringLiteral("60"));
  EXPECT_EQ(QAbstractSpinBox::StepEnabled(Step::StepDownEnabled), field.DrawnArrows()) << "at 60";
  // Up is disabled at the maximum, so the click must leave 60 alone.
  QTest::mouseClick(&field, Qt::LeftButton, {}, field.ArrowCentre(QStyle::SC_SpinBoxUp));
  EXPECT_EQ(60, field.Value());

  QTest::mouseClick(&field, Qt::LeftButton, {}, field.ArrowCentre(QStyle::SC_SpinBoxDown));
  EXPECT_EQ(59, field.Value());
  EXPECT_EQ(Step::StepUpEnabled | Step::StepDownEnabled, field.DrawnArrows());

  // Without a range only the ends of the whole numbers stop the arrows.
  ArrowProbe unbounded;
  // With no maximum set, 0 is not an end, unlike in the field above.
  unbounded.SetValue(0);
  EXPECT_EQ(Step::StepUpEnabled | Step::StepDownEnabled, unbounded.DrawnArrows());
}

TEST(SeekSpinEditTest, TheLengthLabelWritesSecondsWithoutALeadingZero) {
  EXPECT_EQ(QStringLiteral("Композиция 4:5 мин:сек"), ui::SeekLengthText(245));
  EXPECT_EQ(QStringLiteral("Композиция 0:42 мин:сек"), ui::SeekLengthText(42));
  // Minutes don't roll over into hours: 4500 / 60 = 75, remainder 0.
  EXPECT_EQ(QStringLiteral("Композиция 75:0 мин:сек"), ui::SeekLengthText(4500));
}

}  // namespace
