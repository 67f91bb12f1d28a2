// The frames other processes send to a window: any bytes as a connection's stream.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "handover/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sorvo::handover;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // In two pieces, cut where the first byte says, as a stream may arrive.
  const std::size_t cut = size == 0 ? 0 : data[0] % size;
  FrameReader reader;
  const auto check = [](const Frame& frame) {
    // Every frame taken in travels back as the same frame.
    const std::string encoded = EncodeFrame(frame);
    if (encoded.empty() || encoded.size() > kMaxFrameBytes) std::abort();
    const auto again = ParseFrame(std::string_view(encoded).substr(0, encoded.size() - 1));
    if (!again || !(*again == frame)) std::abort();
  };
  reader.Feed(bytes.substr(0, cut), check);
  reader.Feed(bytes.substr(cut), check);
  return 0;
}
