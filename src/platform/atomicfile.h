#pragma once
// Reading and replacing small files the program keeps (its settings store, catalogue files, the
// now-playing file) so that special files, huge files, links planted by other users and cut
// writes can do no harm.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sorvo::platform {

// The whole contents of a regular file of at most maxBytes bytes. Nothing with an empty error
// when the file does not exist; nothing with the reason when it cannot be read, is no regular
// file (a FIFO or device would block or never end) or is larger than maxBytes.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes,
                                           std::string& error);

struct AtomicWriteOptions {
  // When no temporary file can be made beside the file (a folder the user cannot write to, but
  // a file the user may write), write the file in place instead: truncated and written in one
  // go, so a reader sees the old or the new bytes unless the disk fails half way.
  bool inPlaceFallback = false;
};

// Replaces the file's contents through a temporary file beside it and a rename, so that a
// reader sees the old or the new contents, never a part. An existing file keeps its permissions;
// a link owned by this user is followed and its target replaced, a link owned by another user is
// refused (in a shared folder it could point at any file of ours). Temporary files of earlier
// writes of this file that were cut short (the process killed) are removed first. False with a
// reason on failure; the file is then as it was.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                         AtomicWriteOptions options = {});

// The name prefix of the temporary files WriteFileAtomically makes for path (tests).
std::string TemporaryNamePrefix(const std::string& path);

}  // namespace sorvo::platform
