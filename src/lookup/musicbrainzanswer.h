#pragma once
// The JSON answer of the MusicBrainz web service (version 2) to a disc lookup with
// inc=artist-credits+recordings: a disc object with the releases that hold the disc or, when the
// identity is unknown and a table of contents was sent, a release list of discs with a similar
// table. Each release gives one description, from its medium that holds the disc.
#include <QByteArrayView>
#include <QString>
#include <vector>

#include "lookup/founddescription.h"

namespace sorvo::lookup {

struct MusicBrainzAnswer {
  AnswerFault fault = AnswerFault::None;
  // Empty without a fault: no release has a medium like this disc.
  std::vector<FoundDescription> descriptions;
};

// The medium taken from a release is the one whose disc list holds discId; in a release list
// of similar discs, the first CD medium of trackCount tracks. A disc object of another identity
// is refused as another disc's.
MusicBrainzAnswer ParseMusicBrainz(QByteArrayView answer, const QString& discId, int trackCount);

}  // namespace sorvo::lookup
