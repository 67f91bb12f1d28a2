#pragma once
// The main window's time: a label that changes every second while a disc plays. It paints its
// whole rectangle itself (the panel behind it is not painted again) and draws its text from the
// laid-out glyphs of each character, kept once per font, instead of laying the whole text out
// anew at every change; the kerning of every pair of the clock's characters is learnt from one
// layout the first time the font draws, so that a running clock lays nothing out at all. During
// a pause it blinks by showing its background alone instead of being hidden, which would repaint
// the panel and the window around it. The text is centred.
#include <QGlyphRun>
#include <QList>
#include <map>
#include <utility>

#include "ui/clicklabel.h"

namespace sorvo::ui {

class TimeLabel : public ClickLabel {
  Q_OBJECT

 public:
  explicit TimeLabel(const QString& text, QWidget* parent = nullptr);

  // Blank, the label shows no text and keeps its place.
  void SetBlank(bool blank);
  bool IsBlank() const { return blank_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // One character laid out alone: its glyphs and how far it advances.
  struct Glyphs {
    QList<QGlyphRun> runs;
    qreal advance = 0;
  };
  const Glyphs& GlyphsOf(QChar character);
  // What a pair of characters set together moves apart or together beyond their own advances
  // (the font's kerning, "11" for one), laid out once per pair.
  qreal KerningOf(QChar left, QChar right);
  // The kerning of every pair of the characters a clock shows, from one layout of a text in
  // which each pair stands side by side.
  void LearnClockKerning();
  void ForgetOtherFonts();

  bool blank_ = false;
  std::map<char16_t, Glyphs> glyphs_;
  std::map<std::pair<char16_t, char16_t>, qreal> kerning_;
  QFont glyphsFont_;
  bool clockKerningKnown_ = false;
  qreal lineHeight_ = 0;
};

}  // namespace sorvo::ui
