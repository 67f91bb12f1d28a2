#include "player/skippeddrives.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/application.h"

namespace sorvo::player {
namespace {

// The most entries listed, so that the box stays on the screen; the rest are counted.
constexpr std::size_t kMaxListed = 20;

// Waits for the window's first appearance: its Show event, when its native window exists, and
// then that window's first exposure.
class FirstExposure final : public QObject {
 public:
  explicit FirstExposure(QWidget& window) : QObject(&window), window_(&window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show && window_->windowHandle() != nullptr) {
      window_->removeEventFilter(this);
      window_->windowHandle()->installEventFilter(this);
    } else if (watched == window_->windowHandle() && event->type() == QEvent::Expose &&
               window_->windowHandle()->isExposed()) {
      watched->removeEventFilter(this);
      // After the window has drawn itself, from the event loop rather than from this event.
      QTimer::singleShot(0, window_, [] {
        const QString message =
            SkippedDrivesMessage(drives::DriveTable::Instance().SkippedEntries());
        if (!message.isEmpty()) platform::ShowErrorMessage(message);
      });
      deleteLater();
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
};

}  // namespace

QString SkippedDrivesMessage(const std::vector<drives::SkippedDriveEntry>& skipped) {
  if (skipped.empty()) return {};
  QString message = QStringLiteral("Эти дисководы из SORVOCDPLAYER_DRIVES пропущены:\n");
  for (std::size_t i = 0; i < skipped.size() && i < kMaxListed; ++i) {
    message += QStringLiteral("\n%1: %2")
                   .arg(QString::fromStdString(skipped[i].entry),
                        QString::fromStdString(skipped[i].reason));
  }
  if (skipped.size() > kMaxListed) {
    message += QStringLiteral("\n… и ещё %1").arg(skipped.size() - kMaxListed);
  }
  return message;
}

void TellSkippedDrivesOnceShown(QWidget& window) {
  // The table was read while the window was built: a start with nothing skipped watches nothing.
  if (drives::DriveTable::Instance().SkippedEntries().empty()) return;
  new FirstExposure(window);
}

}  // namespace sorvo::player
