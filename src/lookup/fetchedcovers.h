#pragma once
// What the cover service said about each release in this run, so that no release is asked about
// twice: the checked picture of one that has a front cover, or that one has none (or only a
// picture that is refused, which would be refused again). A connection that failed says nothing
// about the release and is asked again later. On the program's main thread only.
#include <QByteArray>
#include <QString>

namespace sorvo::lookup {

// The picture fetched for the release, checked already; empty when none was.
QByteArray FetchedCover(const QString& release);
bool KnownWithoutCover(const QString& release);
// Whether the service has given its word on the release in this run.
bool CoverAnswered(const QString& release);

void RememberCover(const QString& release, const QByteArray& picture);
void RememberNoCover(const QString& release);

// Forgets every answer, as at the program's start.
void ForgetFetchedCovers();

}  // namespace sorvo::lookup
