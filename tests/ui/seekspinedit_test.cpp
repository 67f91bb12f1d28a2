// The numeric spin field of the go-to-position dialog.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QtTest/QTest>

#include "ui/seek.h"
#include "ui/seekspinedit.h"

using namespace sorvo;

namespace {

TEST(SeekSpinEditTest, ReadsTypedTextWithinItsRangeAndNonNumbersAsTheMinimum) {
  ui::TSpinEdit field;
  field.SetMaxValue(60);
  struct Case {
    const char* text;
    int value;
  };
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
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(QStringLiteral("0"), dialog.MinSE->lineEdit()->text()) << "both start at 0";
  EXPECT_EQ(QStringLiteral("0"), dialog.SecSE->lineEdit()->text());

  dialog.SecSE->setFocus();
  dialog.SecSE->lineEdit()->selectAll();
  QTest::keyClicks(dialog.SecSE, QStringLiteral("7x5"));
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

TEST(SeekSpinEditTest, TheLengthLabelWritesSecondsWithoutALeadingZero) {
  EXPECT_EQ(QStringLiteral("Композиция 4:5 мин:сек"), ui::SeekLengthText(245));
  EXPECT_EQ(QStringLiteral("Композиция 0:42 мин:сек"), ui::SeekLengthText(42));
  EXPECT_EQ(QStringLiteral("Композиция 75:0 мин:сек"), ui::SeekLengthText(4500));
}

}  // namespace
