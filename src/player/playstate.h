#pragma once
// The player's state as a type, and the words the state panel shows for it. The engine decides
// by the state, not by the panel's text: the panel also shows the drag text of the position bar,
// and its words are for the user. The one reading of a word is the return from a drag or a seek
// (RestoreStateText), which puts back the state whose word the panel showed before it.
#include <QString>
#include <optional>

namespace sorvo::player {

enum class PlayState {
  Ready,            // standing at the first position, nothing played since
  Playing,          // the device plays and the poll follows it
  PlayingThenStop,  // playing, with stop after the end of the current track armed
  Paused,           // paused by the pause key; the time blinks
  Stopped,          // stopped at the start of the current track
};

// The state panel's word: "готов", "воспр.", "воспр.*", "пауза", "стоп".
QString StateWord(PlayState state);
// The state a panel word stands for; nothing for any other text (the drag text).
std::optional<PlayState> StateOfWord(const QString& word);
// Playing, with or without the stop-after-end mark.
bool IsPlaying(PlayState state);

}  // namespace sorvo::player
