#include "platform/application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>

namespace sorvo::platform {
namespace {

QString& HelpFileStorage() {
  static QString path;
  return path;
}

void ShowMessageBox(MessageKind kind, const QString& text) {
  const QString caption = ApplicationTitle();
  if (kind == MessageKind::Error) {
    QMessageBox::critical(nullptr, caption, text);
  } else {
    // A plain message: no icon.
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.exec();
  }
}

MessagePresenter& Presenter() {
  static MessagePresenter presenter = ShowMessageBox;
  return presenter;
}

// Puts a top-level window's shown title (what task bars and window lists read) in step with
// the application title of the moment.
void ShowTitleOf(QWidget& widget) {
  if (!widget.isWindow()) return;
  if (QWindow* window = widget.windowHandle())
    window->setTitle(ShownWindowTitle(widget.windowTitle()));
}

// The toolkit adds the application title to a window's title only when that window's title is
// set; this filter sets it again whenever a window appears or its caption changes.
class TitleFollower : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::WindowTitleChange) {
      if (auto* widget = qobject_cast<QWidget*>(watched)) ShowTitleOf(*widget);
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
  const QString title = ApplicationTitle();
  if (caption.isEmpty()) return title;
  if (title.isEmpty() || caption.endsWith(title)) return caption;
  return caption + QStringLiteral(" \u2014 ") + title;
}

void SetApplicationTitle(const QString& title) {
  // The window's own caption stays as it is; every window shows the new title beside it at once.
  QGuiApplication::setApplicationDisplayName(title);
  FollowTitleInEveryWindow();
  for (QWidget* widget : QApplication::topLevelWidgets()) ShowTitleOf(*widget);
}

QString ApplicationTitle() {
  return QGuiApplication::applicationDisplayName();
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

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunCommand([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace sorvo::platform
