#include "ui/normalstate.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QWindow>

namespace sorvo::ui {
namespace {

class NormalStateKeeper : public QObject {
 public:
  explicit NormalStateKeeper(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
    Watch();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The native window exists from the first showing on, and anew after it was recreated.
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) Watch();
    return false;
  }

 private:
  void Watch() {
    QWindow* handle = window_.windowHandle();
    if (handle == nullptr || handle == watched_) return;
    watched_ = handle;
    connect(handle, &QWindow::windowStateChanged, this, &NormalStateKeeper::StateChanged);
  }

  void StateChanged(Qt::WindowState) {
    // The normal state asked for below is reported at once, before the desktop answers.
    if (asking_) return;
    const bool large =
        (watched_->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
    if (large && !released_) {
      // First the request: the desktop's answer gives the large size, and the surface must take
      // it before the window can ask to be normal again.
      released_ = true;
      if (QLayout* layout = window_.layout()) {
        constraint_ = layout->sizeConstraint();
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
      }
      window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (large) {
      // The desktop's answer: now the window is maximised and may ask to be normal.
      asking_ = true;
      watched_->setWindowStates(watched_->windowStates() &
                                ~(Qt::WindowMaximized | Qt::WindowFullScreen));
      asking_ = false;
    } else if (released_) {
      // Normal again (or the desktop refused): the fixed size as before.
      released_ = false;
      if (QLayout* layout = window_.layout()) {
        layout->setSizeConstraint(constraint_);
        layout->activate();
      }
      window_.adjustSize();
    }
  }

  QWidget& window_;
  QPointer<QWindow> watched_;
  QLayout::SizeConstraint constraint_ = QLayout::SetFixedSize;
  bool released_ = false;
  bool asking_ = false;
};

}  // namespace

void KeepInNormalState(QWidget& window) {
  new NormalStateKeeper(window);
}

}  // namespace sorvo::ui
