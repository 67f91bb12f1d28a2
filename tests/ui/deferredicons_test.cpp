// The style's own pictures are read when first drawn, and then look as the style draws them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

#include "support/imageplugins.h"
#include "ui/deferredicons.h"

namespace sorvo::test {
namespace {

QImage Drawn(const QIcon& icon, QIcon::Mode mode = QIcon::Normal) {
  return icon.pixmap(QSize(16, 16), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

class DeferredIconsTest : public testing::Test {
 protected:
  // A style of its own, so that no test replaces the application's.
  std::unique_ptr<QStyle> plain{QStyleFactory::create(QStringLiteral("Fusion"))};
  ui::DeferredIconStyle deferred{QStringLiteral("Fusion")};
};

TEST_F(DeferredIconsTest, AnIconAskedForReadsNoPictureUntilDrawn) {
  if (ImageFormatPluginsLoaded()) GTEST_SKIP() << "an earlier test in this process loaded them";
  // The arrows of a menu bar and of a tool bar: the first asks without an option, the second
  // with a plain one.
  QStyleOption option;
  option.direction = Qt::LeftToRight;
  const QIcon menuArrow = deferred.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  const QIcon barArrow =
      deferred.standardIcon(QStyle::SP_ToolBarVerticalExtensionButton, &option, nullptr);
  EXPECT_FALSE(ImageFormatPluginsLoaded());

  EXPECT_FALSE(menuArrow.isNull());
  EXPECT_EQ(Drawn(menuArrow),
            Drawn(plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)));
  EXPECT_EQ(Drawn(barArrow, QIcon::Disabled),
            Drawn(plain->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton, &option),
                  QIcon::Disabled));
}

TEST_F(DeferredIconsTest, IconsLookAsTheStyleDrawsThemInEveryMode) {
  const QStyle::StandardPixmap icons[] = {
      QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_DialogOkButton,
      QStyle::SP_DialogCancelButton, QStyle::SP_DialogHelpButton, QStyle::SP_MessageBoxWarning};
  for (const QStyle::StandardPixmap which : icons) {
    const QIcon late = deferred.standardIcon(which);
    const QIcon early = plain->standardIcon(which);
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
      EXPECT_EQ(Drawn(late, mode), Drawn(early, mode)) << which << " mode " << mode;
    }
    // On a screen of doubled density, as sharp as the style's own.
    EXPECT_EQ(late.pixmap(QSize(16, 16), 2.0).toImage(), early.pixmap(QSize(16, 16), 2.0).toImage())
        << which;
    EXPECT_EQ(late.availableSizes(), early.availableSizes()) << which;
    EXPECT_EQ(late.actualSize(QSize(64, 64)), early.actualSize(QSize(64, 64))) << which;
    // Copies drawn first or drawn later show the same picture.
    const QIcon copy = late;
    EXPECT_EQ(Drawn(copy), Drawn(early)) << which;
  }
}

TEST_F(DeferredIconsTest, TheWidgetAnIconWasAskedForMayBeGoneWhenItIsDrawn) {
  auto button = std::make_unique<QPushButton>();
  const QIcon icon = deferred.standardIcon(QStyle::SP_DialogOkButton, nullptr, button.get());
  button.reset();
  EXPECT_EQ(Drawn(icon), Drawn(plain->standardIcon(QStyle::SP_DialogOkButton)));
}

TEST_F(DeferredIconsTest, TheDirectionOfAPlainOptionHoldsWhenDrawnLater) {
  QStyleOption rightToLeft;
  rightToLeft.direction = Qt::RightToLeft;
  QStyleOption leftToRight;
  leftToRight.direction = Qt::LeftToRight;
  const QIcon back = deferred.standardIcon(QStyle::SP_ArrowBack, &rightToLeft);
  const QImage expected = Drawn(plain->standardIcon(QStyle::SP_ArrowBack, &rightToLeft));
  ASSERT_NE(expected, Drawn(plain->standardIcon(QStyle::SP_ArrowBack, &leftToRight)));
  EXPECT_EQ(Drawn(back), expected);

  // A button's option carries more than a copy of its base would keep; the style gets it whole.
  QStyleOptionButton button;
  button.direction = Qt::RightToLeft;
  EXPECT_EQ(Drawn(deferred.standardIcon(QStyle::SP_ArrowBack, &button)), expected);
}

TEST(DeferredIconStyleInstall, TheApplicationKeepsTheStyleItHad) {
  const QString before = QApplication::style()->name();
  ui::UseDeferredStandardIcons();
  const auto* proxy = dynamic_cast<const ui::DeferredIconStyle*>(QApplication::style());
  ASSERT_NE(proxy, nullptr);
  ASSERT_NE(proxy->baseStyle(), nullptr);
  EXPECT_EQ(proxy->baseStyle()->name(), before);
}

}  // namespace
}  // namespace sorvo::test
