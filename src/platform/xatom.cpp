/*
 * Sends one intern request and blocks until its reply arrives, so each call costs a round trip to
 * the server.
 */
#include "platform/xatom.h"

#include <cstdint>
#include <cstdlib>

namespace sorvo::platform {

xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection,
                            xcb_intern_atom(connection, onlyIfExists ? 1 : 0,
                                            static_cast<std::uint16_t>(name.size()), name.data()),
                            nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  // The reply is allocated by xcb and owned by the caller; freeing null does nothing.
  std::free(reply);
  return atom;
}

}  // namespace sorvo::platform
