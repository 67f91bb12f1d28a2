#pragma once
// Between the player and the lookup service's module: the module's one exported function.
#include "lookup/disclookup.h"

#define SORVO_NEW_DISC_LOOKUP_SYMBOL "SorvoNewDiscLookup"

extern "C" {
// A new lookup that the caller owns.
using SorvoNewDiscLookupFunction =
    sorvo::lookup::DiscLookup* (*)(const sorvo::lookup::LookupOptions*);
}
