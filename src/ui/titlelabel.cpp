#include "ui/titlelabel.h"

#include <algorithm>

#include <QGlyphRun>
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

TitleLabel::TitleLabel(QWidget* parent) : ClickLabel(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

qsizetype TitleLabel::TurnOf(const QString& shown, qreal width) const {
  const qsizetype length = laidOut_.size();
  if (font() != layoutFont_ || width != layoutWidth_ || length == 0 || shown.size() != length) {
    return -1;
  }
  if (shown == laidOut_) return 0;
  // A text that fits is laid out once only: it never turns.
  if (layout_.text().size() == length) return -1;
  const QStringView twice(layout_.text());
  for (const qsizetype turn : {turn_, (turn_ + 1) % length}) {
    if (twice.mid(turn, length) == shown) return turn;
  }
  return -1;
}

void TitleLabel::LayOut(const QString& text, qreal width) {
  const auto layOut = [this](const QString& line) {
    layout_.setText(line);
    layout_.setFont(layoutFont_);
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    layout_.createLine();
    layout_.endLayout();
  };
  laidOut_ = text;
  layoutFont_ = font();
  layoutWidth_ = width;
  turn_ = 0;
  drawnPlainly_ = !TurnsKeepTheirGlyphs(text);
  if (drawnPlainly_) {
    layout_.setText(QString());
    return;
  }
  layOut(text);
  // Only a text wider than the label is scrolled, and each of its turns is a stretch of the
  // text twice over; the second copy stays past the right edge at every turn.
  if (layout_.lineAt(0).cursorToX(static_cast<int>(text.size())) >= width) layOut(text + text);
}

void TitleLabel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Opaque: the panel around the label is not painted again at each step. What shows through a
  // plain label there is the window's background.
  painter.save();
  painter.setBrushOrigin(-mapTo(window(), QPoint()));
  painter.fillRect(rect(), window()->palette().brush(window()->backgroundRole()));
  painter.restore();
  const QString shown = text();
  if (shown.isEmpty()) return;
  const QRectF contents = contentsRect();
  qsizetype turn = TurnOf(shown, contents.width());
  if (turn < 0) {
    LayOut(shown, contents.width());
    turn = 0;
  }
  turn_ = turn;
  if (drawnPlainly_) {
    painter.end();
    ClickLabel::paintEvent(event);
    return;
  }
  const QTextLine line = layout_.lineAt(0);
  // The glyphs of the characters that reach into the label, the one cut at its edge included.
  const qreal left = line.cursorToX(static_cast<int>(turn));
  const qsizetype last = turn + laidOut_.size();
  qsizetype end = turn + 1;
  while (end < last && line.cursorToX(static_cast<int>(end)) - left < contents.width()) ++end;
  painter.setClipRect(contents, Qt::IntersectClip);
  painter.setPen(palette().color(foregroundRole()));
  const QPointF origin(contents.x() - left, contents.y() + (contents.height() - line.height()) / 2);
  const int count = static_cast<int>(std::min(end + 1, last) - turn);
  for (const QGlyphRun& run : line.glyphRuns(static_cast<int>(turn), count)) {
    painter.drawGlyphRun(origin, run);
  }
}

}  // namespace sorvo::ui
