#include "ui/statusbar.h"

#include <QPaintEvent>

namespace sorvo::ui {

namespace {

constexpr int kGap = 2;
struct PanelLayout {
  int width;
  Qt::Alignment alignment;
  const char* text;
};
// Widths as the panels' right edges count them: each panel after the first gives the gap
// before it of its width.
constexpr std::array<PanelLayout, StatusBar::kPanelCount> kLayout = {{
    {40, Qt::AlignCenter, "0/0"},
    {55, Qt::AlignCenter, "00:00"},
    {55, Qt::AlignCenter, "00:00"},
    {50, Qt::AlignLeft | Qt::AlignVCenter, ""},
}};

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  setFixedHeight(19);
  // The panels are placed by hand: the bar's own layout spaces its items wider.
  for (int i = 0; i < kPanelCount; ++i) {
    auto* panel = new QLabel(QString::fromUtf8(kLayout[i].text), this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(kLayout[i].alignment);
    panel->setMargin(0);
    panel->setIndent(i + 1 < kPanelCount ? 0 : 2);
    panels_[i] = panel;
  }
}

void StatusBar::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  int x = 0;
  for (int i = 0; i < kPanelCount; ++i) {
    const int width = i + 1 < kPanelCount ? kLayout[i].width - (i > 0 ? kGap : 0)
                                          : std::max(kLayout[i].width, this->width() - x);
    panels_[i]->setGeometry(x, 0, width, height());
    x += width + kGap;
  }
}

void StatusBar::paintEvent(QPaintEvent*) {}

QString StatusBar::PanelText(int index) const {
  return index >= 0 && index < kPanelCount ? panels_[index]->text() : QString();
}

void StatusBar::SetPanelText(int index, const QString& text) {
  if (index >= 0 && index < kPanelCount) panels_[index]->setText(text);
}

QLabel* StatusBar::Panel(int index) const {
  return index >= 0 && index < kPanelCount ? panels_[index] : nullptr;
}

}  // namespace sorvo::ui
