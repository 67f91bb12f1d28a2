#pragma once
// Context help of the preferences dialog: controls carry help context numbers; F1 on a control,
// or a click on it after the caption bar's "?", shows the context of that control or of the
// nearest enclosing control that has one.
#include <QPoint>
#include <QWidget>
#include <functional>

namespace sorvo::ui {

void SetHelpContext(QWidget* widget, int context);
// The widget's own help context, 0 when it has none.
int OwnHelpContext(const QWidget* widget);
// The help context of the widget or of the nearest enclosing widget that has one; 0 for none.
int HelpContextOf(const QWidget* widget);

// Shows a help context near a screen point; the program's help by default.
using ContextHelpShower = std::function<void(int context, const QPoint& at)>;

// Watches a window for F1 and for clicks in what's-this mode and shows the help context of the
// control concerned through `show`. Owned by the window.
void InstallContextHelp(QWidget* window, ContextHelpShower show);

}  // namespace sorvo::ui
