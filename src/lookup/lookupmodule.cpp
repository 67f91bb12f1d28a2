// Loads the lookup service's module on the first lookup.
#include <QByteArray>
#include <QFileInfo>
#include <mutex>

#include "lookup/disclookup.h"
#include "lookup/lookupentry.h"
#include "modules/loadable.h"

namespace sorvo::lookup {
namespace {

QString& ModuleFolder() {
  static QString folder;
  return folder;
}

struct LoadedModule {
  SorvoNewDiscLookupFunction create = nullptr;
  QString error;
};

LoadedModule Load() {
  // Beside the file that holds this code: the window program's module, or a test program.
  const QString folder =
      ModuleFolder().isEmpty()
          ? QString::fromLocal8Bit(modules::FolderOf(reinterpret_cast<const void*>(&Load)).c_str())
          : ModuleFolder();
  const QString path = folder + QStringLiteral("/" SORVO_LOOKUP_MODULE);
  // Never unloaded: its thread and network objects live until the program ends.
  std::string why;
  void* entry =
      modules::LoadEntry(QFile::encodeName(path).toStdString(), SORVO_NEW_DISC_LOOKUP_SYMBOL, why);
  if (entry == nullptr) return {nullptr, QString::fromLocal8Bit(why.c_str())};
  return {reinterpret_cast<SorvoNewDiscLookupFunction>(entry), {}};
}

}  // namespace

// Takes effect at the next Load; once a module has loaded, the folder is no longer read. The write
// is not under NewDiscLookup's mutex, so call this before other threads start lookups.
void SetLookupModuleFolder(const QString& folder) {
  ModuleFolder() = folder;
}

std::unique_ptr<DiscLookup> NewDiscLookup(const LookupOptions& options, QString& error) {
  static std::mutex mutex;
  static std::optional<LoadedModule> loaded;
  const std::lock_guard lock(mutex);
  // A loaded module is kept for the whole process, but a failure is tried again on the next call,
  // so a module that appears later is found. The lock keeps two threads from loading at once.
  if (!loaded || !loaded->create) loaded = Load();
  if (!loaded->create) {
    error = loaded->error;
    return nullptr;
  }
  return std::unique_ptr<DiscLookup>(loaded->create(&options));
}

}  // namespace sorvo::lookup
