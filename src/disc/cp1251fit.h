#pragma once
// The catalogue files are Windows-1251: a character outside that code page would be written as
// '?' without a word. What the user types is kept to the code page by the description's edits;
// what comes from outside (the online services) is fitted into it here.
#include <QString>

namespace sorvo::disc {

// Whether the character with this code point has a Windows-1251 form.
bool HoldsInCp1251(char32_t codePoint);

// Fetched text as the catalogue can hold it: a letter with marks that Windows-1251 lacks becomes
// its plain letter ("é" gives "e"), as the system's best fit for the code page does, and what has
// no such form becomes "?".
QString FitCp1251(const QString& text);

}  // namespace sorvo::disc
