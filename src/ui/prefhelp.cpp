#include "ui/prefhelp.h"

#include <QApplication>
#include <QHelpEvent>
#include <QShortcut>
#include <QWhatsThis>
#include <utility>

namespace sorvo::ui {

namespace {

constexpr const char* kHelpContextProperty = "sorvoHelpContext";

// Sees the what's-this events of every widget of one window. Such an event goes first to the
// control under the click and then, while not accepted, to the controls around it; answering
// it at the first one with the nearest help context shows exactly one pop-up or none.
class WhatsThisWatcher : public QObject {
 public:
  WhatsThisWatcher(QWidget* window, ContextHelpShower show)
      : QObject(window), window_(window), show_(std::move(show)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::WhatsThis && event->type() != QEvent::QueryWhatsThis) {
      return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || (widget != window_ && !window_->isAncestorOf(widget))) return false;
    const int context = HelpContextOf(widget);
    if (event->type() == QEvent::QueryWhatsThis) {
      event->setAccepted(context != 0);
      return true;
    }
    // The mode ends with the click it answers, as the system's own does: the next click and the
    // next Esc reach the pop-up and the dialog again. Left before the text shows, as Qt's own
    // texts do.
    QWhatsThis::leaveWhatsThisMode();
    if (context != 0 && show_) show_(context, static_cast<QHelpEvent*>(event)->globalPos());
    // Answered here, also when there is nothing to show: no other text appears.
    event->accept();
    return true;
  }

 private:
  QWidget* window_;
  ContextHelpShower show_;
};

}  // namespace

void SetHelpContext(QWidget* widget, int context) {
  widget->setProperty(kHelpContextProperty, context);
}

int OwnHelpContext(const QWidget* widget) {
  return widget->property(kHelpContextProperty).toInt();
}

int HelpContextOf(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (const int context = OwnHelpContext(w); context != 0) return context;
    if (w->isWindow()) break;
  }
  return 0;
}

void InstallContextHelp(QWidget* window, ContextHelpShower show) {
  new WhatsThisWatcher(window, show);

  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
  f1->setContext(Qt::WindowShortcut);
  QObject::connect(f1, &QShortcut::activated, window, [window, show] {
    QWidget* focus = window->focusWidget();
    if (focus == nullptr) focus = window;
    const int context = HelpContextOf(focus);
    if (context != 0 && show) show(context, focus->mapToGlobal(focus->rect().center()));
  });

  // Where the window manager shows no "?" in the caption bar, Shift+F1 starts the same mode.
  auto* whatsThis = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), window);
  whatsThis->setContext(Qt::WindowShortcut);
  QObject::connect(whatsThis, &QShortcut::activated, window,
                   [] { QWhatsThis::enterWhatsThisMode(); });
}

}  // namespace sorvo::ui
