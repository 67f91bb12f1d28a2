/*
 * Maps an errno value to a short Russian phrase through one switch that keeps no state; a number
 * without a case gets a general phrase with the system's text in brackets.
 */
#include "platform/fileerror.h"

#include <cerrno>
#include <cstring>

namespace sorvo::platform {

QString FileErrorReason(int errorNumber, FileAccess access, const QString& fallback) {
  switch (errorNumber) {
    // The only cases where access changes the wording.
    case EACCES:
    case EPERM:
      return access == FileAccess::Read ? QStringLiteral("нет прав на чтение")
                                        : QStringLiteral("нет прав на запись");
    case EROFS:
      return QStringLiteral("файловая система доступна только для чтения");
    case ENOSPC:
      return QStringLiteral("на диске нет места");
    case EDQUOT:
      return QStringLiteral("превышена дисковая квота");
    // Worded for writes, where creating a file fails this way if its folder is missing;
    // ReadRegularFile reports an absent file with an empty error and never asks for this text.
    case ENOENT:
      return QStringLiteral("папка не существует");
    case ENOTDIR:
      return QStringLiteral("путь к файлу проходит через файл, а не папку");
    case EISDIR:
      return QStringLiteral("на месте файла находится папка");
    case EFBIG:
      return QStringLiteral("файл слишком велик");
    case ENAMETOOLONG:
      return QStringLiteral("слишком длинное имя файла");
    case EIO:
      return QStringLiteral("ошибка ввода-вывода");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("открыто слишком много файлов");
    default:
      break;
  }
  // ELOOP from ResolveTarget, for one, ends up here.
  const QString system =
      !fallback.isEmpty() ? fallback : QString::fromLocal8Bit(std::strerror(errorNumber));
  return QStringLiteral("ошибка файловой системы (%1)").arg(system);
}

}  // namespace sorvo::platform
