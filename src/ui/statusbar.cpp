#include "ui/statusbar.h"

namespace sorvo::ui {

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  setFixedHeight(19);
  struct PanelLayout {
    int width;
    Qt::Alignment alignment;
    const char* text;
  };
  const std::array<PanelLayout, kPanelCount> layout = {{
      {40, Qt::AlignCenter, "0/0"},
      {55, Qt::AlignCenter, "00:00"},
      {55, Qt::AlignCenter, "00:00"},
      {50, Qt::AlignLeft | Qt::AlignVCenter, ""},
  }};
  for (int i = 0; i < kPanelCount; ++i) {
    auto* panel = new QLabel(QString::fromUtf8(layout[i].text), this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(layout[i].alignment);
    // The state panel takes the rest of the bar, so a long drag text stays readable.
    if (i + 1 < kPanelCount) {
      panel->setFixedWidth(layout[i].width);
      addWidget(panel);
    } else {
      panel->setMinimumWidth(layout[i].width);
      addWidget(panel, 1);
    }
    panels_[i] = panel;
  }
}

QString TStatusBar::PanelText(int index) const {
  return index >= 0 && index < kPanelCount ? panels_[index]->text() : QString();
}

void TStatusBar::SetPanelText(int index, const QString& text) {
  if (index >= 0 && index < kPanelCount) panels_[index]->setText(text);
}

}  // namespace sorvo::ui
