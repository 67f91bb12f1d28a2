/*
 * Carries a disc from the model to the online services and brings their answers back. The disc
 * becomes a table of contents, a lookup made on first need asks about it, and the result goes to
 * the caller, who can sort it and put one description into the model. That also sets the release
 * by which a cover is fetched later. Covers have a lookup of their own, because starting a lookup
 * abandons the one already running in it.
 */
#include "lookup/discdescriber.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "diag/diagnostics.h"
#include "disc/cditems.h"
#include "disc/cp1251fit.h"
#include "lookup/covers.h"
#include "lookup/disctoc.h"
#include "lookup/fetchedcovers.h"

namespace sorvo::lookup {
namespace {

void Note(diag::Severity severity, const QString& text) {
  diag::Report(severity, diag::Layer::Lookup, "disc lookup: " + text.toStdString());
}

}  // namespace

DiscDescriber::DiscDescriber() = default;
DiscDescriber::~DiscDescriber() = default;

bool DiscDescriber::Start(const disc::TCD& cd, Done done, bool* unavailable) {
  if (unavailable != nullptr) *unavailable = false;
  // Comes before the check of the table of contents, so that even a disc that cannot be looked up
  // stops a late answer about the previous one.
  Abandon();
  const LookupToc toc = TocOf(cd);
  if (!toc.IsValid()) {
    Note(diag::Severity::Note, QStringLiteral("the disc's table of contents cannot be looked up"));
    return false;
  }
  // Made once and reused; after a failed load the pointer stays null, so the next call tries
  // again.
  if (!lookup_) {
    QString error;
    lookup_ = NewDiscLookup(DefaultLookupOptions(), error);
    if (!lookup_) {
      Note(diag::Severity::Error, error);
      if (unavailable != nullptr) *unavailable = true;
      return false;
    }
  }
  // Copied, since the answer comes later, when the model may hold another disc.
  const QString ident = cd.Ident;
  lookup_->Start(toc, [ident, done = std::move(done)](const LookupResult& result) {
    for (const LookupFailure& failure : result.failures)
      Note(diag::Severity::Warning, failure.detail);
    if (result.found.empty() && result.failures.empty())
      Note(diag::Severity::Note, QStringLiteral("no description of disc %1 found").arg(ident));
    done(result);
  });
  return true;
}

void DiscDescriber::Abandon() {
  if (lookup_) lookup_->Abandon();
  if (coverLookup_) coverLookup_->Abandon();
}

void DiscDescriber::FetchCover(const disc::TCD& cd, std::function<void()> kept) {
  const QString release = cd.Release;
  if (release.isEmpty() || !KeptCoverFile(cd.Ident).isEmpty() || KnownWithoutCover(release)) return;
  const QString ident = cd.Ident;
  const auto keep = [ident](const QByteArray& picture) {
    QString why;
    if (KeepCover(ident, picture, why)) return true;
    Note(diag::Severity::Warning,
         QStringLiteral("the cover of disc %1 is not kept: %2").arg(ident, why));
    return false;
  };
  // The thumbnail a chooser showed is the same picture: it is not asked for again.
  if (const QByteArray fetched = FetchedCover(release); !fetched.isEmpty()) {
    // Here `kept` runs before FetchCover returns, not later from the event loop.
    if (keep(fetched) && kept) kept();
    return;
  }
  if (!coverLookup_) {
    QString error;
    coverLookup_ = NewDiscLookup(DefaultLookupOptions(), error);
    if (!coverLookup_) return Note(diag::Severity::Error, error);
  }
  coverLookup_->Start(LookupSubject::Release(release), [release, keep, kept = std::move(kept)](
                                                           const LookupResult& result) {
    bool failed = false;
    for (const LookupFailure& failure : result.failures) {
      Note(diag::Severity::Warning, failure.detail);
      failed = failed || failure.fault != LookupFault::None;
    }
    // Only an answer without picture and without failure proves there is no cover; remembering a
    // timeout as one would stop later fetches.
    if (result.picture.isEmpty()) {
      if (!failed) RememberNoCover(release);
      return;
    }
    // A refused picture would be refused again; one that cannot be written may be kept later.
    QImage checked;
    QString why;
    if (!DecodeCover(result.picture, checked, why)) {
      RememberNoCover(release);
      Note(diag::Severity::Warning,
           QStringLiteral("the cover of release %1 is not kept: %2").arg(release, why));
      return;
    }
    // Remembered before it is written, so that after a failed write the next call takes the
    // picture from memory.
    RememberCover(release, result.picture);
    if (keep(result.picture) && kept) kept();
  });
}

// Tells of the description lookup only; a cover's fetch does not count.
bool DiscDescriber::Running() const {
  return lookup_ && lookup_->Running();
}

void OrderForChoice(std::vector<FoundDescription>& found, const disc::TCD& cd) {
  // The disc's own lengths, from the starts and the disc's end, as its table of contents has them.
  std::vector<std::int64_t> own;
  const int count = cd.Tracks.Count();
  for (int i = 0; i < count; ++i) {
    const std::int64_t start = cd.Tracks.Items(i).StartPos();
    // Length counts from the first track's start: starts 2000 and 182000 with Length 300000 give
    // 180000 and 120000 ms.
    const std::int64_t end = i + 1 < count
                                 ? cd.Tracks.Items(i + 1).StartPos()
                                 : cd.Tracks.Items(0).StartPos() + std::int64_t{cd.Length};
    own.push_back(end - start);
  }
  // Sums the differences per track: 181000 and 119500 against 180000 and 120000 give 1500. A list
  // of another size gives 0, the same as a perfect match.
  const auto distance = [&own](const FoundDescription& description) -> std::int64_t {
    const std::vector<std::uint32_t>& lengths = description.trackLengthsMs;
    if (lengths.size() != own.size()) return 0;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < own.size(); ++i) sum += std::abs(lengths[i] - own[i]);
    return sum;
  };
  // False sorts before true, hence the negations. An empty release in the model matches nothing,
  // or every description without a release would come first.
  const auto rank = [&](const FoundDescription& description) {
    const bool taken = !cd.Release.isEmpty() && description.release == cd.Release;
    return std::tuple(!taken, !description.exact, distance(description));
  };
  // Stable, so that equals stay in the order of the services.
  std::stable_sort(
      found.begin(), found.end(),
      [&rank](const FoundDescription& a, const FoundDescription& b) { return rank(a) < rank(b); });
}

FittedTexts ApplyFound(disc::TCD& cd, const FoundDescription& found) {
  FittedTexts fitted;
  const auto fit = [](const QString& text, bool& changed) {
    const QString result = disc::FitCp1251(text);
    changed = result != text;
    return result;
  };
  if (!found.artist.isEmpty()) cd.SetArtist(fit(found.artist, fitted.artist));
  if (!found.album.isEmpty()) cd.SetAlbum(fit(found.album, fitted.album));
  if (!found.year.isEmpty()) cd.SetYear(found.year);
  // Set even when empty: a description without a release must not leave the former one's, whose
  // cover would then be fetched.
  cd.Release = found.release;
  // Surplus titles are dropped, and tracks beyond the list keep their own.
  const int count = std::min<int>(static_cast<int>(found.titles.size()), cd.Tracks.Count());
  for (int i = 0; i < count; ++i) {
    const QString& title = found.titles[static_cast<std::size_t>(i)];
    if (title.isEmpty()) continue;
    bool changed = false;
    cd.Tracks.Items(i).SetTitle(fit(title, changed));
    if (changed) fitted.titles.insert(i);
  }
  return fitted;
}

}  // namespace sorvo::lookup
