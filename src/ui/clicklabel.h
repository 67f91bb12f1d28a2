#pragma once
// A label that reports clicks and double clicks, as the time and title labels need.
#include <QLabel>
#include <functional>

namespace sorvo::ui {

class ClickLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace sorvo::ui
