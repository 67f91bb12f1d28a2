// The program's own pictures: each one draws, at the small and the doubled size; the hot
// variants differ from the normal ones where the lists have them, and disabled ones are grey.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <set>

#include "ui/picturebutton.h"
#include "ui/pictures.h"

namespace sorvo::test {
namespace {

struct Drawn {
  int opaque = 0;
  bool grey = true;
};

Drawn Inspect(const QIcon& icon, int size, QIcon::Mode mode) {
  const QImage image =
      icon.pixmap(QSize(size, size), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
  Drawn drawn;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) < 128) continue;
      ++drawn.opaque;
      if (std::abs(qRed(pixel) - qGreen(pixel)) > 2 || std::abs(qGreen(pixel) - qBlue(pixel)) > 2) {
        drawn.grey = false;
      }
    }
  }
  return drawn;
}

QImage Image(const QIcon& icon, QIcon::Mode mode) {
  return icon.pixmap(QSize(16, 16), 1.0, mode).toImage();
}

TEST(PicturesTest, EveryPictureDrawsWithItsVariants) {
  for (int i = 0; i < ui::kPlayerPictureCount; ++i) {
    const QIcon icon = ui::PlayerPicture(static_cast<ui::PlayerPictureId>(i));
    for (const int size : {16, 32}) {
      // Something of the picture covers a fair share of its square.
      EXPECT_GT(Inspect(icon, size, QIcon::Normal).opaque, size * size / 10) << i << " " << size;
    }
    EXPECT_FALSE(Inspect(icon, 16, QIcon::Normal).grey) << i;
    EXPECT_TRUE(Inspect(icon, 16, QIcon::Disabled).grey) << i;
    // The hot list ends with the play list picture.
    EXPECT_EQ(i < ui::kPlayerHotPictureCount,
              Image(icon, QIcon::Active) != Image(icon, QIcon::Normal))
        << i;
  }
  for (int i = 0; i < ui::kPlayListPictureCount; ++i) {
    const QIcon icon = ui::PlayListPicture(static_cast<ui::PlayListPictureId>(i));
    EXPECT_GT(Inspect(icon, 16, QIcon::Normal).opaque, 16 * 16 / 10) << i;
    EXPECT_TRUE(Inspect(icon, 16, QIcon::Disabled).grey) << i;
    EXPECT_NE(Image(icon, QIcon::Active), Image(icon, QIcon::Normal)) << i;
  }
  for (int i = 0; i < ui::kDialogPictureCount; ++i) {
    const QIcon icon = ui::DialogPicture(static_cast<ui::DialogPictureId>(i));
    EXPECT_GT(Inspect(icon, 16, QIcon::Normal).opaque, 16 * 16 / 10) << i;
    EXPECT_FALSE(Inspect(icon, 16, QIcon::Normal).grey) << i;
    EXPECT_TRUE(Inspect(icon, 16, QIcon::Disabled).grey) << i;
  }
}

// The picture and the first letter stand apart by the gap, however long the text is for the
// button: the columns between the picture's last coloured one and the text's first dark one.
TEST(PictureButtonTest, ThePictureAndTheTextKeepTheirGap) {
  for (const QString& text : {QStringLiteral("OK"), QStringLiteral("Справка")}) {
    SCOPED_TRACE(text.toStdString());
    ui::PictureButton button(ui::DialogPicture(ui::DialogPictureId::Ok), text);
    button.setGeometry(0, 0, 75, 25);
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int pictureEnd = -1;
    int textStart = -1;
    for (int x = 0; x < image.width() && textStart < 0; ++x) {
      for (int y = 4; y < image.height() - 4; ++y) {
        const QColor c = QColor::fromRgb(image.pixel(x, y));
        if (c.hsvSaturation() > 30 && c.hue() > 80 && c.hue() < 160) {
          pictureEnd = x;  // the green tick
        } else if (pictureEnd >= 0 && c.hsvSaturation() < 30 && c.value() < 200) {
          textStart = x;
          break;
        }
      }
    }
    ASSERT_GE(pictureEnd, 0);
    ASSERT_GT(textStart, pictureEnd);
    // Anti-aliased edges count as drawn: Qt's own layout leaves three clear columns here.
    EXPECT_GE(textStart - pictureEnd - 1, ui::PictureButton::kPictureGap);
  }
}

}  // namespace
// Under a dark desktop theme the dark blue pictures take the palette's text colour, and stand out
// from the buttons as text does; the other colours and a light theme's look stay.
TEST(PicturesTest, ADarkPaletteDrawsTheInkInItsTextColour) {
  const QPalette light = QGuiApplication::palette();
  const QColor ink(0x24, 0x46, 0x7a);
  const auto colours = [](const QIcon& icon, QIcon::Mode mode = QIcon::Normal) {
    std::set<QRgb> found;
    const QImage image =
        icon.pixmap(QSize(16, 16), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) == 255) found.insert(image.pixel(x, y) & RGB_MASK);
      }
    }
    return found;
  };
  const QIcon pause = ui::PlayerPicture(ui::PlayerPictureId::Pause);
  const QIcon play = ui::PlayerPicture(ui::PlayerPictureId::Play);
  ASSERT_TRUE(colours(pause).contains(ink.rgb() & RGB_MASK)) << "the light look";
  const std::set<QRgb> playLight = colours(play);

  QPalette dark(QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xec));
  QApplication::setPalette(dark);
  const std::set<QRgb> pauseDark = colours(pause);
  const std::set<QRgb> playDark = colours(play);
  // Disabled, as dim as the palette's disabled text, not a light grey hardly told from it.
  const std::set<QRgb> pauseDisabled = colours(pause, QIcon::Disabled);
  const QRgb disabledText =
      QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText).rgb() & RGB_MASK;
  QApplication::setPalette(light);
  EXPECT_EQ(std::set<QRgb>{disabledText}, pauseDisabled);

  EXPECT_TRUE(pauseDark.contains(QColor(0xee, 0xee, 0xec).rgb() & RGB_MASK));
  EXPECT_FALSE(pauseDark.contains(ink.rgb() & RGB_MASK));
  EXPECT_EQ(playLight, playDark) << "a picture without the ink stays as it is";
  EXPECT_TRUE(colours(pause).contains(ink.rgb() & RGB_MASK)) << "the light look comes back";
}

}  // namespace sorvo::test

TEST(PicturesTest, TheProgramPictureIsDrawnAtTheWindowIconSizes) {
  const QIcon icon = sorvo::ui::ProgramPicture();
  for (const int side : {16, 32, 64, 128}) {
    const QImage image = icon.pixmap(QSize(side, side)).toImage();
    ASSERT_EQ(QSize(side, side), image.size());
    // The disc fills the middle; the corners stay clear.
    EXPECT_GT(qAlpha(image.pixel(side / 2 + side / 8, side / 2)), 200) << side;
    EXPECT_EQ(0, qAlpha(image.pixel(0, 0))) << side;
  }
}
