#include "ui/timelabel.h"

#include <QPainter>
#include <QTextLayout>
#include <string_view>
#include <vector>

namespace sorvo::ui {

namespace {

// Every character a clock shows, elapsed or left.
constexpr std::u16string_view kClockCharacters = u"0123456789:-";

}  // namespace

TimeLabel::TimeLabel(const QString& text, QWidget* parent) : ClickLabel(text, parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TimeLabel::SetBlank(bool blank) {
  if (blank == blank_) return;
  blank_ = blank;
  update();
}

void TimeLabel::ForgetOtherFonts() {
  if (lineHeight_ > 0 && font() == glyphsFont_) return;
  glyphs_.clear();
  kerning_.clear();
  clockKerningKnown_ = false;
  glyphsFont_ = font();
  lineHeight_ = QFontMetricsF(glyphsFont_).height();
}

void TimeLabel::LearnClockKerning() {
  clockKerningKnown_ = true;
  // Each pair of the clock's characters once side by side: "000102...0-1011...--".
  QString text;
  text.reserve(static_cast<qsizetype>(2 * kClockCharacters.size() * kClockCharacters.size()));
  for (const char16_t left : kClockCharacters) {
    for (const char16_t right : kClockCharacters) text.append(QChar(left)).append(QChar(right));
  }
  QTextLayout layout(text, font());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  // Where each character starts within the text. With one glyph for each character, as digits
  // have, the glyphs' positions tell it in one pass; else each is asked of the line.
  std::vector<qreal> starts;
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.size() == 1 && runs.front().positions().size() == text.size()) {
    for (const QPointF& at : runs.front().positions()) starts.push_back(at.x());
  } else {
    for (qsizetype i = 0; i < text.size(); ++i) {
      starts.push_back(line.cursorToX(static_cast<int>(i)));
    }
  }
  // A character's own advance within the text, less its advance alone, is what the next one
  // moves it by: the same figure a layout of the pair alone gives.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    const auto at = static_cast<std::size_t>(i);
    kerning_[{text.at(i).unicode(), text.at(i + 1).unicode()}] =
        starts[at + 1] - starts[at] - GlyphsOf(text.at(i)).advance;
  }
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
  // The widget's palette is already set to the colour group of its state, as a label draws it.
  const QPalette& colours = palette();
  painter.fillRect(rect(), colours.brush(backgroundRole()));
  const QString shown = text();
  if (blank_ || shown.isEmpty()) return;
  ForgetOtherFonts();
  if (!clockKerningKnown_) LearnClockKerning();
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
                       contents.y() + (contents.height() - lineHeight_) / 2);
  painter.setPen(colours.color(foregroundRole()));
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const QPointF at = origin + QPointF(offsets[static_cast<std::size_t>(i)], 0);
    for (const QGlyphRun& run : GlyphsOf(shown.at(i)).runs) painter.drawGlyphRun(at, run);
  }
}

}  // namespace sorvo::ui
