#pragma once
// The small chooser of the descriptions a lookup found: one row each, "Исполнитель — Альбом
// (год), N композиций, источник", and a second line of what tells releases apart (country,
// label and catalogue number, barcode, format, disc n of m; for CDDB the category and genre).
#include <QString>
#include <vector>

#include "lookup/disclookup.h"

class QWidget;

namespace sorvo::ui {

// The row of one description.
QString FoundDescriptionText(const lookup::FoundDescription& found);

// The index of the chosen description; -1 when the user cancels.
int ChooseFoundDescription(QWidget* parent, const std::vector<lookup::FoundDescription>& found);

}  // namespace sorvo::ui
