#pragma once
// The covers kept beside the catalogue, one per disc identity (<catalogue folder>/covers/
// <identity>.jpg), so that a disc shows its cover offline and at every later insertion. A picture
// comes from outside (a service, or a file the user picks): it is taken only as a PNG or JPEG of
// bounded size, never decoded beyond that, and kept scaled down, written with one replace.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace sorvo::lookup {

// Where the cover of the disc with this identity is kept, whether or not it is there.
QString CoverFileFor(const QString& ident);
// The kept cover's file; empty when the disc has none.
QString KeptCoverFile(const QString& ident);

// Checks a picture from outside and decodes it, scaled down to the kept size; false with the
// reason (Russian, for the user) when it is refused.
bool DecodeCover(const QByteArray& picture, QImage& image, QString& why);

// Checks, scales and keeps a picture as the disc's cover; false with the reason (Russian, for
// the user) when it is refused or cannot be written.
bool KeepCover(const QString& ident, const QByteArray& picture, QString& why);
// The same for a picture file of the user's.
bool KeepCoverFromFile(const QString& ident, const QString& file, QString& why);

}  // namespace sorvo::lookup
