// The toolkit's own texts in the program's windows are Russian whatever the locale.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>

#include <memory>

#include "platform/toolkittexts.h"

namespace {

TEST(ToolkitTextsTest, KeyNamesMenusAndButtonsAreRussian) {
  sorvo::platform::UseRussianToolkitTexts();

  struct KeyCase {
    QKeySequence key;
    const char* shown;
  };
  for (const KeyCase& c : {KeyCase{QKeySequence(Qt::Key_Right), "Вправо"},
                           KeyCase{QKeySequence(Qt::Key_Left), "Влево"},
                           KeyCase{QKeySequence(Qt::CTRL | Qt::Key_Up), "Ctrl+Вверх"},
                           KeyCase{QKeySequence(Qt::Key_Space), "Пробел"}}) {
    EXPECT_EQ(QString::fromUtf8(c.shown), c.key.toString(QKeySequence::NativeText));
  }

  QLineEdit edit;
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList items;
  for (const QAction* action : menu->actions()) {
    // The text and, after a tab, the item's key.
    if (!action->isSeparator()) items << action->text().section(u'\t', 0, 0);
  }
  EXPECT_TRUE(items.contains(QStringLiteral("Выделить всё"))) << items.join(u'|').toStdString();
  EXPECT_TRUE(items.contains(QStringLiteral("В&ставить"))) << items.join(u'|').toStdString();

  QMessageBox box(QMessageBox::Question, QStringLiteral("Sorvo CD-Player"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(QStringLiteral("&Да"), box.button(QMessageBox::Yes)->text());
  EXPECT_EQ(QStringLiteral("&Нет"), box.button(QMessageBox::No)->text());
  EXPECT_EQ(QStringLiteral("Отмена"), box.button(QMessageBox::Cancel)->text());

  // Dates and sizes in the file chooser follow the interface, not the environment.
  EXPECT_EQ(QLocale::Russian, QLocale().language());
}

}  // namespace
