#pragma once
// The reason a file operation failed, in words for the user.
#include <QString>

namespace sorvo::platform {

// Whether the failed operation read or wrote: a refused read is no missing write right.
enum class FileAccess { Read, Write };

// The reason for the system error number of a failed file operation, in Russian; for a number
// without a text of its own, the system's text (`fallback` when given) after a general one.
QString FileErrorReason(int errorNumber, FileAccess access, const QString& fallback = {});

}  // namespace sorvo::platform
