// The time label draws exactly what a plain label of its font, colours and alignment draws, and
// during the blink its background alone, painting its whole rectangle itself.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "ui/fonts.h"
#include "ui/timelabel.h"

namespace sorvo::test {
namespace {

template <typename Label>
void LookAsTheTime(Label& label, const QFont& font) {
  label.setAlignment(Qt::AlignCenter);
  label.setAutoFillBackground(true);
  QPalette palette = label.palette();
  palette.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
  }
  label.setPalette(palette);
  label.setFont(font);
  label.setFixedSize(67, 22);
}

void DrawsAsAPlainLabelAndBlinksInPlace(const QFont& font) {
  ui::TimeLabel time(QStringLiteral("0:00"));
  QLabel plain;
  LookAsTheTime(time, font);
  LookAsTheTime(plain, font);
  EXPECT_TRUE(time.testAttribute(Qt::WA_OpaquePaintEvent));
  for (const bool enabled : {true, false}) {
    for (const char* text : {"0:00", "-75:00", "12:34", "-0:05", "9:59", "10:11", "0:00"}) {
      SCOPED_TRACE(std::string(text) + (enabled ? " enabled" : " disabled"));
      time.setEnabled(enabled);
      plain.setEnabled(enabled);
      time.setText(QString::fromUtf8(text));
      plain.setText(QString::fromUtf8(text));
      EXPECT_EQ(plain.grab().toImage(), time.grab().toImage());
    }
  }
  time.setEnabled(true);
  plain.setEnabled(true);
  time.SetBlank(true);
  plain.clear();
  EXPECT_EQ(plain.grab().toImage(), time.grab().toImage()) << "the background alone";
  EXPECT_EQ(QStringLiteral("0:00"), time.text()) << "the time is kept for when it shows again";
  time.SetBlank(false);
  plain.setText(QStringLiteral("0:00"));
  EXPECT_EQ(plain.grab().toImage(), time.grab().toImage());
}

TEST(TimeLabelTest, DrawsAsAPlainLabelAndBlinksInPlace) {
  // The window's font, and the application's own, which a label starts with.
  for (const QFont& font : {ui::NamedFont(QStringLiteral("Times New Roman"), 19, true), QFont()}) {
    SCOPED_TRACE(font.toString().toStdString());
    DrawsAsAPlainLabelAndBlinksInPlace(font);
  }
}

}  // namespace
}  // namespace sorvo::test
