#pragma once
// The player's sound stream as the desktop sees it: the name sound applets show, and the volume
// that the media controls read and set. One for the process, since the player plays one stream at
// a time; the outputs that DefaultSinks() opens take part. Any thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio/audiosink.h"

namespace sorvo::audio {

// The title of what plays; every open output's stream is renamed at once.
void SetStreamMediaName(const std::string& name);
std::string StreamMediaName();

// The open output's stream volume (1.0 full); none while no output with a volume of its own is
// open (ALSA has none).
std::optional<double> StreamVolume();
// Sets it; false when no open output has a volume. Streams opened later start with it.
bool SetStreamVolume(double volume);
// The volume last set, for a stream opened later; none before the first.
std::optional<double> RequestedStreamVolume();

// Called when the server changed the stream's volume (a sound applet did), on an output's thread
// that holds the output's lock: it hands the news to its own thread and reads StreamVolume()
// there, never here. One listener; an empty one removes it.
void SetStreamVolumeListener(std::function<void()> listener);
// What an output calls for such a change.
void NotifyStreamVolumeChanged();

// Makes an opened output take part until it is destroyed: it is named now and at every change.
std::unique_ptr<AudioSink> JoinStreamControls(std::unique_ptr<AudioSink> sink);

}  // namespace sorvo::audio
