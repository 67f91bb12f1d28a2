// The real program on a private X server: after the disc description is closed by the keyboard,
// the very first click on a menu of the menu bar opens it, as the first click after any other
// way of closing it does.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <functional>

#include "support/onscreen.h"

namespace {

using sorvo::test::ShownWindows;
using sorvo::test::XdoTool;

// Where the main window's parts lie, from its top left corner: the title line under the menu
// bar, and the menu bar's second menu, "Вид".
constexpr int kTitleX = 150;
constexpr int kTitleY = 33;
constexpr int kViewMenuX = 64;
constexpr int kViewMenuY = 10;

// The program's windows on the screen, popup menus included.
int ShownProgramWindows(const QString& display) {
  const QString found =
      XdoTool(display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--class"), QStringLiteral("sorvocdplayer")});
  return found.isEmpty() ? 0 : static_cast<int>(found.split(u'\n').size());
}

bool WaitFor(const std::function<bool()>& condition, int ms = 10000) {
  const QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  return true;
}

using MenuAfterDialogTest = sorvo::test::OnScreenTest;

TEST_F(MenuAfterDialogTest, TheFirstClickOnAMenuAfterEscClosedTheDiscDescriptionOpensIt) {
  ASSERT_TRUE(StartProgram(QStringLiteral("E:=sim:60000")));

  const QString display = x.Display();
  QStringList mains;
  ASSERT_TRUE(WaitFor([&] {
    return !(mains = ShownWindows(display, QStringLiteral("^Проигрыватель компакт-дисков")))
                .isEmpty();
  })) << program.readAllStandardError().toStdString();
  const QString main = mains.front();
  const QString dialogTitle = QStringLiteral("^Описание диска");

  // Typed text or none, and Esc: the two ways a user leaves the dialog by the keyboard.
  for (const QString& typed : {QString(), QStringLiteral("abc")}) {
    SCOPED_TRACE(typed.isEmpty() ? "Esc at once" : "Esc after typing");
    XdoTool(display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), main});
    XdoTool(display, {QStringLiteral("mousemove"), QStringLiteral("--window"), main,
                      QString::number(kTitleX), QString::number(kTitleY), QStringLiteral("click"),
                      QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                      QStringLiteral("90"), QStringLiteral("1")});
    QStringList dialogs;
    ASSERT_TRUE(WaitFor([&] { return !(dialogs = ShownWindows(display, dialogTitle)).isEmpty(); }))
        << "a double click on the title opens the disc description";
    XdoTool(display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialogs.front()});
    if (!typed.isEmpty()) XdoTool(display, {QStringLiteral("type"), typed});
    XdoTool(display, {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(WaitFor([&] { return ShownWindows(display, dialogTitle).isEmpty(); }));

    // A click as a hand makes it: a press, a moment, a release.
    const int before = ShownProgramWindows(display);
    XdoTool(display, {QStringLiteral("mousemove"), QStringLiteral("--window"), main,
                      QString::number(kViewMenuX), QString::number(kViewMenuY),
                      QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                      QStringLiteral("0.12"), QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(WaitFor([&] { return ShownProgramWindows(display) > before; }, 3000))
        << "the first click on «Вид» opened nothing";
    XdoTool(display, {QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")});
    ASSERT_TRUE(WaitFor([&] { return ShownProgramWindows(display) == before; }));
  }
  EXPECT_EQ(QProcess::Running, program.state());
}

}  // namespace
