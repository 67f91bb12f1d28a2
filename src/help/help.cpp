// The help requests read the help file anew each time, so a file replaced while the program
// runs is shown as it is now; a file that cannot be shown is reported instead of a window.
#include "help/help.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <algorithm>

#include "help/helpfile.h"
#include "help/helppopup.h"
#include "help/helpwindow.h"
#include "platform/application.h"

namespace sorvo::help {
namespace {

QPointer<HelpTopicsWindow>& TopicsWindow() {
  static QPointer<HelpTopicsWindow> window;
  return window;
}

QPointer<HelpPopupWindow>& Popup() {
  static QPointer<HelpPopupWindow> popup;
  return popup;
}

QString ShownHelpFile() {
  return QDir::toNativeSeparators(platform::HelpFile());
}

std::optional<HelpDocument> ReadHelp() {
  std::variant<HelpDocument, QString> loaded = LoadHelpFile(platform::HelpFile());
  if (const QString* failure = std::get_if<QString>(&loaded)) {
    platform::ShowErrorMessage(*failure);
    return std::nullopt;
  }
  return std::get<HelpDocument>(std::move(loaded));
}

// Where the desktop first places a window partly past the screen's free area, although it fits
// there (a placement under the mouse, or beside the main window), the window moves in, once.
class KeepOnScreen : public QObject {
 public:
  explicit KeepOnScreen(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Move || !window_.isVisible()) return false;
    // The desktop's placement comes with its frame; a move before it is the toolkit's own.
    const QRect frame = window_.frameGeometry();
    if (frame == window_.geometry()) return false;
    const QScreen* screen = window_.screen();
    if (screen != nullptr) {
      const QRect free = screen->availableGeometry();
      if (frame.width() <= free.width() && frame.height() <= free.height() &&
          !free.contains(frame)) {
        const QPoint inside(std::clamp(frame.x(), free.left(), free.right() + 1 - frame.width()),
                            std::clamp(frame.y(), free.top(), free.bottom() + 1 - frame.height()));
        window_.move(inside);
      }
    }
    deleteLater();
    return false;
  }

 private:
  QWidget& window_;
};

// A new window takes its usual size where the screen has room for it, and no more than the
// screen's free area otherwise (a small screen, or every size doubled by the desktop), with room
// left for the title bar and borders that the desktop adds: its buttons stay on the screen.
void FitToScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QSize frameAllowance(2 * 8, 8 + 40);
  const QRect free = screen->availableGeometry();
  const QSize room = (free.size() - frameAllowance).expandedTo(window.minimumSizeHint());
  window.resize(window.size().boundedTo(room));
  new KeepOnScreen(window);
}

// A window opened while a modal dialog runs belongs to that dialog, or the dialog would keep
// the user from it.
void OpenTopicsWindow(HelpDocument document, int topic) {
  QWidget* const owner = QApplication::activeModalWidget();
  QPointer<HelpTopicsWindow>& window = TopicsWindow();
  if (window && window->parentWidget() != owner) {
    window->close();
    delete window;
  }
  if (!window) {
    window = new HelpTopicsWindow(owner);
    FitToScreen(*window);
  }
  window->SetDocument(std::move(document));
  window->ShowTopic(topic);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

void ShowHelpContents() {
  std::optional<HelpDocument> document = ReadHelp();
  if (!document) return;
  const int contents = document->ContentsTopic().number;
  OpenTopicsWindow(std::move(*document), contents);
}

void ShowHelpTopic(int topic) {
  std::optional<HelpDocument> document = ReadHelp();
  if (!document) return;
  if (!document->FindTopic(topic)) {
    platform::ShowErrorMessage(
        QStringLiteral("В файле справки «%1» нет раздела %2. Возможно, файл от другой версии "
                       "программы.")
            .arg(ShownHelpFile())
            .arg(topic));
    return;
  }
  OpenTopicsWindow(std::move(*document), topic);
}

void ShowHelpContext(int context, const QPoint& at) {
  std::optional<HelpDocument> document = ReadHelp();
  if (!document) return;
  const HelpPopup* popup = document->FindPopup(context);
  if (!popup) {
    platform::ShowErrorMessage(
        QStringLiteral("В файле справки «%1» нет подсказки для элемента с номером "
                       "справки %2. Возможно, файл от другой версии программы.")
            .arg(ShownHelpFile())
            .arg(context));
    return;
  }
  if (QPointer<HelpPopupWindow>& previous = Popup()) previous->close();
  Popup() = new HelpPopupWindow(popup->html, QApplication::activeModalWidget());
  Popup()->ShowNear(at);
}

}  // namespace sorvo::help
