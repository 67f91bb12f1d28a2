// The application object's message boxes and its default error handler.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>
#include <stdexcept>

#include "platform/application.h"

using namespace sorvo::platform;

namespace {

TEST(ApplicationTest, ACommandThatFailsIsReportedAndTheProgramGoesOn) {
  std::vector<std::pair<MessageKind, QString>> shown;
  const MessagePresenter previous = SetMessagePresenter(
      [&](MessageKind kind, const QString& text) { shown.emplace_back(kind, text); });
  bool after = false;
  RunCommand([] { throw std::runtime_error("Не удалось записать файл np.txt"); });
  RunCommand([] { throw 42; });
  RunCommand([&] { after = true; });
  ShowMessage(QStringLiteral("Не удалось открыть устройство"));
  SetMessagePresenter(previous);

  ASSERT_EQ(3u, shown.size());
  EXPECT_EQ(MessageKind::Error, shown[0].first);
  EXPECT_EQ(QStringLiteral("Не удалось записать файл np.txt"), shown[0].second);
  EXPECT_EQ(MessageKind::Error, shown[1].first);
  EXPECT_EQ(MessageKind::Information, shown[2].first);
  EXPECT_TRUE(after);
}

// The boxes as the user sees them: a plain message without an icon, an error with its icon.
TEST(ApplicationTest, APlainMessageHasNoIconAnErrorHasOne) {
  for (const bool error : {false, true}) {
    QMessageBox::Icon shown = QMessageBox::Question;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->icon();
        box->accept();
      }
    });
    closer.start(10);
    if (error) {
      ShowErrorMessage(QStringLiteral("Не удалось записать файл"));
    } else {
      ShowMessage(QStringLiteral("Не удалось открыть устройство"));
    }
    EXPECT_EQ(error ? QMessageBox::Critical : QMessageBox::NoIcon, shown);
  }
}

TEST(ApplicationTest, TheTitleIsTheTaskBarTextNotAWindowCaption) {
  SetApplicationTitle(QStringLiteral("3. Song - Sorvo CD-Player"));
  EXPECT_EQ(QStringLiteral("3. Song - Sorvo CD-Player"), ApplicationTitle());
  SetHelpFile(QStringLiteral("/opt/player/sorvocdplayer.hlp"));
  EXPECT_EQ(QStringLiteral("/opt/player/sorvocdplayer.hlp"), HelpFile());
}

}  // namespace
