#pragma once
// The main window's status bar: four panels of text, as the player shows its track counter,
// track length, disc length and state word. The panels end at x 40, 95 and 150 and stand 2
// pixels apart; the state panel takes the rest of the bar.
#include <QLabel>
#include <QStatusBar>
#include <array>

namespace sorvo::ui {

class StatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int kPanelCount = 4;

  explicit StatusBar(QWidget* parent = nullptr);

  QString PanelText(int index) const;
  void SetPanelText(int index, const QString& text);
  // The panel's label, for its place and look.
  QLabel* Panel(int index) const;

 protected:
  // The panels draw their own frames; the bar draws no frame around them.
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::array<QLabel*, kPanelCount> panels_{};
};

}  // namespace sorvo::ui
