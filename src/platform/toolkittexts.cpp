#include "platform/toolkittexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include "diag/diagnostics.h"

namespace sorvo::platform {

void UseRussianToolkitTexts() {
  QCoreApplication* const application = QCoreApplication::instance();
  if (application == nullptr) return;
  // Dates, sizes and numbers the toolkit writes in its dialogs follow the interface, not the
  // environment's locale.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  auto* toolkit = new QTranslator(application);
  if (toolkit->load(QStringLiteral("qtbase_ru"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(toolkit);
  } else {
    delete toolkit;
    diag::Report(diag::Severity::Warning, diag::Layer::Platform,
                 "the toolkit's Russian translation (qtbase_ru.qm) is not installed; its own "
                 "dialogs and menus stay in English");
  }
}

}  // namespace sorvo::platform
