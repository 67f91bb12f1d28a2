/*
 * Holds the list of services, the default options made from it, and the helpers that make fetched
 * text fit to keep and raw answers fit to log. DefaultLookupOptions walks the list and files each
 * service's address and spacing under its Key. An address set in the environment replaces the
 * public one; an unset variable and an empty one count the same.
 */
#include "lookup/lookupservice.h"

#include <QChar>

namespace sorvo::lookup {

const std::vector<const LookupService*>& LookupServices() {
  static const std::vector<const LookupService*> services = {&CddbService(), &MusicBrainzService(),
                                                             &CoverArtService()};
  return services;
}

QByteArray LookupService::UrlVariable() const {
  return "SORVOCDPLAYER_" + Key().toUpper().toLatin1() + "_URL";
}

LookupOptions DefaultLookupOptions() {
  LookupOptions options;
  for (const LookupService* service : LookupServices()) {
    const QByteArray url = qgetenv(service->UrlVariable().constData());
    options.services[service->Key()] = {
        url.isEmpty() ? service->PublicUrl() : QString::fromUtf8(url), service->SpacingMs()};
  }
  return options;
}

bool TakesItself(const LookupResult& result) {
  return result.found.size() == 1 && result.found.front().exact;
}

QString CleanFetchedText(const QString& text) {
  QString clean;
  clean.reserve(text.size());
  for (const QChar c : text) {
    // White space is tested first because tab and line feed are control characters too: "A", tab,
    // "B" must become "A B" and not "AB".
    if (c.isSpace()) {
      clean += u' ';
    } else if (c.category() != QChar::Other_Control) {
      clean += c;
    }
  }
  return clean.simplified();
}

void CleanFetchedTexts(FoundDescription& found) {
  for (QString* text : {&found.artist, &found.album, &found.year}) *text = CleanFetchedText(*text);
  for (QString& title : found.titles) title = CleanFetchedText(title);
}

QString AnswerExcerpt(const QByteArray& body) {
  constexpr qsizetype kLength = 80;
  QString excerpt;
  for (const char byte : body.left(kLength)) {
    const auto c = static_cast<unsigned char>(byte);
    // Bytes from 0x7F up are escaped one by one, so a two-byte UTF-8 letter shows as two escapes.
    // The width of 2 keeps a line feed at \x0a.
    excerpt += c < 0x20 || c >= 0x7F ? QStringLiteral("\\x%1").arg(c, 2, 16, QChar(u'0'))
                                     : QString(QChar(c));
  }
  if (body.size() > kLength) excerpt += QStringLiteral("…");
  return excerpt;
}

}  // namespace sorvo::lookup
