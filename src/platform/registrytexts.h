#pragma once
// Several values of several keys stored as one, where a half-written set would be worse than none.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace sorvo::platform {

// A text (REG_SZ) for a value of a key below the root.
struct KeyText {
  std::string keyPath;
  std::string name;
  std::string text;
};

// Creates the keys that are missing and stores every text in one replace of the store, so that
// a crash or a full disc leaves all of them or none. Throws RegistryError like the writes of a
// Registry, naming the first text that cannot be stored; nothing is stored then.
void WriteTextsTogether(RootKey root, const std::filesystem::path& storeFile,
                        const std::vector<KeyText>& texts);

}  // namespace sorvo::platform
