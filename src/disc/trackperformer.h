#pragma once
// Tracks that name their own performers. A CUE sheet's PERFORMER after a TRACK, CD-Text's
// performer of a track and a CDDB entry of various artists ("Artist / Title" under a DTITLE
// "Various / ...") say the same thing; the catalogue keeps one title per track, so such a track
// is titled "Artist - Title" whichever source named it.
#include <QString>

namespace sorvo::disc {

// A disc performer that names no one: "Various", "Various Artists", "VA", "Разные исполнители"...
inline bool IsVariousPerformer(const QString& performer) {
  const QString p = performer.simplified().toLower();
  return p == QLatin1String("various") || p == QLatin1String("various artists") ||
         p == QLatin1String("va") || p == QLatin1String("v.a.") || p == QStringLiteral("разные") ||
         p == QStringLiteral("разные исполнители") || p == QStringLiteral("сборник");
}

// The title a track shows: "Artist - Title" where the track names a performer of its own (on a
// disc of various artists, or one other than the disc's), else the title alone.
inline QString TitleWithPerformer(const QString& trackPerformer, const QString& title,
                                  const QString& discPerformer) {
  const QString performer = trackPerformer.simplified();
  if (performer.isEmpty()) return title;
  if (!IsVariousPerformer(discPerformer) &&
      performer.compare(discPerformer.simplified(), Qt::CaseInsensitive) == 0)
    return title;
  return title.isEmpty() ? performer : performer + QStringLiteral(" - ") + title;
}

}  // namespace sorvo::disc
