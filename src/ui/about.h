#pragma once
// The about box "О программе": the product picture, the program's name, a note and "Закрыть".
#include <QDialog>
#include <QLabel>
#include <QToolButton>

namespace sorvo::ui {

class TAboutF : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutF(QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* TitleL;
  QLabel* NoteL;
  QToolButton* SpeedButton1;  // "Закрыть"

  void SpeedButton1Click();

  // The note under the title.
  static QString NoteText();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

}  // namespace sorvo::ui
