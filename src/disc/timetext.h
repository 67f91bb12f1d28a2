#pragma once
// How times and row numbers are written everywhere in the player.
#include <QString>
#include <cstdint>

namespace sorvo::disc {

// Milliseconds as m:ss; seconds rounded to the nearest whole number, an exact half to the even
// neighbour (1500 and 2500 both give 0:02). Minutes are not limited: 4500000 gives 75:00.
QString MsToText(std::uint32_t milliseconds);

// A position or track number as lists and title lines write it: "07. ", "12. ".
QString RowNumberText(int number);

}  // namespace sorvo::disc
