#pragma once
// The main window's status bar: four fixed panels of text, as the player shows its track
// counter, track length, disc length and state word.
#include <QLabel>
#include <QStatusBar>
#include <array>

namespace sorvo::ui {

class TStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int kPanelCount = 4;

  explicit TStatusBar(QWidget* parent = nullptr);

  QString PanelText(int index) const;
  void SetPanelText(int index, const QString& text);

 private:
  std::array<QLabel*, kPanelCount> panels_{};
};

}  // namespace sorvo::ui
