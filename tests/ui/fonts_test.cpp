// The fonts the windows ask for by name: the face the machine has, or its stand-in.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <utility>

#include "ui/fonts.h"

namespace sorvo::test {
namespace {

TEST(FontsTest, TheFamilyAskedForOrItsFirstStandInThatIsThere) {
  const QStringList installed = QFontDatabase::families();
  ASSERT_FALSE(installed.isEmpty());
  const QString present = installed.first();
  QFont::insertSubstitutions(QStringLiteral("Sorvo Absent Face"),
                             {QStringLiteral("Sorvo Other Absent Face"), present});

  EXPECT_EQ(ui::InstalledFamily(present), present);
  EXPECT_EQ(ui::InstalledFamily(present.toUpper()), present)
      << "families match whatever their case, and come in the database's spelling";
  EXPECT_EQ(ui::InstalledFamily(QStringLiteral("Sorvo Absent Face")), present);
  // With no stand-in at hand the name stays, and the toolkit's matcher picks a face.
  EXPECT_EQ(ui::InstalledFamily(QStringLiteral("Sorvo Other Absent Face")),
            QStringLiteral("Sorvo Other Absent Face"));
}

TEST(FontsTest, NamedFontsUseTheFaceTheMatcherWouldHaveChosen) {
  // The faces the windows name, with their stand-ins registered: naming the stand-in directly
  // must not change the face that is drawn.
  ui::RegisterFontSubstitutes();
  const std::pair<const char*, QFont::StyleHint> faces[] = {{"MS Sans Serif", QFont::AnyStyle},
                                                            {"Times New Roman", QFont::Serif},
                                                            {"Courier New", QFont::TypeWriter}};
  for (const auto& [name, hint] : faces) {
    const QString family = QString::fromLatin1(name);
    QFont asked(family);
    asked.setPixelSize(13);
    asked.setStyleHint(hint);
    const QFont named = ui::NamedFont(family, 13);
    EXPECT_EQ(QFontInfo(named).family(), QFontInfo(asked).family()) << name;
    EXPECT_EQ(named.pixelSize(), 13);
  }
  EXPECT_TRUE(ui::NamedFont(QStringLiteral("Times New Roman"), 19, true).bold());
  EXPECT_EQ(QFontInfo(ui::DialogFont()).family(),
            QFontInfo(ui::NamedFont(QStringLiteral("MS Sans Serif"), 11)).family());
}

}  // namespace
}  // namespace sorvo::test
