#pragma once
// Typing any text into a widget as key presses, one character (a surrogate pair included) at a
// time: the test library's own key clicks take ASCII only.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace sorvo::test {

inline void TypeText(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, width);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
    QApplication::sendEvent(widget, &release);
    i += width;
  }
}

}  // namespace sorvo::test
