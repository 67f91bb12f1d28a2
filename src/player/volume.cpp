// The volume control: the desktop's mixer, the first of a short list found on the search path,
// started on its own so that it outlives neither more nor less than it wants.
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>

#include "platform/application.h"
#include "player/mainf.h"

namespace sorvo::player {

namespace {

struct MixerCommand {
  QString program;
  QStringList arguments;
  // The desktop (as XDG_CURRENT_DESKTOP names it) whose own mixer this is; empty: any.
  QString desktop;
};

// The mixers looked for, graphical ones first and, of a desktop's own, the current program before
// the one it replaced; the mixer of the desktop that runs now comes before all others. A terminal
// mixer runs in a terminal window.
std::vector<MixerCommand> MixerCandidates() {
  std::vector<MixerCommand> candidates = {
      {QStringLiteral("pavucontrol"), {}, {}},
      {QStringLiteral("pwvucontrol"), {}, {}},
      {QStringLiteral("pavucontrol-qt"), {}, {}},
      {QStringLiteral("kcmshell6"), {QStringLiteral("kcm_pulseaudio")}, QStringLiteral("KDE")},
      {QStringLiteral("kcmshell5"), {QStringLiteral("kcm_pulseaudio")}, QStringLiteral("KDE")},
      {QStringLiteral("kmix"), {}, QStringLiteral("KDE")},
      {QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}, QStringLiteral("GNOME")},
      {QStringLiteral("mate-volume-control"), {}, QStringLiteral("MATE")},
      {QStringLiteral("cinnamon-settings"),
       {QStringLiteral("sound")},
       QStringLiteral("X-Cinnamon")},
      {QStringLiteral("xfce4-mixer"), {}, QStringLiteral("XFCE")},
  };
  const QStringList current =
      qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
  std::stable_partition(candidates.begin(), candidates.end(), [&](const MixerCommand& candidate) {
    return !candidate.desktop.isEmpty() && current.contains(candidate.desktop, Qt::CaseInsensitive);
  });
  for (const char* terminal : {"x-terminal-emulator", "xterm"}) {
    candidates.push_back(
        {QString::fromLatin1(terminal), {QStringLiteral("-e"), QStringLiteral("alsamixer")}, {}});
  }
  return candidates;
}

}  // namespace

QString FindMixer(QStringList& lookedFor, QStringList& arguments) {
  lookedFor.clear();
  const bool hasAlsamixer = !QStandardPaths::findExecutable(QStringLiteral("alsamixer")).isEmpty();
  for (const MixerCommand& candidate : MixerCandidates()) {
    const bool inTerminal = candidate.arguments.contains(QStringLiteral("alsamixer"));
    const QString name =
        inTerminal ? QStringLiteral("alsamixer (%1)").arg(candidate.program) : candidate.program;
    if (!lookedFor.contains(name)) lookedFor.push_back(name);
    if (inTerminal && !hasAlsamixer) continue;
    const QString path = QStandardPaths::findExecutable(candidate.program);
    if (path.isEmpty()) continue;
    arguments = candidate.arguments;
    return path;
  }
  return QString();
}

void TMainF::VolMIClick() {
  QStringList lookedFor;
  QStringList arguments;
  const QString program = FindMixer(lookedFor, arguments);
  if (program.isEmpty()) {
    platform::ShowMessage(QStringLiteral("Не найдена программа регулировки громкости. Искали: ") +
                          lookedFor.join(QStringLiteral(", ")) + u'.');
    return;
  }
  if (!QProcess::startDetached(program, arguments)) {
    platform::ShowMessage(QStringLiteral("Не удалось запустить программу регулировки громкости ") +
                          program + u'.');
  }
}

}  // namespace sorvo::player
