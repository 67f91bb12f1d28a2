#pragma once
// The go-to-position dialog ("Переход к позиции"): minutes and seconds within the current
// track. It holds nothing but its controls; the caller sets the range and the length label and
// performs the jump.
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace sorvo::ui {

class SpinEdit;

class TSeekF : public QDialog {
  Q_OBJECT

 public:
  explicit TSeekF(QWidget* parent = nullptr);

  QGroupBox* GroupBox1 = nullptr;
  SpinEdit* MinSE = nullptr;
  SpinEdit* SecSE = nullptr;
  QLabel* LenST = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
};

// The length label for a track of this many whole seconds: "Композиция 4:5 мин:сек".
QString SeekLengthText(int seconds);

}  // namespace sorvo::ui
