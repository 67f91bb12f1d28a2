#pragma once
// The reason a file operation failed, in words for the user.
#include <QString>

namespace sorvo::platform {

// The reason for the system error number of a failed file operation, in Russian; for a number
// without a text of its own, the system's text (`fallback` when given) after a general one.
QString FileErrorReason(int errorNumber, const QString& fallback = {});

}  // namespace sorvo::platform
