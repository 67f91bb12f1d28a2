/*
 * Builds the one line of Russian text that says why a lookup gave nothing. NothingFoundMessage
 * takes the first failure that carries a fault, gathers the services that failed the same way, and
 * hands their joined names to FaultMessage, which holds the wording for one service and for
 * several. Failures of another kind are left out of the line, so the order of result.failures
 * decides which fault the user reads about.
 */
#include <QStringList>
#include <algorithm>

#include "lookup/disclookup.h"

namespace sorvo::lookup {
namespace {

// The line for one fault, of one service or (plural) of several, named in `services`.
QString FaultMessage(LookupFault fault, const QString& services, int httpStatus, bool plural) {
  const auto pick = [plural](const char16_t* one, const char16_t* several) {
    return QString::fromUtf16(plural ? several : one);
  };
  switch (fault) {
    case LookupFault::Connection:
      return pick(u"Нет связи со службой %1: проверьте подключение к сети.",
                  u"Нет связи со службами %1: проверьте подключение к сети.")
          .arg(services);
    case LookupFault::Closed:
      return pick(u"Служба %1 прервала соединение, не ответив.",
                  u"Службы %1 прервали соединение, не ответив.")
          .arg(services);
    case LookupFault::Cut:
      return pick(u"Ответ службы %1 пришёл не целиком.", u"Ответы служб %1 пришли не целиком.")
          .arg(services);
    case LookupFault::Timeout:
      return pick(u"Служба %1 не ответила вовремя.", u"Службы %1 не ответили вовремя.")
          .arg(services);
    case LookupFault::Proxy:
      return pick(u"Прокси-сервер не пропустил запрос к службе %1.",
                  u"Прокси-сервер не пропустил запросы к службам %1.")
          .arg(services);
    case LookupFault::Http:
      // Each arg call fills the lowest-numbered marker still left, so the names must go in before
      // the status: CDDB and 500 give "Служба CDDB ответила ошибкой HTTP 500."
      return pick(u"Служба %1 ответила ошибкой HTTP %2.", u"Службы %1 ответили ошибкой HTTP %2.")
          .arg(services)
          .arg(httpStatus);
    case LookupFault::SlowDown:
      return pick(u"Служба %1 перегружена: повторите поиск позже.",
                  u"Службы %1 перегружены: повторите поиск позже.")
          .arg(services);
    case LookupFault::Malformed:
      return pick(u"Служба %1 прислала непонятный ответ.", u"Службы %1 прислали непонятные ответы.")
          .arg(services);
    case LookupFault::TooLarge:
      return pick(u"Служба %1 прислала слишком большой ответ.",
                  u"Службы %1 прислали слишком большие ответы.")
          .arg(services);
    case LookupFault::OtherDisc:
      return pick(u"Служба %1 прислала описание другого диска.",
                  u"Службы %1 прислали описания других дисков.")
          .arg(services);
    case LookupFault::Service:
      return pick(u"Служба %1 не смогла выполнить поиск.", u"Службы %1 не смогли выполнить поиск.")
          .arg(services);
    // With no default case, None ends at the plain "not found" line below the switch, as would a
    // value outside the list.
    case LookupFault::None:
      break;
  }
  return QStringLiteral("Описание диска в сети не найдено.");
}

}  // namespace

QString NothingFoundMessage(const LookupResult& result) {
  // A service that plainly knows no such disc says more than one that could not be asked.
  // A service that was not asked about this disc (a failure without a fault) failed nothing.
  const auto failed =
      std::find_if(result.failures.begin(), result.failures.end(),
                   [](const LookupFailure& f) { return f.fault != LookupFault::None; });
  if (failed == result.failures.end()) return QStringLiteral("Описание диска в сети не найдено.");
  const LookupFailure& first = *failed;
  // Every other service that failed the same way is named with it: "CDDB и MusicBrainz".
  QStringList services{first.source};
  // With the first fault at Http 500, another service at Http 500 joins the line and one at Http
  // 503 does not. A source that failed several times is named once.
  for (const LookupFailure& failure : result.failures) {
    const bool same = failure.fault == first.fault && failure.httpStatus == first.httpStatus;
    if (same && !services.contains(failure.source)) services << failure.source;
  }
  // A service's own words speak for it alone, so they are used only when no other service shares
  // the fault.
  if (services.size() == 1 && !first.message.isEmpty()) return first.message;
  // Three names A, B and C become "A, B и C": mid takes the first two for the commas and the last
  // follows the conjunction. Two names give "A и B".
  const QString named = services.size() == 1
                            ? services.front()
                            : services.mid(0, services.size() - 1).join(QStringLiteral(", ")) +
                                  QStringLiteral(" и ") + services.back();
  return FaultMessage(first.fault, named, first.httpStatus, services.size() > 1);
}

}  // namespace sorvo::lookup
