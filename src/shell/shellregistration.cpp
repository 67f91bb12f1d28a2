// Not written yet: the buttons do nothing until the registration lands.
#include "shell/shellregistration.h"

namespace sorvo::shell {

void RegisterInShell() {}
void MakeDefaultForAudioCD() {}
void RestoreOriginalState() {}
ShellButtonStates RefreshShellButtonStates() {
  return {};
}

}  // namespace sorvo::shell
