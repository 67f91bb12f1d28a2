#pragma once
// The application object's services: its title (the text of the task-bar button), its help
// file, plain message boxes and the default error handler that reports a failed command and lets
// the program go on.
#include <QApplication>
#include <QIcon>
#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace sorvo::platform {

// The application title: the text of the task-bar button. The windows that stand for the program
// in the task bar show it after their own caption ("Проигрыватель компакт-дисков — 1. Song -
// Sorvo CD-Player"), and a change reaches them at once; dialogs, the help window and message
// boxes show their own captions alone.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();
// Makes this top-level window one that shows the application title after its caption.
void ShowApplicationTitleIn(QWidget& window);
// The title a top-level window with this caption shows: the caption, an em dash and the
// application title; the caption alone when it already ends in the application title.
QString ShownWindowTitle(const QString& caption);

void SetHelpFile(const QString& path);
QString HelpFile();

// The folder that holds the program's executable.
QString ExecutableFolder();

enum class MessageKind { Information, Error };

// The caption of the program's own message boxes: the program's name, whatever the title of
// the moment is. The application's name until it is set.
void SetProgramName(const QString& name);
QString ProgramName();
// The icon of the program's own message boxes, also of one shown before the application's
// windows have their icon (at start-up, before the main window appears).
void SetProgramIcon(const QIcon& icon);

// Shows a plain message box with an OK button. Tests install a presenter that records the
// message instead of opening a window; SetMessagePresenter returns the previous one.
// One box at a time: a message that comes while a box is open (from the box's event loop) is
// shown when it closes, and dropped with a note on standard error when too many already wait.
using MessagePresenter = std::function<void(MessageKind kind, const QString& text)>;
MessagePresenter SetMessagePresenter(MessagePresenter presenter);
void ShowMessage(const QString& text);
void ShowErrorMessage(const QString& text);

// Whether a message box is open now.
bool MessageBoxOpen();
// Closes the open message box, as its OK button would, and drops the messages waiting for it.
void CloseMessageBoxes();
// While suppressed (the program is ending), messages go to standard error instead of boxes.
void SuppressMessageBoxes(bool suppressed);

// The default error handler: shows an error that ended a command in an error message box.
void HandleException(const std::exception& error);

// Runs one command; an error that escapes it is shown by the default error handler and the
// program goes on.
template <typename Command>
void RunCommand(Command&& command) noexcept {
  try {
    std::forward<Command>(command)();
  } catch (const std::exception& error) {
    HandleException(error);
  } catch (...) {
    ShowErrorMessage(QStringLiteral("Неизвестная ошибка"));
  }
}

// The application object: an error thrown by any event handler reaches the default error
// handler instead of ending the program.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace sorvo::platform
