#include "platform/application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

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
};

MessageBoxes& Boxes() {
  static MessageBoxes boxes;
  return boxes;
}

void Note(const QString& text, const char* why) {
  std::cerr << "sorvocdplayer: " << why << ": " << text.toStdString() << "\n";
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
    QMessageBox box(
        next.first == MessageKind::Error ? QMessageBox::Critical : QMessageBox::Information,
        ProgramName(), next.second, QMessageBox::Ok);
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

}  // namespace

void SetApplicationTitle(const QString& title) {
  // The display name is what the task bar shows; the window's own caption stays as it is.
  QGuiApplication::setApplicationDisplayName(title);
}

QString ApplicationTitle() {
  return QGuiApplication::applicationDisplayName();
}

void SetProgramName(const QString& name) {
  Boxes().programName = name;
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

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunCommand([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace sorvo::platform
