// The main window's controls as each installed style draws them: the drive box shows the whole
// name of a drive and the tool bar holds it; the window keeps its own size where the style
// allows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <memory>

#include "ui/mainf_controls.h"

namespace sorvo::test {
namespace {

TEST(MainWindowLayoutTest, TheDriveBoxShowsAWholeDriveNameInEveryStyle) {
  const QString previous = QApplication::style()->name();
  for (const QString& name : QStyleFactory::keys()) {
    SCOPED_TRACE(name.toStdString());
    QApplication::setStyle(QStyleFactory::create(name));
    QMainWindow window;
    ui::MainFControls c;
    ui::BuildMainWindow(window, c);
    QComboBox& box = *c.cbxDrives;
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.rect = box.rect();
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, &box);
    // Where the widest name ends as the style draws it in a box with room to spare: the last
    // column that differs from the box's plain inside.
    QComboBox roomy;
    roomy.setFont(box.font());
    roomy.addItem(QStringLiteral("W:\\"));
    roomy.setFixedSize(400, box.height());
    const QImage drawn = roomy.grab().toImage();
    int end = 0;
    for (int x = 0; x < 250; ++x) {
      for (int y = 3; y < drawn.height() - 3; ++y) {
        if (drawn.pixel(x, y) != drawn.pixel(250, y)) end = x;
      }
    }
    EXPECT_LE(end, field.right()) << "the name is cut";
    EXPECT_GE(box.width(), 48);
    // The bar holds the whole box within the window.
    EXPECT_LE(box.mapTo(&window, QPoint(box.width(), 0)).x(), window.centralWidget()->width());
    if (box.width() == 48) {
      EXPECT_EQ(337, window.centralWidget()->width()) << "the window keeps its size";
    }
  }
  QApplication::setStyle(QStyleFactory::create(previous));
}

}  // namespace
}  // namespace sorvo::test
