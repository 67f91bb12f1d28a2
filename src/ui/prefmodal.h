#pragma once
// How the program's dialogs are shown modally. Tests put a runner in place that answers a dialog
// in place of the user.
#include <QDialog>
#include <functional>

namespace sorvo::ui {

using ModalRunner = std::function<int(QDialog& dialog)>;

// Shows the dialog modally and gives its result (QDialog::Accepted or Rejected).
int ExecModal(QDialog& dialog);
// Replaces the runner; an empty one restores QDialog::exec. Returns the previous one.
ModalRunner SetModalRunner(ModalRunner runner);

}  // namespace sorvo::ui
