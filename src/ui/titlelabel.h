#pragma once
// The main window's title line. While a title too wide for it scrolls, its text turns round by
// a character at each step (the first character moved to the end), three times a second. A
// plain label would lay the turned text out anew at every step; this one lays a text out once
// and draws each turn of it from that layout moved left, as a plain label draws it: left, centred
// in height, clipped to the contents. A text that is not the next turn of the last one is laid
// out afresh; one that fits, or one with right-to-left or combining characters, whose turns do
// not keep their glyphs, is drawn as a plain label draws it. Only the glyphs that reach into the
// label are drawn, and the label paints its background itself rather than having the panel
// behind it painted again.
#include <QFont>
#include <QTextLayout>

#include "ui/clicklabel.h"

namespace sorvo::ui {

class TitleLabel : public ClickLabel {
  Q_OBJECT

 public:
  explicit TitleLabel(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The characters the text shown has turned by against the layout, or -1 when it is no turn
  // of it (the last turn seen, or the one after it).
  qsizetype TurnOf(const QString& shown) const;
  void LayOut(const QString& text);

  // The text twice over, so that each turn of it is a stretch of the one line.
  QTextLayout layout_;
  QString laidOut_;
  QFont layoutFont_;
  qsizetype turn_ = 0;
};

}  // namespace sorvo::ui
