#pragma once
// A help context's text in a small pop-up beside the control; any click or key closes it.
#include <QFrame>
#include <QPoint>
#include <QString>

class QLabel;

namespace sorvo::help {

class HelpPopupWindow : public QFrame {
  Q_OBJECT

 public:
  HelpPopupWindow(const QString& html, QWidget* owner = nullptr);
  // Shows the pop-up with its top left corner at `at`, moved as needed to stay on the screen.
  void ShowNear(const QPoint& at);
  QString Text() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QLabel* label_;
};

}  // namespace sorvo::help
