#pragma once
// An X atom by its name, asked of the server once per call: for the few atoms the program
// speaks of itself (close requests, launch feedback), which Qt does not hand out.
#include <xcb/xcb.h>

#include <string_view>

namespace sorvo::platform {

// XCB_ATOM_NONE when the server does not answer, or with onlyIfExists when no client made it.
xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name,
                      bool onlyIfExists = false);

}  // namespace sorvo::platform
