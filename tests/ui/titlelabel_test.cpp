// The title line draws each turn of a scrolling title exactly as a plain label of its font
// draws the turned text, and a text that fits, or one whose turns do not keep their glyphs, as
// a plain label draws it.
#include <gtest/gtest.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>

#include "ui/fonts.h"
#include "ui/titlelabel.h"

namespace sorvo::test {
namespace {

// The label in a panel as the main window holds it: what shows around and behind it counts.
template <typename Label>
struct InPanel {
  InPanel() : label(&panel) {
    panel.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* box = new QHBoxLayout(&panel);
    box->setContentsMargins(3, 3, 3, 3);
    box->addWidget(&label);
    label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label.setTextFormat(Qt::PlainText);
    label.setFont(ui::NamedFont(QStringLiteral("Courier New"), 12));
    label.setFixedSize(254, 20);
  }
  QImage Look() { return panel.grab().toImage(); }
  QFrame panel;
  Label label;
};

QString Turned(const QString& text, qsizetype by) {
  by %= text.size();
  return text.mid(by) + text.left(by);
}

TEST(TitleLabelTest, EachTurnOfAScrollingTitleLooksAsAPlainLabelOfTheTurnedText) {
  InPanel<ui::TitleLabel> title;
  InPanel<QLabel> plain;
  struct Case {
    const char* what;
    QString text;
  };
  const QString wide = QStringLiteral(
      "3. Вечерний звон над тихой рекой, и ветер в ивах (Evening Bells) (12:34) *** ");
  for (const Case& c : std::vector<Case>{
           {"a wide title, turn by turn", wide},
           {"a title that fits", QStringLiteral("1. Тихая вода (2:13)")},
           {"right to left",
            QStringLiteral("שיר ארוך מאוד על נהר שקט ועל הרוח בערבה ליד הטחנה *** ")},
           {"combining marks", QStringLiteral("Ле\u0301то, о\u0301сень, зима\u0301 и весна\u0301 — "
                                              "четыре времени года *** ")},
       }) {
    SCOPED_TRACE(c.what);
    for (const qsizetype turn : {0, 1, 2, 3, 40, 41, 77, 78, 79, 80}) {
      SCOPED_TRACE(turn);
      const QString shown = Turned(c.text, turn);
      title.label.setText(shown);
      plain.label.setText(shown);
      EXPECT_EQ(plain.Look(), title.Look());
    }
    for (const bool enabled : {false, true}) {
      title.label.setEnabled(enabled);
      plain.label.setEnabled(enabled);
      EXPECT_EQ(plain.Look(), title.Look()) << "enabled " << enabled;
    }
  }
  // A new title, and a jump that is not the next turn, are laid out afresh.
  for (const QString& shown : {Turned(wide, 5), Turned(wide, 30), wide + QStringLiteral("!")}) {
    title.label.setText(shown);
    plain.label.setText(shown);
    EXPECT_EQ(plain.Look(), title.Look());
  }
}

}  // namespace
}  // namespace sorvo::test
