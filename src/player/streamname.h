#pragma once
// The sound stream's name follows the current track: the desktop's sound applets show the
// player's stream with the title of the track that plays.
namespace sorvo::player {

class PlayerStatus;

// Connects the stream's name to the status for as long as the status lives.
void NameStreamAfterTrack(const PlayerStatus& status);

}  // namespace sorvo::player
