#pragma once
// A preferences control that shows a stored value is named after the value's key in the store
// ("kcfg_Auto play"): the preferences command finds it by that name, so a new control of a
// setting is declared once, on its page.
#include <QString>
#include <QWidget>
#include <string_view>

namespace sorvo::ui {

inline QString SettingControlName(std::string_view key) {
  return QStringLiteral("kcfg_") +
         QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// Names `control` after the setting it shows and gives it back.
template <typename Control>
Control* ShowsSetting(Control* control, std::string_view key) {
  control->setObjectName(SettingControlName(key));
  return control;
}

}  // namespace sorvo::ui
