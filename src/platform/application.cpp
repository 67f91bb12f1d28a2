#include "platform/application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>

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
    QMessageBox::information(nullptr, caption, text);
  }
}

MessagePresenter& Presenter() {
  static MessagePresenter presenter = ShowMessageBox;
  return presenter;
}

}  // namespace

void SetApplicationTitle(const QString& title) {
  // The display name is what the task bar shows; the window's own caption stays as it is.
  QGuiApplication::setApplicationDisplayName(title);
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
