#pragma once
// The table of contents of the disc in the model, as the online services are asked with it.
#include "lookup/lookuptoc.h"

namespace sorvo::disc {
class TCD;
}

namespace sorvo::lookup {

LookupToc TocOf(const disc::TCD& cd);

}  // namespace sorvo::lookup
