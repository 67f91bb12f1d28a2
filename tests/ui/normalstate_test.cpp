// A fixed-size window asked to be maximised or full screen, as a title bar's button or the
// desktop asks: it takes its normal state and its fixed size again, each time.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QTest>
#include <QWindow>

#include "ui/normalstate.h"

namespace sorvo::test {
namespace {

TEST(NormalStateTest, AMaximisedOrFullScreenFixedWindowBecomesNormalAndFixedAgain) {
  QMainWindow window;
  auto* content = new QLabel(QStringLiteral("0:00"));
  content->setFixedSize(337, 97);
  window.setCentralWidget(content);
  window.layout()->setSizeConstraint(QLayout::SetFixedSize);
  ui::KeepInNormalState(window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QSize fixed = window.size();

  for (const Qt::WindowState asked :
       {Qt::WindowMaximized, Qt::WindowFullScreen, Qt::WindowMaximized}) {
    window.windowHandle()->setWindowStates(asked);
    EXPECT_TRUE(QTest::qWaitFor([&] {
      return window.windowHandle()->windowStates() == Qt::WindowNoState && window.size() == fixed;
    })) << "state "
        << asked << ", size " << window.width() << "x" << window.height();
    EXPECT_EQ(fixed, window.minimumSize());
    EXPECT_EQ(fixed, window.maximumSize());
  }
}

}  // namespace
}  // namespace sorvo::test
