#pragma once
// The now-playing format dialog: the four line formats of the now-playing file, edited in place.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace sorvo::ui {

// The four formats it edits, in the order of the dialog's edits.
struct NpFormatFields {
  QString* WhilePlaying = nullptr;
  QString* WhenPaused = nullptr;
  QString* WhenStopped = nullptr;
  QString* OnExit = nullptr;
};

class TNpFormatF : public QDialog {
  Q_OBJECT

 public:
  TNpFormatF(NpFormatFields fields, QWidget* parent = nullptr);

  QLineEdit* PlayED;
  QLineEdit* PauseED;
  QLineEdit* StopED;
  QLineEdit* ExitED;
  QPushButton* Button1;  // "OK"
  QPushButton* Button2;  // "Отмена"

  // Fills the edits from the formats in force.
  void FormCreate();
  // Copies the edits back as typed and closes with OK.
  void Button1Click();

 private:
  NpFormatFields fields_;
};

}  // namespace sorvo::ui
