#pragma once
// The wire format of window messages that cross from one process to another.
//
// A frame is one line of at most kMaxFrameBytes bytes, the closing '\n' included:
//   "POST <name> <wparam> <lparam>\n"  a registered message, carried by its name, with wParam as
//                                      an unsigned and lParam as a signed decimal number
//   "FRONT[ STARTUP=<id>][ ACTIVATION=<token>]\n"
//                                      a request to bring the window to the front, with the
//                                      desktop's launch feedback id (X11) and activation token
//                                      (Wayland) that the later start was given, when it had them
//   "OPEN <path>\n"                    a disc image to open as a drive of its own and play: the
//                                      rest of the line, blanks included, is its absolute path
// Fields are separated by exactly one blank. Anything else is a malformed frame and is ignored.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sorvo::handover {

// The longest path an OPEN frame carries, as the system's own limit of a path (PATH_MAX less
// its NUL); the longest frame is such an OPEN frame.
inline constexpr std::size_t kMaxImagePathBytes = 4095;
inline constexpr std::size_t kMaxFrameBytes = 5 + kMaxImagePathBytes + 1;

// The receiver's answer to every well-formed frame: it took the frame in. A sender that waits
// for it knows its message arrived.
inline constexpr std::string_view kTakenAnswer = "OK\n";
inline constexpr std::size_t kMaxAnswerBytes = 16;

struct PostFrame {
  std::string name;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  friend bool operator==(const PostFrame&, const PostFrame&) = default;
};

// The desktop tells a program it starts how to end its launch feedback (the busy cursor) and
// lets the window that program shows take the focus. A later start shows no window: the running
// one does, on its behalf. Empty when the later start was given none.
struct FrontFrame {
  std::string startupId;        // DESKTOP_STARTUP_ID
  std::string activationToken;  // XDG_ACTIVATION_TOKEN
  friend bool operator==(const FrontFrame&, const FrontFrame&) = default;
};

// A launch id or token can travel when it is 1 to kMaxLaunchTokenBytes printable ASCII
// characters without a blank; one that cannot is left out of the frame.
inline constexpr std::size_t kMaxLaunchTokenBytes = 100;
bool IsTransportableLaunchToken(std::string_view token);

// Another process names a file for the window to open. It is only ever read as a disc image,
// but the receiver checks it as it checks any path it did not choose.
struct OpenFrame {
  std::string path;
  friend bool operator==(const OpenFrame&, const OpenFrame&) = default;
};

// A path can travel when it is absolute, valid UTF-8 without control characters (no byte below
// 0x20, no 0x7F) and at most kMaxImagePathBytes long.
bool IsTransportableImagePath(std::string_view path);

using Frame = std::variant<PostFrame, FrontFrame, OpenFrame>;

// A message name can travel in a frame when it is not empty, has no blank or control
// character and leaves the whole frame within kMaxFrameBytes.
bool IsTransportableName(std::string_view name);

// The bytes of one frame, '\n' included; empty when its name or path cannot travel.
std::string EncodeFrame(const Frame& frame);

// One line without its '\n'; nullopt when it is not a well-formed frame.
std::optional<Frame> ParseFrame(std::string_view line);

// Cuts a byte stream into frames. An over-long line is skipped up to its '\n', so one bad
// frame never spoils the ones after it.
class FrameReader {
 public:
  // Calls onFrame for every well-formed frame completed by these bytes; returns how many
  // lines were dropped as malformed or over-long.
  std::size_t Feed(std::string_view bytes, const std::function<void(const Frame&)>& onFrame);

 private:
  std::string pending_;
  bool skipping_ = false;  // inside an over-long line, waiting for its end
};

}  // namespace sorvo::handover
