/*
 * Runs the cache tool as a child process and blocks the calling thread until it ends or a time
 * limit passes. A failed start, an overrun and a bad exit each become one warning through Note.
 * The function returns nothing, so a caller cannot tell whether the cache was rebuilt.
 */
#include "shell/desktopcaches.h"

#include <QProcess>
#include <QStandardPaths>

#include "diag/diagnostics.h"

namespace sorvo::shell {

namespace {

// A user's applications folder takes it a few milliseconds; the window waits no longer than this.
constexpr int kToolTimeLimitMs = 3000;

void Note(const QString& text) {
  diag::Report(diag::Severity::Warning, diag::Layer::Shell, text.toStdString());
}

}  // namespace

void RefreshDesktopEntryCache(const QString& applicationsFolder) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
  if (tool.isEmpty()) return;
  QProcess process;
  // With stderr merged into stdout, the readAll in the failure note below also picks up the tool's
  // error messages.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(tool, {QStringLiteral("-q"), applicationsFolder});
  if (!process.waitForStarted(kToolTimeLimitMs)) {
    Note(QStringLiteral("%1 could not be started: %2").arg(tool, process.errorString()));
    return;
  }
  if (!process.waitForFinished(kToolTimeLimitMs)) {
    process.kill();
    // kill only sends the signal; this second wait lets the child end before the QProcess is
    // destroyed.
    process.waitForFinished(kToolTimeLimitMs);
    Note(QStringLiteral("%1 %2 took longer than %3 s and was stopped; the desktop sees the "
                        "change at its next refresh")
             .arg(tool, applicationsFolder)
             .arg(kToolTimeLimitMs / 1000));
    return;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    Note(QStringLiteral("%1 %2 failed: %3")
             .arg(tool, applicationsFolder, QString::fromLocal8Bit(process.readAll()).trimmed()));
  }
}

}  // namespace sorvo::shell
