#include "ui/timelabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <vector>

namespace sorvo::ui {

TimeLabel::TimeLabel(const QString& text, QWidget* parent) : ClickLabel(text, parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TimeLabel::SetBlank(bool blank) {
  if (blank == blank_) return;
  blank_ = blank;
  update();
}

void TimeLabel::ForgetOtherFonts() {
  if (font() == glyphsFont_) return;
  glyphs_.clear();
  kerning_.clear();
  glyphsFont_ = font();
}

qreal TimeLabel::KerningOf(QChar left, QChar right) {
  const std::pair key(left.unicode(), right.unicode());
  const auto found = kerning_.find(key);
  if (found != kerning_.end()) return found->second;
  QTextLayout layout(QString(left) + right, font());
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  return kerning_[key] =
             line.horizontalAdvance() - GlyphsOf(left).advance - GlyphsOf(right).advance;
}

const TimeLabel::Glyphs& TimeLabel::GlyphsOf(QChar character) {
  const auto found = glyphs_.find(character.unicode());
  if (found != glyphs_.end()) return found->second;
  QTextLayout layout(QString(character), font());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  return glyphs_[character.unicode()] = Glyphs{layout.glyphRuns(), line.horizontalAdvance()};
}

void TimeLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  painter.fillRect(rect(), option.palette.brush(backgroundRole()));
  const QString shown = text();
  if (blank_ || shown.isEmpty()) return;
  ForgetOtherFonts();
  std::vector<qreal> offsets;
  offsets.reserve(static_cast<std::size_t>(shown.size()));
  qreal lineWidth = 0;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    if (i > 0) lineWidth += KerningOf(shown.at(i - 1), shown.at(i));
    offsets.push_back(lineWidth);
    lineWidth += GlyphsOf(shown.at(i)).advance;
  }
  // Placed as a label places its text: the line centred within the contents.
  const QRectF contents = contentsRect();
  const QPointF origin(contents.x() + (contents.width() - lineWidth) / 2,
                       contents.y() + (contents.height() - QFontMetricsF(font()).height()) / 2);
  painter.setPen(option.palette.color(foregroundRole()));
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const QPointF at = origin + QPointF(offsets[static_cast<std::size_t>(i)], 0);
    for (const QGlyphRun& run : GlyphsOf(shown.at(i)).runs) painter.drawGlyphRun(at, run);
  }
}

}  // namespace sorvo::ui
