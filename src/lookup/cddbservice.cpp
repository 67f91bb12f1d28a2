// CDDB over HTTP (a "cddb.cgi"): a query by the disc's table of contents, then a read of each
// entry it lists.
#include "lookup/cddbanswer.h"
#include "lookup/lookupservice.h"

namespace sorvo::lookup {
namespace {

// Entries beyond these are not read: a chooser of more helps no one.
constexpr std::size_t kMaxReads = 8;

// The CDDB command over HTTP: the words of the command and of the hello joined by "+". The hello
// names the program, not the user or the machine.
QString Command(const QString& command) {
  QString words = command;
  words.replace(u' ', u'+');
  return QStringLiteral("?cmd=") + words +
         QStringLiteral("&hello=sorvocdplayer+localhost+SorvoCDPlayer+" SORVO_VERSION "&proto=6");
}

// What the server said, in the user's words: the statuses of the protocol that tell a refused
// greeting from a missing or damaged entry.
QString StatusMessage(const CddbStatus& status) {
  switch (status.code) {
    case 401:
      return QStringLiteral("Служба CDDB ответила: такой записи в базе нет.");
    case 402:
    case 530:
      return QStringLiteral("Служба CDDB ответила: ошибка на сервере.");
    case 403:
      return QStringLiteral("Служба CDDB ответила: запись в базе повреждена.");
    case 409:
      return QStringLiteral("Служба CDDB ответила: сервер не принял приветствие программы.");
    default:
      return QStringLiteral("Служба CDDB не смогла выполнить поиск (код %1).").arg(status.code);
  }
}

ServiceStep Failed(AnswerFault fault, const QString& what, const QByteArray& body,
                   const CddbStatus& status) {
  ServiceStep step;
  switch (fault) {
    case AnswerFault::Malformed:
      step.fault = LookupFault::Malformed;
      step.detail = QStringLiteral("CDDB: %1 is not in the protocol's form: \"%2\"")
                        .arg(what, AnswerExcerpt(body));
      break;
    case AnswerFault::OtherDisc:
      step.fault = LookupFault::OtherDisc;
      step.detail = QStringLiteral("CDDB: %1 describes another disc").arg(what);
      break;
    case AnswerFault::ServiceError:
      step.fault = LookupFault::Service;
      step.detail =
          QStringLiteral("CDDB: %1 was answered %2 %3").arg(what).arg(status.code).arg(status.text);
      step.message = StatusMessage(status);
      break;
    case AnswerFault::None:
      break;
  }
  return step;
}

class Cddb final : public LookupService {
 public:
  QString Name() const override { return QStringLiteral("CDDB"); }
  QString Key() const override { return QStringLiteral("cddb"); }
  QString PublicUrl() const override {
    return QStringLiteral("https://gnudb.gnudb.org/~cddb/cddb.cgi");
  }
  // An entry is a few kilobytes.
  qint64 MaxAnswerBytes() const override { return 256 * 1024; }

  std::vector<ServiceRequest> RequestsFor(const LookupToc& toc) const override {
    if (!toc.IsValid()) return {};
    return {{Command(QStringLiteral("cddb query ") + toc.CddbQueryArguments()), {}, {}, true}};
  }

  ServiceStep Read(const ServiceRequest& request, const QByteArray& body,
                   const LookupToc& toc) const override {
    // The query's subject is empty; a read's is "<category> <identity>".
    if (request.subject.isEmpty()) return Queried(body);
    const QString discId = request.subject.section(u' ', 1);
    CddbReadAnswer answer = ParseCddbRead(body, discId, toc.TrackCount());
    if (!answer.description) {
      return Failed(answer.fault, QStringLiteral("the entry ") + request.subject, body,
                    ReadCddbStatus(body));
    }
    answer.description->exact = request.exact;
    answer.description->category = request.subject.section(u' ', 0, 0);
    ServiceStep step;
    step.found.push_back(std::move(*answer.description));
    return step;
  }

 private:
  static ServiceStep Queried(const QByteArray& body) {
    CddbQueryAnswer answer = ParseCddbQuery(body);
    if (answer.fault != AnswerFault::None)
      return Failed(answer.fault, QStringLiteral("the query"), body, ReadCddbStatus(body));
    // Inexact matches (211) are discs like this one, not this one.
    const bool exact = ReadCddbStatus(body).code != 211;
    ServiceStep step;
    for (const CddbMatch& match : answer.matches) {
      if (step.next.size() >= kMaxReads) break;
      const QString subject = match.category + u' ' + match.discId;
      step.next.push_back({Command(QStringLiteral("cddb read ") + subject), {}, subject, exact});
    }
    return step;
  }
};

}  // namespace

const LookupService& CddbService() {
  static const Cddb service;
  return service;
}

}  // namespace sorvo::lookup
