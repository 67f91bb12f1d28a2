#pragma once
// Answering a modal dialog that a command opens: the answer runs inside the dialog's own loop
// once it shows. A dialog still open after a while is cancelled with a failure, so that a broken
// answer fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

namespace sorvo::test {

class ModalAnswers {
 public:
  ModalAnswers() {
    watchdog_.setInterval(10000);
    QObject::connect(&watchdog_, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "a dialog was left open: " << dialog->windowTitle().toStdString();
        dialog->reject();
      }
    });
    watchdog_.start();
  }

  // Runs `answer` with the next modal dialog of type D to open; a failure if it is another kind.
  template <typename D>
  void Answer(std::function<void(D&)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)] {
      auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        ADD_FAILURE() << "the expected dialog is not open";
        return;
      }
      answer(*dialog);
    });
  }

 private:
  QTimer watchdog_;
};

}  // namespace sorvo::test
