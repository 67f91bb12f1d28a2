#include "ui/titlelabel.h"

#include <QPainter>
#include <QStringView>

namespace sorvo::ui {

namespace {

// Whether each turn of the text shows the same glyphs as the text itself, only moved: true
// unless a character is drawn right to left, joins the one before it or is half of a pair.
bool TurnsKeepTheirGlyphs(const QString& text) {
  for (const QChar c : text) {
    if (c.isMark() || c.isSurrogate()) return false;
    switch (c.direction()) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirRLI:
      case QChar::DirAN:
        return false;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

qsizetype TitleLabel::TurnOf(const QString& shown) const {
  const qsizetype length = laidOut_.size();
  if (font() != layoutFont_ || length == 0 || shown.size() != length) return -1;
  const QStringView twice(layout_.text());
  for (const qsizetype turn : {turn_, (turn_ + 1) % length}) {
    if (twice.mid(turn, length) == shown) return turn;
  }
  return -1;
}

void TitleLabel::LayOut(const QString& text) {
  laidOut_ = text;
  layoutFont_ = font();
  turn_ = 0;
  layout_.setText(text + text);
  layout_.setFont(layoutFont_);
  layout_.setCacheEnabled(true);
  layout_.beginLayout();
  layout_.createLine();
  layout_.endLayout();
}

void TitleLabel::paintEvent(QPaintEvent* event) {
  const QString shown = text();
  if (shown.isEmpty() || !TurnsKeepTheirGlyphs(shown)) {
    ClickLabel::paintEvent(event);
    return;
  }
  qsizetype turn = TurnOf(shown);
  if (turn < 0) {
    LayOut(shown);
    turn = 0;
  }
  turn_ = turn;
  const QTextLine line = layout_.lineAt(0);
  const QRectF contents = contentsRect();
  // Only a text wider than the label hides its second copy past the right edge at every turn.
  if (line.cursorToX(static_cast<int>(laidOut_.size())) < contents.width()) {
    ClickLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setClipRect(contentsRect(), Qt::IntersectClip);
  painter.setPen(palette().color(foregroundRole()));
  const qreal top = contents.y() + (contents.height() - line.height()) / 2;
  line.draw(&painter, QPointF(contents.x() - line.cursorToX(static_cast<int>(turn)), top));
}

}  // namespace sorvo::ui
