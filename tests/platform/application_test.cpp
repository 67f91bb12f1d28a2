// The application object's message boxes and its default error handler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/application.h"

using namespace sorvo::platform;

namespace {

// Drives the application layer's message functions, error handling, program icon and title through
// real Qt widgets or a presenter that records in their place. A message box blocks its caller, so
// tests that open real ones first start a timer, which fires inside the box's own event loop to
// read and close it. Presenter, icon, titles and suppression are process-wide state shared between
// the tests. Tests that replace the presenter or switch suppression on put them back, because
// later tests depend on it.
TEST(ApplicationTest, ACommandThatFailsIsReportedAndTheProgramGoesOn) {
  std::vector<std::pair<MessageKind, QString>> shown;
  const MessagePresenter previous = SetMessagePresenter(
      [&](MessageKind kind, const QString& text) { shown.emplace_back(kind, text); });
  bool after = false;
  RunCommand([] { throw std::runtime_error("Не удалось записать файл np.txt"); });
  RunCommand([] { throw 42; });
  RunCommand([&] { after = true; });
  ShowMessage(QStringLiteral("Не удалось открыть устройство"));
  // Restored before the first ASSERT, which leaves the test on failure; the lambda refers to the
  // local vector and must not outlive it.
  SetMessagePresenter(previous);

  ASSERT_EQ(3u, shown.size());
  EXPECT_EQ(MessageKind::Error, shown[0].first);
  EXPECT_EQ(QStringLiteral("Не удалось записать файл np.txt"), shown[0].second);
  EXPECT_EQ(MessageKind::Error, shown[1].first);
  // Plain ShowMessage passes through the same presenter as the errors but arrives as Information.
  // The thrown int has no text to compare, so for it the kind alone is checked.
  EXPECT_EQ(MessageKind::Information, shown[2].first);
  EXPECT_TRUE(after);
}

// The boxes as the user sees them: a plain message without an icon, an error with its icon;
// both carry the program's icon in their title bar, also before the windows have it.
TEST(ApplicationTest, APlainMessageHasNoIconAnErrorHasOne) {
  // Holds only while no earlier test in this process leaves an icon set, which is why this one
  // clears it again at its end.
  ASSERT_TRUE(QApplication::windowIcon().isNull());
  QPixmap picture(16, 16);
  picture.fill(Qt::darkCyan);
  SetProgramIcon(QIcon(picture));
  for (const bool error : {false, true}) {
    // Neither pass of the loop expects Question, so a box that was never inspected fails the check
    // instead of passing by chance.
    QMessageBox::Icon shown = QMessageBox::Question;
    QRgb windowIcon = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->icon();
        // The picture is 16 by 16 in one colour, so the pixel at its centre is enough to recognise
        // it.
        windowIcon = box->windowIcon().pixmap(16).toImage().pixel(8, 8);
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
    EXPECT_EQ(QColor(Qt::darkCyan).rgb(), windowIcon);
  }
  SetProgramIcon(QIcon());
}

TEST(ApplicationTest, TheTitleIsTheTaskBarTextNotAWindowCaption) {
  SetApplicationTitle(QStringLiteral("3. Song - Sorvo CD-Player"));
  EXPECT_EQ(QStringLiteral("3. Song - Sorvo CD-Player"), ApplicationTitle());
  SetHelpFile(QStringLiteral("/opt/player/sorvocdplayer.hlp"));
  EXPECT_EQ(QStringLiteral("/opt/player/sorvocdplayer.hlp"), HelpFile());
}

TEST(ApplicationTest, OnlyTheWindowsThatStandForTheProgramShowTheApplicationTitle) {
  QWidget main;
  main.setWindowTitle(QStringLiteral("Проигрыватель компакт-дисков"));
  ShowApplicationTitleIn(main);
  QDialog dialog(&main);
  dialog.setWindowTitle(QStringLiteral("Настройки"));
  SetApplicationTitle(QStringLiteral("1. Утро - Sorvo CD-Player"));
  main.show();
  dialog.show();
  // The native window exists only once the widget has been shown, and its title, unlike
  // QWidget::windowTitle, is what the desktop receives.
  ASSERT_NE(nullptr, main.windowHandle());
  ASSERT_NE(nullptr, dialog.windowHandle());
  EXPECT_EQ(QStringLiteral("Проигрыватель компакт-дисков — 1. Утро - Sorvo CD-Player"),
            main.windowHandle()->title());
  EXPECT_EQ(QStringLiteral("Настройки"), dialog.windowHandle()->title());
  // A new track changes the main window's title at once, and an open dialog's never.
  SetApplicationTitle(QStringLiteral("2. День - Sorvo CD-Player"));
  EXPECT_EQ(QStringLiteral("Проигрыватель компакт-дисков — 2. День - Sorvo CD-Player"),
            main.windowHandle()->title());
  EXPECT_EQ(QStringLiteral("Настройки"), dialog.windowHandle()->title());
  // The toolkit would add its application display name to every caption, dialogs included.
  EXPECT_FALSE(QGuiApplication::applicationDisplayName().contains(QStringLiteral("День")));
  dialog.setWindowTitle(QStringLiteral("О программе"));
  EXPECT_EQ(QStringLiteral("О программе"), dialog.windowHandle()->title());
}

// Answers every message box that opens, and records what it showed.
class BoxAnswerer {
 public:
  // Polls every 5 ms for the active modal box. Caption and text are recorded before the hook runs,
  // and the box is closed after it, so messages sent from the hook arrive while this box is still
  // open.
  explicit BoxAnswerer(std::function<void(QMessageBox&)> onOpen = {}) : onOpen_(std::move(onOpen)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      // Counts visible boxes among the top-level widgets, since activeModalWidget returns just one
      // and would hide an overlap.
      int open = 0;
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible()) ++open;
      }
      mostOpen = std::max(mostOpen, open);
      captions.push_back(box->windowTitle());
      texts.push_back(box->text());
      if (onOpen_) onOpen_(*box);
      box->done(QMessageBox::Ok);
    });
    timer_.start(5);
  }

  // Filled together with texts, so the same index in both belongs to the same box.
  std::vector<QString> captions;
  std::vector<QString> texts;
  int mostOpen = 0;

 private:
  std::function<void(QMessageBox&)> onOpen_;
  // Declared last and so destroyed first, which ends the callbacks before the hook and the vectors
  // they use are gone.
  QTimer timer_;
};

TEST(ApplicationTest, OneMessageBoxAtATimeWithTheProgramsNameAndAFloodIsCut) {
  const MessagePresenter previous = SetMessagePresenter(nullptr);
  SetProgramName(QStringLiteral("Sorvo CD-Player"));
  SetApplicationTitle(QStringLiteral("1. Утренний свет - Sorvo CD-Player"));
  // Set on the first box, so that the later boxes do not each send another hundred messages.
  bool flooded = false;
  BoxAnswerer answerer([&](QMessageBox&) {
    // Messages arriving while the first box is open, as a flood of later starts would send.
    if (std::exchange(flooded, true)) return;
    for (int i = 0; i < 100; ++i) ShowErrorMessage(QString::number(i));
  });
  testing::internal::CaptureStderr();
  ShowErrorMessage(QStringLiteral("first"));
  const std::string notes = testing::internal::GetCapturedStderr();
  SetMessagePresenter(previous);

  EXPECT_EQ(1, answerer.mostOpen);
  // Guards the two indexed reads below.
  ASSERT_GE(answerer.texts.size(), 2u);
  EXPECT_EQ(QStringLiteral("first"), answerer.texts[0]);
  EXPECT_EQ(QStringLiteral("0"), answerer.texts[1]) << "the waiting ones follow in order";
  // 101 messages are sent, "first" and 0 to 99, so fewer than 100 boxes means at least two were
  // dropped.
  EXPECT_LT(answerer.texts.size(), 100u) << "a flood is cut, not shown box after box";
  EXPECT_NE(notes.find("99"), std::string::npos) << "dropped messages are noted";
  for (const QString& caption : answerer.captions) {
    EXPECT_EQ(QStringLiteral("Sorvo CD-Player"), caption);
  }
}

TEST(ApplicationTest, AnEndingProgramClosesTheOpenBoxAndShowsNoMore) {
  const MessagePresenter previous = SetMessagePresenter(nullptr);
  QTimer quit;
  quit.setSingleShot(true);
  // Runs while the box below is open. The order matters: one message is left waiting, then
  // suppression goes on, and only then is the box closed, so the waiting one finds no chance to
  // open.
  QObject::connect(&quit, &QTimer::timeout, [] {
    ShowErrorMessage(QStringLiteral("waiting"));
    SuppressMessageBoxes(true);
    CloseMessageBoxes();
  });
  quit.start(20);
  testing::internal::CaptureStderr();
  // Blocks until the timer closes the box about 20 ms later; no answerer is running here to do it.
  ShowErrorMessage(QStringLiteral("open when the program is asked to end"));
  EXPECT_FALSE(MessageBoxOpen());
  ShowErrorMessage(QStringLiteral("at the end"));  // returns at once
  const std::string notes = testing::internal::GetCapturedStderr();
  // Left on, suppression would keep boxes from opening in later tests.
  SuppressMessageBoxes(false);
  SetMessagePresenter(previous);
  EXPECT_NE(notes.find("at the end"), std::string::npos);
  EXPECT_EQ(notes.find("waiting"), std::string::npos) << "dropped with the box, not shown";
}

}  // namespace
