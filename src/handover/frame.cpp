/*
 * Turns hand-over requests into single text lines and back. EncodeFrame checks a request's name,
 * path or launch tokens before writing them, and ParseFrame applies the same checks to what
 * arrives, so both directions agree on what may travel. FrameReader stands in front of ParseFrame:
 * it joins the pieces a stream delivers, cuts them at '\n' and keeps an unfinished line for the
 * next Feed call.
 */
#include "handover/frame.h"

#include "handover/utf8.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace sorvo::handover {

namespace {

// "POST " + name + two blanks + two numbers of at most 20 characters + '\n' stays well inside
// kMaxFrameBytes with names of this length.
constexpr std::size_t kMaxNameBytes = 128;
// Twenty characters hold either 64-bit extreme: 18446744073709551615 has 20 digits, and
// -9223372036854775808 has 19 and its sign.
static_assert(5 + kMaxNameBytes + 1 + 20 + 1 + 20 + 1 <= kMaxFrameBytes);

constexpr std::string_view kPost = "POST";
constexpr std::string_view kFront = "FRONT";
// Holds its blank, unlike the two above, because it is matched against the raw line rather than
// against a split field.
constexpr std::string_view kOpen = "OPEN ";
constexpr std::string_view kStartupField = "STARTUP=";
constexpr std::string_view kActivationField = "ACTIVATION=";
static_assert(5 + 1 + 8 + kMaxLaunchTokenBytes + 1 + 11 + kMaxLaunchTokenBytes + 1 <=
              kMaxFrameBytes);

// Returns at least one field, even for an empty line, so callers may read fields[0] unchecked. Two
// blanks in a row yield an empty field between them, which the callers' checks then refuse. The
// fields point into line and must not outlive it.
std::vector<std::string_view> SplitAtBlanks(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = line.find(' ', start);
    fields.push_back(line.substr(start, blank == std::string_view::npos ? blank : blank - start));
    if (blank == std::string_view::npos) return fields;
    start = blank + 1;
  }
}

// A whole field as a decimal number of type T: digits only (and a leading '-' for signed
// types), nothing left over, within T's range.
template <typename T>
std::optional<T> ParseDecimal(std::string_view field) {
  if (field.empty()) return std::nullopt;
  T value{};
  const char* const end = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(field.data(), end, value, 10);
  // from_chars stops at the first character it cannot use: "12x" gives 12 with ptr at the 'x', so
  // only the comparison with end refuses it. A number outside T's range is reported through ec.
  if (ec != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

bool IsTransportableName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  return std::ranges::none_of(name, [](char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as control characters; this way non-ASCII names pass.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
}

bool IsTransportableLaunchToken(std::string_view token) {
  if (token.empty() || token.size() > kMaxLaunchTokenBytes) return false;
  return std::ranges::all_of(token, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7F;
  });
}

bool IsTransportableImagePath(std::string_view path) {
  if (path.empty() || path.front() != '/' || path.size() > kMaxImagePathBytes) return false;
  const bool controls = std::ranges::any_of(path, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  return !controls && IsValidUtf8(path);
}

namespace {

// Cannot fail: with neither token usable the result is still a valid "FRONT\n".
std::string EncodeFront(const FrontFrame& front) {
  std::string bytes(kFront);
  if (IsTransportableLaunchToken(front.startupId)) {
    bytes += ' ';
    bytes += kStartupField;
    bytes += front.startupId;
  }
  if (IsTransportableLaunchToken(front.activationToken)) {
    bytes += ' ';
    bytes += kActivationField;
    bytes += front.activationToken;
  }
  return bytes + '\n';
}

// "FRONT" and its optional fields, each at most once and in their order.
std::optional<Frame> ParseFront(const std::vector<std::string_view>& fields) {
  FrontFrame front;
  std::size_t next = 1;
  // An absent field is no error: take returns true and leaves next where it was. Fields out of
  // order are caught by the final count: in "FRONT ACTIVATION=a STARTUP=b" the second call stops
  // at next == 2 of 3 fields.
  const auto take = [&](std::string_view key, std::string& value) {
    if (next >= fields.size() || !fields[next].starts_with(key)) return true;
    const std::string_view token = fields[next].substr(key.size());
    if (!IsTransportableLaunchToken(token)) return false;
    value = std::string(token);
    ++next;
    return true;
  };
  if (!take(kStartupField, front.startupId) || !take(kActivationField, front.activationToken) ||
      next != fields.size()) {
    return std::nullopt;
  }
  return front;
}

}  // namespace

std::string EncodeFrame(const Frame& frame) {
  if (const auto* front = std::get_if<FrontFrame>(&frame)) return EncodeFront(*front);
  if (const auto* open = std::get_if<OpenFrame>(&frame)) {
    if (!IsTransportableImagePath(open->path)) return {};
    return std::string(kOpen) + open->path + '\n';
  }
  const auto& post = std::get<PostFrame>(frame);
  if (!IsTransportableName(post.name)) return {};
  return std::string(kPost) + ' ' + post.name + ' ' + std::to_string(post.wParam) + ' ' +
         std::to_string(post.lParam) + '\n';
}

std::optional<Frame> ParseFrame(std::string_view line) {
  // Tested before the split, since a path may itself contain blanks.
  if (line.starts_with(kOpen)) {
    const std::string_view path = line.substr(kOpen.size());
    if (!IsTransportableImagePath(path)) return std::nullopt;
    return OpenFrame{std::string(path)};
  }
  const std::vector<std::string_view> fields = SplitAtBlanks(line);
  if (fields[0] == kFront) return ParseFront(fields);
  if (fields.size() != 4 || fields[0] != kPost || !IsTransportableName(fields[1])) {
    return std::nullopt;
  }
  const auto wParam = ParseDecimal<std::uintptr_t>(fields[2]);
  const auto lParam = ParseDecimal<std::intptr_t>(fields[3]);
  if (!wParam || !lParam) return std::nullopt;
  return PostFrame{std::string(fields[1]), *wParam, *lParam};
}

std::size_t FrameReader::Feed(std::string_view bytes,
                              const std::function<void(const Frame&)>& onFrame) {
  std::size_t dropped = 0;
  while (!bytes.empty()) {
    const std::size_t newline = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, newline);
    if (skipping_) {
      // Still inside an over-long line: nothing of it is kept.
    } else if (pending_.size() + piece.size() + 1 > kMaxFrameBytes) {
      pending_.clear();
      skipping_ = true;
      // Counted once, when the limit is crossed; later pieces of the same line and its end add
      // nothing.
      ++dropped;
    } else {
      pending_.append(piece);
    }
    // No line end yet: what was appended waits in pending_ for the next call.
    if (newline == std::string_view::npos) break;
    bytes.remove_prefix(newline + 1);
    if (skipping_) {
      skipping_ = false;
      continue;
    }
    if (const std::optional<Frame> frame = ParseFrame(pending_)) {
      onFrame(*frame);
    } else {
      ++dropped;
    }
    pending_.clear();
  }
  return dropped;
}

}  // namespace sorvo::handover
