#include "ui/prefmodal.h"

#include <utility>

namespace sorvo::ui {

namespace {

ModalRunner& Runner() {
  static ModalRunner runner;
  return runner;
}

}  // namespace

int ExecModal(QDialog& dialog) {
  // A copy: the runner may put another one in place while it runs.
  const ModalRunner runner = Runner();
  if (runner) return runner(dialog);
  return dialog.exec();
}

ModalRunner SetModalRunner(ModalRunner runner) {
  return std::exchange(Runner(), std::move(runner));
}

}  // namespace sorvo::ui
