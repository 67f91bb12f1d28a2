#pragma once
// The desktop reads which programs open which types from a cache in each applications folder
// (mimeinfo.cache), not from the entries themselves: an entry written or removed there counts
// only once that cache is made again by update-desktop-database.
#include <QString>

namespace sorvo::shell {

// Runs update-desktop-database on the folder, without a shell and for a few seconds at most; a
// run that takes longer is ended (the tool replaces its cache as a whole, so nothing is left
// half written). Where the tool is not installed there is nothing to do. Trouble is noted, not
// raised: the entry itself is in place, and the desktop makes its cache again at its next refresh.
void RefreshDesktopEntryCache(const QString& applicationsFolder);

}  // namespace sorvo::shell
