/*
 * Builds the answer to a request for the usage or the version, and leaves printing it and ending
 * the program to the caller. Both answers come from one search over the whole argument list, and
 * nullopt tells the caller to go on with a normal start.
 */
#include "handover/programinfo.h"

#include <algorithm>

namespace sorvo::handover {

namespace {

constexpr std::string_view kUsage =
    "Использование: sorvocdplayer [/PLAY X:\\TrackNN.cda | /GOTO X:\\TrackNN.cda | /DRIVE X:]\n"
    "       sorvocdplayer ОБРАЗ | УСТРОЙСТВО\n"
    "Проигрыватель компакт-дисков Sorvo CD-Player: воспроизводит аудио-компакт-диски и образы\n"
    "дисков. Если проигрыватель уже запущен, командная строка передаётся ему.\n"
    "\n"
    "  /PLAY X:\\TrackNN.cda   перейти к дорожке NN диска в дисководе X: и воспроизвести её\n"
    "  /GOTO X:\\TrackNN.cda   перейти к дорожке NN, не начиная воспроизведения\n"
    "  /DRIVE X:              воспроизвести диск в дисководе X:\n"
    "  ОБРАЗ                  открыть образ диска (.cue, .toc или .nrg; путь или адрес file://)\n"
    "                         как отдельный дисковод и воспроизвести его\n"
    "  УСТРОЙСТВО             воспроизвести диск устройства (/dev/sr0 или cdda://sr0)\n"
    "  -h, --help             показать эту справку и выйти\n"
    "      --version          показать версию и выйти\n"
    "\n"
    "Переменные окружения: SORVOCDPLAYER_DRIVES (виртуальные дисководы),\n"
    "SORVOCDPLAYER_OUTPUT и SORVOCDPLAYER_ALSA_DEVICE (вывод звука). Подробнее: man "
    "sorvocdplayer\n";

}  // namespace

std::optional<std::string> ProgramInfoAnswer(const std::vector<std::string_view>& arguments,
                                             std::string_view version) {
  // Compares whole arguments exactly, at any position: "/PLAY X:\Track05.cda --help" asks for the
  // usage, while "--HELP" or "--help=all" asks for nothing. An empty argument list matches no
  // name.
  const auto asks = [&](std::initializer_list<std::string_view> names) {
    return std::ranges::any_of(arguments, [&](std::string_view argument) {
      return std::ranges::find(names, argument) != names.end();
    });
  };
  // Tested before the version, so that the usage wins when both are asked for, whatever their
  // order on the command line.
  if (asks({"--help", "-h"})) return std::string(kUsage);
  if (asks({"--version"})) {
    return "Sorvo CD-Player " + std::string(version) +
           "\n"
           "Лицензия GPLv3+: GNU GPL версии 3 или новее <https://gnu.org/licenses/gpl.html>.\n"
           "Это свободная программа: её можно изменять и распространять.\n"
           "Гарантий нет в той мере, в какой это допускает закон.\n";
  }
  return std::nullopt;
}

}  // namespace sorvo::handover
