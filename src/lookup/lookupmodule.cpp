// Loads the lookup service's module on the first lookup.
#include <dlfcn.h>

#include <QByteArray>
#include <QFileInfo>
#include <mutex>

#include "lookup/disclookup.h"
#include "lookup/lookupentry.h"

namespace sorvo::lookup {
namespace {

QString& ModuleFolder() {
  static QString folder;
  return folder;
}

// The folder of the module or program that holds this code: the window program's module.
QString OwnFolder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr)
    return {};
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

struct LoadedModule {
  SorvoNewDiscLookupFunction create = nullptr;
  QString error;
};

LoadedModule Load() {
  const QString folder = ModuleFolder().isEmpty() ? OwnFolder() : ModuleFolder();
  const QString path = folder + QStringLiteral("/" SORVO_LOOKUP_MODULE);
  if (!QFileInfo(path).isFile()) return {nullptr, QStringLiteral("%1 does not exist").arg(path)};
  // Never unloaded: its thread and network objects live until the program ends.
  void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  void* entry = module != nullptr ? ::dlsym(module, SORVO_NEW_DISC_LOOKUP_SYMBOL) : nullptr;
  if (entry == nullptr) {
    const char* why = ::dlerror();
    return {nullptr, QStringLiteral("%1 cannot be loaded: %2")
                         .arg(path, QString::fromLocal8Bit(why ? why : "no entry"))};
  }
  return {reinterpret_cast<SorvoNewDiscLookupFunction>(entry), {}};
}

}  // namespace

void SetLookupModuleFolder(const QString& folder) {
  ModuleFolder() = folder;
}

std::unique_ptr<DiscLookup> NewDiscLookup(const LookupOptions& options, QString& error) {
  static std::mutex mutex;
  static std::optional<LoadedModule> loaded;
  const std::lock_guard lock(mutex);
  if (!loaded || !loaded->create) loaded = Load();
  if (!loaded->create) {
    error = loaded->error;
    return nullptr;
  }
  return std::unique_ptr<DiscLookup>(loaded->create(&options));
}

}  // namespace sorvo::lookup
