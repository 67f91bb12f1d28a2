// Every text of every dialog has the room it needs, whatever font size the desktop gives the
// application: the dialogs are laid out by hand for one font, so a text that grows past its
// control is cut without a word.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QTreeWidgetItemIterator>
#include <QtTest/QTest>
#include <memory>

#include "disc/discfixture.h"
#include "ui/about.h"
#include "ui/discinfo.h"
#include "ui/npformat.h"
#include "ui/preff.h"
#include "ui/seek.h"

using namespace sorvo;

namespace {

QString Shown(QString text) {
  // A mnemonic's ampersand takes no room; a doubled one shows as one.
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

// The texts of `window` that need more room than their control has, one line each.
QStringList CutTexts(const QWidget& window) {
  QStringList cut;
  const auto report = [&cut](const QWidget* widget, const QString& text, int needs, int has) {
    if (needs > has) {
      cut << QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" «") + text +
                 QStringLiteral("»: needs ") + QString::number(needs) + QStringLiteral(", has ") +
                 QString::number(has);
    }
  };
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&window)) continue;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      if (label->text().isEmpty()) continue;
      const QRect room = label->contentsRect();
      if (label->wordWrap()) {
        report(label, label->text(), label->heightForWidth(label->width()), label->height());
      } else {
        const QSize needs = label->sizeHint();
        report(label, label->text(), needs.width(), label->width());
        report(label, label->text(), label->fontMetrics().height(), room.height());
      }
    } else if (qobject_cast<const QCheckBox*>(widget) ||
               qobject_cast<const QRadioButton*>(widget)) {
      const auto* button = static_cast<const QAbstractButton*>(widget);
      if (button->text().isEmpty()) continue;
      report(button, button->text(), button->sizeHint().width(), button->width());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      if (button->text().isEmpty()) continue;
      // The text and its picture between the frame's edges (two pixels each side).
      const int picture = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
      report(button, button->text(),
             button->fontMetrics().horizontalAdvance(Shown(button->text())) + picture,
             button->width() - 4);
    } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
      if (group->title().isEmpty()) continue;
      // The title as the style places and draws it (some styles draw it bold).
      QStyleOptionGroupBox option;
      option.initFrom(group);
      option.text = group->title();
      option.textAlignment = group->alignment();
      option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
      if (group->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
      const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, group);
      report(group, group->title(), title.right() + 1, group->width());
    }
  }
  return cut;
}

class TextFitTest : public test::DiscFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    saved_ = QApplication::font();
    QFont desktop = saved_;
    desktop.setPointSize(GetParam());
    QApplication::setFont(desktop);
    cd.ReadTOC(deviceId);
  }
  void TearDown() override {
    QApplication::setFont(saved_);
    DiscFixture::TearDown();
  }

  void ExpectNothingCut(QWidget& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList cut = CutTexts(window);
    EXPECT_TRUE(cut.isEmpty()) << window.windowTitle().toStdString() << " at " << GetParam()
                               << " pt:\n"
                               << cut.join(QLatin1Char('\n')).toStdString();
  }

  disc::TCD cd;

 private:
  QFont saved_;
};

TEST_P(TextFitTest, NoTextOfAnyDialogIsCut) {
  // Every page of the preferences, each shown in turn.
  ui::TPrefF preferences;
  ExpectNothingCut(preferences);
  for (QTreeWidgetItemIterator node(preferences.TreeView1); *node; ++node) {
    preferences.TreeView1->setCurrentItem(*node);
    ExpectNothingCut(preferences);
  }
  QString playing, paused, stopped, exit;
  ui::TNpFormatF format({&playing, &paused, &stopped, &exit});
  ExpectNothingCut(format);
  ui::TAboutF about;
  ExpectNothingCut(about);
  ui::TDiscInfoF discInfo(cd);
  ExpectNothingCut(discInfo);
  ui::TSeekF seek;
  ExpectNothingCut(seek);
  QMessageBox question(QMessageBox::Question, QStringLiteral("Проигрыватель компакт-дисков"),
                       QStringLiteral("Сохранить изменения в описании диска?"),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  ExpectNothingCut(question);
}

INSTANTIATE_TEST_SUITE_P(DesktopFontSizes, TextFitTest, ::testing::Values(9, 10, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "pt";
                         });

}  // namespace
