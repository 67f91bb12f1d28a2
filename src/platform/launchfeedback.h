#pragma once
// A later start shows no window of its own: the running window comes forward on its behalf. The
// desktop gave that start an id to end its launch feedback (the busy cursor beside the menu
// entry, on X11) and a token that lets the window it shows take the focus (on Wayland); the
// running window uses them, so that the feedback ends at once and the window is not refused the
// focus as one that comes forward by itself.
#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>

#include "handover/frame.h"

namespace sorvo::platform {

// Brings the window forward (restored when minimised) with the later start's launch id and
// token, and ends that start's launch feedback. Without them it comes forward as any window.
void ComeForwardForLaunch(QWidget& window, const handover::FrontFrame& launch);

// The X11 startup notification message that ends the launch of this id ("remove: ID=<id>",
// quoted as the notification protocol asks when the id holds a blank, a quote or a backslash).
std::string StartupRemoveMessage(std::string_view startupId);

// The user's time of the launch that a startup id carries ("..._TIME<n>"); 0 when it has none.
std::uint32_t StartupIdTime(std::string_view startupId);

}  // namespace sorvo::platform
