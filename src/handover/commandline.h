#pragma once
// What a later start's command line asks of the running player, and the names both sides know:
// the player's window, and the two messages that carry a track or a drive.
//
// "/PLAY <path>" and "/GOTO <path>" go to track NN of the path "X:\TrackNN.cda" (and play it with
// /PLAY): the message carries the track number plus 100 times the drive letter's character
// code. "/DRIVE X:" plays drive X. Only the last two arguments count; anything else only brings
// the window forward.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "handover/frame.h"

namespace sorvo::handover {

inline constexpr std::string_view kPlayerWindowClass = "TMainF";
inline constexpr std::string_view kPlayerWindowCaption = "Проигрыватель компакт-дисков";

inline constexpr std::string_view kSetTrackMessage = "UM_SorvoCDPlayer_SetTrack";
inline constexpr std::string_view kPlayDriveMessage = "UM_SorvoCDPlayer_PlayDrive";

// How long a later start waits for a start in progress to build its window, and for the running
// player to take a message in.
inline constexpr int kClaimTimeoutMs = 10000;
inline constexpr int kHandOverTimeoutMs = 5000;

// What a later start says when it could not hand its command line over.
std::string StillStartingText(const std::string& why);
inline constexpr std::string_view kNotTakenText =
    "Запущенная программа Sorvo CD-Player не приняла командную строку: она не ответила";

// The message for one switch (already in upper case) and the path after it; nullopt when the
// switch asks nothing of the player or /DRIVE names no drive. Throws std::invalid_argument
// ("'<digits>' не является целым числом") when /PLAY or /GOTO names no track number.
std::optional<PostFrame> CommandLineMessage(std::u16string_view upperSwitch,
                                            std::u16string_view path);

// A later start's command line (the arguments after the program's name, as the system passed
// them) when it can be handed over as it stands: plain ASCII, and no desktop address or device
// path that only the player can turn into a drive letter. The message is empty when the
// command line only brings the window forward. nullopt: leave it to the player. Throws as
// CommandLineMessage does.
struct PlainHandOver {
  std::optional<PostFrame> message;
};
std::optional<PlainHandOver> ReadPlainCommandLine(const std::vector<std::string_view>& arguments);

// A lone argument that names a disc image, by its extension (.cue, .toc or .nrg in any letter
// case): a path, made absolute against currentFolder, or a file:// address of this machine,
// percent-decoded. nullopt for anything else (a device, a cdda:// address, another file). The
// path is not looked at: whoever opens it checks it.
std::optional<std::string> ImageArgument(std::string_view argument, std::string_view currentFolder);

// What a later start says when the image's path cannot be handed to the running player.
std::string ImageNotHandedOverText();

}  // namespace sorvo::handover
