/*
 * Remembers the cover service's answers in memory, by release, for as long as the program runs.
 * Pictures and releases without one are held apart, each with a queue of arrival by which the
 * oldest is dropped once a limit is passed.
 */
#include "lookup/fetchedcovers.h"

#include <deque>
#include <map>
#include <set>

namespace sorvo::lookup {
namespace {

// Thumbnails are some tens of kilobytes each: the latest pictures are kept, and an older one
// dropped is only fetched again.
constexpr std::size_t kMostPictures = 64;
constexpr std::size_t kMostWithout = 4096;

// Each key stands exactly once in the queue beside its container; dropping the oldest relies on
// it.
struct Answers {
  std::map<QString, QByteArray> pictures;
  std::deque<QString> picturesInOrder;
  std::set<QString> without;
  std::deque<QString> withoutInOrder;
};

Answers& Kept() {
  static Answers answers;
  return answers;
}

}  // namespace

QByteArray FetchedCover(const QString& release) {
  const auto found = Kept().pictures.find(release);
  return found == Kept().pictures.end() ? QByteArray() : found->second;
}

bool KnownWithoutCover(const QString& release) {
  return Kept().without.contains(release);
}

bool CoverAnswered(const QString& release) {
  return KnownWithoutCover(release) || Kept().pictures.contains(release);
}

void RememberCover(const QString& release, const QByteArray& picture) {
  Answers& kept = Kept();
  if (release.isEmpty() || picture.isEmpty()) return;
  // True only for a new release: a replaced picture keeps its place in the queue. A 65th release
  // drops the first.
  if (kept.pictures.insert_or_assign(release, picture).second) {
    kept.picturesInOrder.push_back(release);
    if (kept.picturesInOrder.size() > kMostPictures) {
      // Erased before the pop, which destroys the key being used.
      kept.pictures.erase(kept.picturesInOrder.front());
      kept.picturesInOrder.pop_front();
    }
  }
}

void RememberNoCover(const QString& release) {
  Answers& kept = Kept();
  if (release.isEmpty() || !kept.without.insert(release).second) return;
  kept.withoutInOrder.push_back(release);
  if (kept.withoutInOrder.size() > kMostWithout) {
    kept.without.erase(kept.withoutInOrder.front());
    kept.withoutInOrder.pop_front();
  }
}

void ForgetFetchedCovers() {
  // Empties containers and queues together, keeping them in step.
  Kept() = {};
}

}  // namespace sorvo::lookup
