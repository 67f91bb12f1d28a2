#pragma once
// The main window's title line. While a title too wide for it scrolls, its text turns round by
// a character at each step (the first character moved to the end), three times a second. A
// plain label would lay the text out anew at every paint; this one lays a text out once and
// draws it, and each turn of it, from that layout (moved left for a turn), as a plain label
// draws it: left, centred in height, clipped to the contents. A text that is not the last one
// or its next turn is laid out afresh; one with right-to-left or combining characters, whose
// turns do not keep their glyphs, is drawn as a plain label draws it. Only the glyphs that reach
// into the label are drawn, and the label paints its background itself rather than having the
// panel behind it painted again.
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
  qsizetype TurnOf(const QString& shown, qreal width) const;
  // Lays the text out for a label this wide: twice over when it is wider.
  void LayOut(const QString& text, qreal width);

  // The text, twice over when it scrolls, so that each turn of it is a stretch of the one line.
  QTextLayout layout_;
  QString laidOut_;
  QFont layoutFont_;
  qreal layoutWidth_ = 0;
  qsizetype turn_ = 0;
  // Whether the text is drawn as a plain label draws it, its turns not keeping their glyphs.
  bool drawnPlainly_ = false;
};

}  // namespace sorvo::ui
