#pragma once
// The small chooser of the descriptions a lookup found: one row each, "Исполнитель — Альбом
// (год), N композиций, источник", and a second line of what tells releases apart (country,
// label and catalogue number, barcode, format, disc n of m; for CDDB the category and genre),
// beside the release's cover thumbnail once it has come.
#include <QString>
#include <Qt>
#include <vector>

#include "lookup/disclookup.h"

class QWidget;

namespace sorvo::ui {

// The release identity a row offers, empty for one of CDDB.
inline constexpr int kReleaseRole = Qt::UserRole;

// The row of one description.
QString FoundDescriptionText(const lookup::FoundDescription& found);

// The index of the chosen description; -1 when the user cancels.
int ChooseFoundDescription(QWidget* parent, const std::vector<lookup::FoundDescription>& found);

}  // namespace sorvo::ui
