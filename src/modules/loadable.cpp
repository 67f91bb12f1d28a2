/*
 * Finds the folder of running code through /proc and the dynamic loader, with "." standing in for
 * an empty parent, and separately loads a module and looks up its entry, telling a failure by null
 * and a text.
 */
#include "modules/loadable.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

namespace sorvo::modules {

namespace {

std::string ParentOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

}  // namespace

std::string ProgramFolder() {
  char path[PATH_MAX];
  // readlink writes no closing null, so the string is built from the length it returns.
  const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (size <= 0) return ".";
  return ParentOf(std::string(path, static_cast<std::size_t>(size)));
}

std::string FolderOf(const void* address) {
  Dl_info info{};
  // The program itself is named as it was started, perhaps relative to another folder.
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] != '/') {
    return ProgramFolder();
  }
  return ParentOf(info.dli_fname);
}

void* LoadEntry(const std::string& path, const char* symbol, std::string& error,
                bool shareSymbols) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    error = path + " does not exist";
    return nullptr;
  }
  // RTLD_NOW resolves the module's functions here, so a missing one is reported as this error and
  // not met at a later call.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | (shareSymbols ? RTLD_GLOBAL : RTLD_LOCAL));
  if (module == nullptr) {
    const char* why = ::dlerror();
    error = path + " cannot be loaded: " + (why != nullptr ? why : "no reason given");
    return nullptr;
  }
  void* entry = ::dlsym(module, symbol);
  if (entry == nullptr) error = path + " has no " + symbol;
  return entry;
}

}  // namespace sorvo::modules
