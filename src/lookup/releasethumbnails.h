#pragma once
// The front-cover thumbnails of the releases a chooser offers, fetched through the cover service
// one after another at its pace while the chooser is open, so that the chooser never waits for
// them. What the service says of each release is remembered for the run (lookup/fetchedcovers.h):
// a release is not asked about again, and the thumbnail of the release the user takes is kept as
// the disc's cover without a second request.
#include <QImage>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "lookup/disclookup.h"

namespace sorvo::lookup {

class ReleaseThumbnails {
 public:
  using Shown = std::function<void(const QString& release, const QImage& thumbnail)>;

  explicit ReleaseThumbnails(LookupOptions options = DefaultLookupOptions());
  ~ReleaseThumbnails();
  ReleaseThumbnails(const ReleaseThumbnails&) = delete;
  ReleaseThumbnails& operator=(const ReleaseThumbnails&) = delete;

  // Hands each release's thumbnail to `shown` on this thread: a remembered one at once, the
  // others as they come, in the order given. A release without a cover, or with a picture that
  // is refused, is never handed over; a service that fails (no connection, an error status, a
  // "slow down") ends the fetching.
  void Start(const std::vector<QString>& releases, Shown shown);
  // Nothing more is asked, and an answer still on its way is dropped.
  void Stop();
  bool Running() const { return !queue_.empty(); }

 private:
  void AskNext();
  void Answered(const QString& release, const LookupResult& result);

  const LookupOptions options_;
  std::unique_ptr<DiscLookup> lookup_;
  std::deque<QString> queue_;  // the release asked about first, while it is asked
  Shown shown_;
};

}  // namespace sorvo::lookup
