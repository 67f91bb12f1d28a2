// The drive list's skipped entries are told once, in a real message box that opens when the main
// window is on the screen and that Esc closes; later disc checks tell nothing more.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <vector>

#include "player/skippeddrives.h"
#include "playerfixture.h"

using namespace sorvo;

namespace {

class SkippedDrivesTest : public test::PlayerFixture {};

TEST_F(SkippedDrivesTest, TheListIsToldOnceOverTheShownWindowAndEscClosesIt) {
  ASSERT_EQ(1, drives::DriveTable::Instance().AddFromDriveList(
                   "X=sim:1;E:=sim:60000;1:=sim:1000;e:=sim:5"));
  platform::SetMessagePresenter({});  // the real boxes
  // Every box that opens is read and closed with Esc, as a user would close it.
  struct Seen {
    QString text;
    bool overShownWindow = false;
  };
  std::vector<Seen> seen;
  QTimer user;
  user.setInterval(10);
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    const QWindow* window = player->windowHandle();
    seen.push_back({box->text(), window != nullptr && window->isExposed()});
    QTest::keyClick(box, Qt::Key_Escape);
  });
  user.start();

  Start();
  player::TellSkippedDrivesOnceShown(*player);
  QTest::qWait(100);
  EXPECT_TRUE(seen.empty()) << "nothing is told before the window shows";
  player->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 10000));
  EXPECT_TRUE(seen.front().overShownWindow);
  EXPECT_EQ(nullptr, QApplication::activeModalWidget()) << "Esc closed it";
  for (const char* line :
       {"\nX=sim:1: запись не вида «X:=источник»", "\n1:=sim:1000: «1» — не буква дисковода",
        "\ne:=sim:5: дисковод E: уже задан"}) {
    EXPECT_TRUE(seen.front().text.contains(QString::fromUtf8(line)))
        << line << " in " << seen.front().text.toStdString();
  }

  // Disc checks, and the window shown again, tell nothing more.
  for (int i = 0; i < 3; ++i) player->Timer4Timer();
  player->hide();
  player->show();
  QTest::qWait(200);
  EXPECT_EQ(1u, seen.size());
}

TEST_F(SkippedDrivesTest, AWindowWithNothingSkippedShowsNoBoxAndALongListIsCut) {
  AddDrive('E', {60000});
  Start();
  player::TellSkippedDrivesOnceShown(*player);
  player->show();
  QTest::qWait(200);
  EXPECT_TRUE(messages.empty());

  std::vector<drives::SkippedDriveEntry> many(25, {"X=", "запись не вида «X:=источник»"});
  const QString message = player::SkippedDrivesMessage(many);
  EXPECT_EQ(20, message.count(QStringLiteral("X=: ")));
  EXPECT_TRUE(message.endsWith(QStringLiteral("… и ещё 5"))) << message.toStdString();
}

}  // namespace
