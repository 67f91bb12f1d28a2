// Until the help viewer lands, every request says plainly that help is not there yet.
#include "platform/help.h"

#include "platform/application.h"

namespace sorvo::platform {

void ShowHelpContents() {
  ShowMessage(QStringLiteral("Справка пока не установлена."));
}
void ShowHelpTopic(int) {
  ShowHelpContents();
}
void ShowHelpContext(int, const QPoint&) {}

}  // namespace sorvo::platform
