#pragma once
// What `sorvocdplayer --help` and `sorvocdplayer --version` answer on standard output. The
// program's entry answers them itself, before it looks for a running player: they start no
// window and hand nothing over.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvo::handover {

// The text to print for a command line that asks for the usage ("--help", "-h") or the version
// ("--version"), in Russian; the usage when it asks for both. nullopt for any other command line.
std::optional<std::string> ProgramInfoAnswer(const std::vector<std::string_view>& arguments,
                                             std::string_view version);

}  // namespace sorvo::handover
