// The now-playing format dialog and the about box.
#include <gtest/gtest.h>

#include <QTest>

#include "ui/about.h"
#include "ui/npformat.h"

namespace sorvo::ui {
namespace {

// Tests two dialogs that differ in what they give back. The format dialog receives pointers to
// four strings, shows their values and writes to them only when confirmed, so each test creates a
// Formats before its dialog and compares the strings afterwards. The about box has no data to
// return, and its test covers its look and the one way to close it.
struct Formats {
  QString playing = QStringLiteral(" np: %1");
  QString paused = QStringLiteral(" np: %1 [пауза]");
  QString stopped = QStringLiteral(" np: %1 [остановлено]");
  QString exit = QStringLiteral(" np: тишина");
  // The pointers lead into this object, which must stay in place while a dialog uses them. Their
  // order has to match the fields of NpFormatFields.
  NpFormatFields Fields() { return {&playing, &paused, &stopped, &exit}; }
};

TEST(NpFormatDialog, ShowsTheFormatsAndCopiesThemAsTypedOnOk) {
  Formats formats;
  TNpFormatF dialog(formats.Fields());
  EXPECT_EQ(QStringLiteral("Формат строки воспроизведения"), dialog.windowTitle());
  EXPECT_EQ(QSize(309, 344), dialog.size());
  EXPECT_EQ(QStringLiteral(" np: %1 [пауза]"), dialog.PauseED->text());
  EXPECT_EQ(QStringLiteral(" np: тишина"), dialog.ExitED->text());

  // Nothing is trimmed, refilled or rejected: a trailing space, an empty text and a text without
  // %1 all pass, and the untouched fourth box writes back its old value.
  dialog.PlayED->setText(QStringLiteral("играет %1 "));
  dialog.PauseED->clear();
  dialog.StopED->setText(QStringLiteral("без заполнителя"));
  dialog.Button1Click();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  EXPECT_EQ(QStringLiteral("играет %1 "), formats.playing);
  EXPECT_EQ(QString(), formats.paused);
  EXPECT_EQ(QStringLiteral("без заполнителя"), formats.stopped);
  EXPECT_EQ(QStringLiteral(" np: тишина"), formats.exit);
}

TEST(NpFormatDialog, EscAndCancelCopyNothing) {
  for (const bool byEsc : {true, false}) {
    Formats formats;
    TNpFormatF dialog(formats.Fields());
    dialog.show();
    // All four boxes change, so a single one copied on cancel would be caught.
    for (QLineEdit* edit : {dialog.PlayED, dialog.PauseED, dialog.StopED, dialog.ExitED}) {
      edit->setText(QStringLiteral("x"));
    }
    if (byEsc) {
      QTest::keyClick(dialog.PlayED, Qt::Key_Escape);
    } else {
      QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    }
    EXPECT_FALSE(dialog.isVisible());
    // A new dialog already has this result, so it is the visibility check that proves the closing.
    EXPECT_EQ(QDialog::Rejected, dialog.result());
    EXPECT_EQ(QStringLiteral(" np: %1"), formats.playing);
    EXPECT_EQ(QStringLiteral(" np: %1 [пауза]"), formats.paused);
    EXPECT_EQ(QStringLiteral(" np: %1 [остановлено]"), formats.stopped);
    EXPECT_EQ(QStringLiteral(" np: тишина"), formats.exit);
  }
}

TEST(AboutBox, LooksAsDesignedAndOnlyItsButtonCloses) {
  TAboutF about;
  EXPECT_EQ(QStringLiteral("О программе"), about.windowTitle());
  EXPECT_EQ(QSize(440, 216), about.size());
  EXPECT_EQ(QSize(128, 128), about.Image1->pixmap().size());
  EXPECT_EQ(QStringLiteral("Sorvo CD-Player"), about.TitleL->text());
  const QFont title = about.TitleL->font();
  // family() gives the name asked for, not the face found, so this holds on a machine without that
  // font.
  EXPECT_EQ(QStringLiteral("Times New Roman"), title.family());
  EXPECT_EQ(27, title.pixelSize());
  EXPECT_TRUE(title.bold());
  EXPECT_TRUE(title.underline());
  EXPECT_TRUE(about.NoteL->text().startsWith(QStringLiteral("Бета-версия.\n\n")));
  EXPECT_TRUE(about.NoteL->wordWrap());
  EXPECT_EQ(QStringLiteral("Закрыть"), about.SpeedButton1->text());
  EXPECT_TRUE(about.SpeedButton1->autoRaise());
  EXPECT_EQ(Qt::PointingHandCursor, about.SpeedButton1->cursor().shape());
  EXPECT_EQ(QSize(97, 33), about.SpeedButton1->size());

  about.show();
  // QDialog closes on Esc by default, so the box has to handle this key itself.
  QTest::keyClick(&about, Qt::Key_Escape);
  EXPECT_TRUE(about.isVisible()) << "Esc does not close the box";
  QTest::mouseClick(about.SpeedButton1, Qt::LeftButton);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(QDialog::Accepted, about.result());
}

}  // namespace
}  // namespace sorvo::ui
