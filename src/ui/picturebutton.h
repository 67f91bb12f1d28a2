#pragma once
// A push button with a picture before its text, the two centred together with a gap of
// kPictureGap pixels between them. Qt's own buttons leave half the gap their size hint allows
// for, so the picture touches the first letter.
#include <QPushButton>

namespace sorvo::ui {

class PictureButton : public QPushButton {
  Q_OBJECT

 public:
  static constexpr int kPictureGap = 4;

  PictureButton(const QIcon& picture, const QString& text, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace sorvo::ui
