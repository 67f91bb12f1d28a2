#pragma once
// Registration with the shell: the AutoPlay verb for audio CDs and the CD track file class,
// making them the defaults and undoing that. Failures raise the registry layer's error.
namespace sorvo::shell {

// "Встроить в оболочку".
void RegisterInShell();
// "По умолчанию для AudioCD".
void MakeDefaultForAudioCD();
// "Вернуть исходное состояние".
void RestoreOriginalState();

struct ShellButtonStates {
  bool makeDefaultEnabled = false;
  bool restoreEnabled = false;
};
// Which of the last two buttons the preferences dialog enables when it opens.
ShellButtonStates RefreshShellButtonStates();

}  // namespace sorvo::shell
