#pragma once
// The answers of a CDDB server (protocol level 6, UTF-8) to "cddb query" and "cddb read", as the
// server's HTTP interface returns them: a status line, and for lists and entries the lines that
// follow up to a line holding a single ".". Answers come from outside: every field is checked
// and bounded.
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

#include "lookup/founddescription.h"

namespace sorvo::lookup {

struct CddbMatch {
  QString category;  // a word: what "cddb read" names the entry by, with its identity
  QString discId;    // 8 hex digits
  QString title;     // "Artist / Album" as the server lists it
};

struct CddbQueryAnswer {
  AnswerFault fault = AnswerFault::None;
  // Empty without a fault: the server knows no such disc.
  std::vector<CddbMatch> matches;
};

CddbQueryAnswer ParseCddbQuery(QByteArrayView answer);

// The status line of an answer: its code (211 for inexact matches, an error's own code) and its
// words; code 0 for an answer without one.
struct CddbStatus {
  int code = 0;
  QString text;
};
CddbStatus ReadCddbStatus(QByteArrayView answer);

struct CddbReadAnswer {
  AnswerFault fault = AnswerFault::None;
  std::optional<FoundDescription> description;
};

// An entry that does not list the asked identity, or whose track titles do not fit a disc of
// trackCount tracks, is refused as another disc's.
CddbReadAnswer ParseCddbRead(QByteArrayView answer, const QString& discId, int trackCount);

}  // namespace sorvo::lookup
