/*
 * One table translates play states to panel words and back by linear search, so both directions
 * agree as long as its words stay distinct.
 */
#include "player/playstate.h"

#include <array>
#include <utility>

namespace sorvo::player {

namespace {

const std::array<std::pair<PlayState, QString>, 5>& Words() {
  // Built on the first call and kept, so the returned reference stays valid for the callers'
  // loops.
  static const std::array<std::pair<PlayState, QString>, 5> words{{
      {PlayState::Ready, QStringLiteral("готов")},
      {PlayState::Playing, QStringLiteral("воспр.")},
      {PlayState::PlayingThenStop, QStringLiteral("воспр.*")},
      {PlayState::Paused, QStringLiteral("пауза")},
      {PlayState::Stopped, QStringLiteral("стоп")},
  }};
  return words;
}

}  // namespace

QString StateWord(PlayState state) {
  for (const auto& [s, word] : Words()) {
    if (s == state) return word;
  }
  // A state without a table row gives a null string.
  return {};
}

std::optional<PlayState> StateOfWord(const QString& word) {
  for (const auto& [s, w] : Words()) {
    if (w == word) return s;
  }
  return std::nullopt;
}

bool IsPlaying(PlayState state) {
  return state == PlayState::Playing || state == PlayState::PlayingThenStop;
}

}  // namespace sorvo::player
