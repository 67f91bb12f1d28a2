#pragma once
// A private temporary folder for one test, removed with everything in it when the test ends.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace sorvo::test {

class TempDir {
 public:
  TempDir() { dir_.setAutoRemove(true); }
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

 private:
  QTemporaryDir dir_;
};

}  // namespace sorvo::test
