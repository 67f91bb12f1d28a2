#pragma once
// Looks the disc of the model up and puts what is found into it: the one way both the lookup of
// new discs and the disc information dialog ask the services and take a description. Every
// failure and an empty result are noted in the diagnostics here, for the automatic lookup the
// only place they are told.
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "lookup/disclookup.h"

namespace sorvo::disc {
class TCD;
}

namespace sorvo::lookup {

class DiscDescriber {
 public:
  using Done = std::function<void(const LookupResult&)>;

  DiscDescriber();
  ~DiscDescriber();
  DiscDescriber(const DiscDescriber&) = delete;
  DiscDescriber& operator=(const DiscDescriber&) = delete;

  // Starts looking the disc up (abandoning the lookup running); `done` runs once on this thread.
  // False, with nothing started, for a disc the services cannot be asked about or when the
  // service's module cannot be loaded (`unavailable` is then set).
  bool Start(const disc::TCD& cd, Done done, bool* unavailable = nullptr);
  // Also ends a cover's fetch.
  void Abandon();
  bool Running() const;

  // Fetches the front cover of the release the disc's description came from and keeps it beside
  // the catalogue; `kept` runs on this thread once it is there. Nothing is asked for a disc
  // without a release or whose cover is kept already, nor about a release the service has
  // answered in this run (a chooser's thumbnail is the same picture). A refused picture is a
  // note.
  void FetchCover(const disc::TCD& cd, std::function<void()> kept);

 private:
  std::unique_ptr<DiscLookup> lookup_;
  std::unique_ptr<DiscLookup> coverLookup_;
};

// The descriptions in the order the user is offered them: the release the disc's description
// came from first, then those of this very disc, then by how near their track lengths come to
// the disc's (one that gives no lengths counts as near as its service's identity says).
void OrderForChoice(std::vector<FoundDescription>& found, const disc::TCD& cd);

// What putting a description into the model had to change to fit the catalogue's code page.
struct FittedTexts {
  bool artist = false;
  bool album = false;
  std::set<int> titles;  // track indexes
};

// Puts a found description into the model, each text fitted into Windows-1251; an empty text
// leaves the model's own, and the comments stay as they are.
FittedTexts ApplyFound(disc::TCD& cd, const FoundDescription& found);

}  // namespace sorvo::lookup
