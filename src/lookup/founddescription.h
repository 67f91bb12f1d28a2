#pragma once
// A disc description as a service gives it, before it is brought into the catalogue's code page.
#include <QString>
#include <cstdint>
#include <vector>

namespace sorvo::lookup {

struct FoundDescription {
  QString source;  // the name of the service that gave it, as the user is shown it
  // Whether it describes this very disc; a service's guess at a similar disc (a CDDB inexact
  // match, a MusicBrainz release found by a like table of contents) waits for the user.
  bool exact = true;
  QString artist;
  QString album;
  QString year;                 // four digits, or empty
  std::vector<QString> titles;  // one per track of the disc, track 1 first
  QString release;              // MusicBrainz: the release's identity, which names its cover

  // What tells releases apart in the chooser; empty or 0 where the service does not say.
  QString country;
  QString label;
  QString catalogueNumber;
  QString barcode;
  QString format;
  int discNumber = 0;
  int discCount = 0;
  std::vector<std::uint32_t> trackLengthsMs;  // per track, when the service gives every one
  QString category;                           // CDDB: the entry's category
  QString genre;                              // CDDB: DGENRE
};

// Why an answer gives no description. The lookup names each in one line for the user.
enum class AnswerFault {
  None,
  Malformed,    // not in the service's format
  OtherDisc,    // a description of a disc with another identity or track count
  ServiceError  // the service answered with an error status of its own
};

}  // namespace sorvo::lookup
