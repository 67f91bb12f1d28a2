#pragma once
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace sorvo::test {

// Counts the requests to lay out a widget or any widget it sits in: a label whose text changes
// every second must repaint alone, without laying out the window again.
class LayoutRequests : public QObject {
 public:
  explicit LayoutRequests(QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) widget->installEventFilter(this);
  }
  int Count() const { return count_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) ++count_;
    return false;
  }

 private:
  int count_ = 0;
};

}  // namespace sorvo::test
