#include "platform/application.h"

#include "diag/diagnostics.h"
#include "platform/xatom.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <deque>
#include <iostream>

namespace sorvo::platform {
namespace {

QString& HelpFileStorage() {
  static QString path;
  return path;
}

// Messages that arrive while a box is open wait their turn, up to this many; more are dropped
// with a note, so that a flood of messages never piles up boxes or memory.
constexpr std::size_t kMaxWaitingMessages = 8;

struct MessageBoxes {
  QPointer<QMessageBox> open;  // never more than one
  std::deque<std::pair<MessageKind, QString>> waiting;
  bool suppressed = false;
  QString programName;
  QIcon programIcon;
};

MessageBoxes& Boxes() {
  static MessageBoxes boxes;
  return boxes;
}

void Note(const QString& text, const char* why) {
  diag::Report(diag::Severity::Warning, diag::Layer::Platform,
               std::string(why) + ": " + text.toStdString());
}

void ShowMessageBox(MessageKind kind, const QString& text) {
  MessageBoxes& boxes = Boxes();
  if (boxes.suppressed) {
    Note(text, "message not shown, the program is ending");
    return;
  }
  // A message that comes while a box is open (its own event loop runs) waits for it.
  if (boxes.open) {
    if (boxes.waiting.size() < kMaxWaitingMessages) {
      boxes.waiting.emplace_back(kind, text);
    } else {
      Note(text, "message dropped, too many messages at once");
    }
    return;
  }
  std::pair<MessageKind, QString> next{kind, text};
  while (true) {
    // A plain message shows no icon; an error shows the error sign.
    QMessageBox box(next.first == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    ProgramName(), next.second, QMessageBox::Ok);
    if (!boxes.programIcon.isNull()) box.setWindowIcon(boxes.programIcon);
    boxes.open = &box;
    box.exec();
    boxes.open = nullptr;
    if (boxes.waiting.empty() || boxes.suppressed) return;
    next = std::move(boxes.waiting.front());
    boxes.waiting.pop_front();
  }
}

MessagePresenter& Presenter() {
  static MessagePresenter presenter = ShowMessageBox;
  return presenter;
}

// Windows that stand for the program in the task bar: they show the application title after
// their caption. Every other window (dialogs, help, message boxes) shows its caption alone.
constexpr char kCarriesTitleProperty[] = "sorvoCarriesApplicationTitle";

QString& TitleStorage() {
  static QString title;
  return title;
}

bool CarriesTitle(const QWidget& widget) {
  return widget.isWindow() && widget.property(kCarriesTitleProperty).toBool();
}

// Qt's own title bar under Wayland, drawn where the compositor draws none, centres the title
// over the whole bar and cuts one that is too long at both ends, its start too. There the title
// ends in an ellipsis instead, at the width that shows whole between the bar's icon and buttons.
bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

QString FittedToOwnTitleBar(const QWindow& window, const QString& title) {
  if (!OnWayland()) return title;
  // That bar's frame, its title's pixel size and what its icon and buttons take at either end.
  const QMargins ownBarFrame(3, 30, 3, 3);
  constexpr int kOwnBarTitlePixels = 14;
  constexpr int kOwnBarLeftPart = 35;
  constexpr int kOwnBarRightPart = 77;
  const QMargins frame = window.frameMargins();
  if (frame != ownBarFrame) return title;
  const int barWidth = window.width() + frame.left() + frame.right();
  const int room = barWidth - 2 * std::max(kOwnBarLeftPart, kOwnBarRightPart);
  QFont font = QGuiApplication::font();
  font.setPixelSize(kOwnBarTitlePixels);
  return QFontMetrics(font).elidedText(title, Qt::ElideRight, std::max(room, 0));
}

// Puts a title-carrying window's shown title (what task bars and window lists read) in step
// with the application title of the moment.
void ShowTitleOf(QWidget& widget) {
  if (!CarriesTitle(widget)) return;
  if (QWindow* window = widget.windowHandle())
    window->setTitle(FittedToOwnTitleBar(*window, ShownWindowTitle(widget.windowTitle())));
}

// The toolkit sets a window's shown title to its caption whenever the window appears or its
// caption changes; this filter adds the application title again afterwards.
class TitleFollower : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::WindowTitleChange) {
      if (auto* widget = qobject_cast<QWidget*>(watched)) ShowTitleOf(*widget);
    }
    // Under Wayland the frame of the toolkit's own title bar is known only once the window is
    // exposed; the title is fitted to it then.
    if (type == QEvent::Expose && OnWayland()) {
      if (auto* window = qobject_cast<QWindow*>(watched)) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          if (widget->windowHandle() == window) ShowTitleOf(*widget);
        }
      }
    }
    return false;
  }
};

void FollowTitleInEveryWindow() {
  static QObject* follower = nullptr;
  if (follower != nullptr || QCoreApplication::instance() == nullptr) return;
  follower = new TitleFollower(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(follower);
}

}  // namespace

QString ShownWindowTitle(const QString& caption) {
  const QString& title = TitleStorage();
  if (caption.isEmpty()) return title;
  if (title.isEmpty() || caption.endsWith(title)) return caption;
  return caption + QStringLiteral(" \u2014 ") + title;
}

void ShowApplicationTitleIn(QWidget& window) {
  window.setProperty(kCarriesTitleProperty, true);
  FollowTitleInEveryWindow();
  ShowTitleOf(window);
}

void SetApplicationTitle(const QString& title) {
  // Kept apart from the toolkit's application display name, which the toolkit would add to the
  // caption of every window, dialogs included. The captions themselves stay as they are.
  TitleStorage() = title;
  for (QWidget* widget : QApplication::topLevelWidgets()) ShowTitleOf(*widget);
}

QString ApplicationTitle() {
  return TitleStorage();
}

void SetProgramName(const QString& name) {
  Boxes().programName = name;
}

void SetProgramIcon(const QIcon& icon) {
  Boxes().programIcon = icon;
}

QString ProgramName() {
  const QString& name = Boxes().programName;
  return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

bool MessageBoxOpen() {
  return !Boxes().open.isNull();
}

void CloseMessageBoxes() {
  MessageBoxes& boxes = Boxes();
  boxes.waiting.clear();
  if (boxes.open) boxes.open->done(QMessageBox::Ok);
}

void SuppressMessageBoxes(bool suppressed) {
  Boxes().suppressed = suppressed;
}

void SetHelpFile(const QString& path) {
  HelpFileStorage() = path;
}
QString HelpFile() {
  return HelpFileStorage();
}

QString ExecutableFolder() {
  return QCoreApplication::applicationDirPath();
}

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
  return std::exchange(Presenter(), presenter ? std::move(presenter) : ShowMessageBox);
}

void ShowMessage(const QString& text) {
  Presenter()(MessageKind::Information, text);
}
void ShowErrorMessage(const QString& text) {
  Presenter()(MessageKind::Error, text);
}

void HandleException(const std::exception& error) {
  ShowErrorMessage(QString::fromUtf8(error.what()));
}

namespace {

// A window manager's close request (WM_DELETE_WINDOW) to a window that a message box blocks
// never reaches the window: the toolkit drops it. Such a request closes the box, as its OK
// button would, and then the window, once the command that showed the box has ended.
class CloseRequestFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
    if (type != "xcb_generic_event_t" || !MessageBoxOpen()) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (request->format != 32 || request->data.data32[0] != DeleteWindowAtom()) return false;
    const QWidget* box = QApplication::activeModalWidget();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      const QWindow* window = widget->windowHandle();
      if (widget == box || window == nullptr || window->handle() == nullptr ||
          window->winId() != request->window) {
        continue;
      }
      CloseMessageBoxes();
      QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
      return true;
    }
    return false;
  }

 private:
  static xcb_atom_t DeleteWindowAtom() {
    static const xcb_atom_t atom = [] {
      const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
      if (x11 == nullptr) return xcb_atom_t{XCB_ATOM_NONE};
      return InternAtom(x11->connection(), "WM_DELETE_WINDOW", true);
    }();
    return atom;
  }
};

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  static CloseRequestFilter closeRequests;
  installNativeEventFilter(&closeRequests);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunCommand([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace sorvo::platform
