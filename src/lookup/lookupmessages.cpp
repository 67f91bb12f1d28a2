/*
 * Words the outcome of a lookup that found nothing as one Russian sentence for the user. The first
 * failure in the result picks the text by its fault and names the service by its source; with no
 * failures the text says that the disc was not found. The list of found descriptions is not looked
 * at, so the caller decides when this text applies.
 */
#include "lookup/disclookup.h"

namespace sorvo::lookup {
namespace {

QString ServiceName(Source source) {
  return source == Source::Cddb ? QStringLiteral("CDDB") : QStringLiteral("MusicBrainz");
}

QString FailureMessage(const LookupFailure& failure) {
  const QString service = ServiceName(failure.source);
  switch (failure.fault) {
    case LookupFault::Connection:
      return QStringLiteral("Нет связи со службой %1: проверьте подключение к сети.").arg(service);
    case LookupFault::Timeout:
      return QStringLiteral("Служба %1 не ответила вовремя.").arg(service);
    case LookupFault::Proxy:
      return QStringLiteral("Прокси-сервер не пропустил запрос к службе %1.").arg(service);
    case LookupFault::Http:
      // Each arg fills the lowest marker left, so the service goes in before the status: CDDB with
      // 500 gives "Служба CDDB ответила ошибкой HTTP 500."
      return QStringLiteral("Служба %1 ответила ошибкой HTTP %2.")
          .arg(service)
          .arg(failure.httpStatus);
    case LookupFault::SlowDown:
      return QStringLiteral("Служба %1 перегружена: повторите поиск позже.").arg(service);
    case LookupFault::Malformed:
      return QStringLiteral("Служба %1 прислала непонятный ответ.").arg(service);
    case LookupFault::TooLarge:
      return QStringLiteral("Служба %1 прислала слишком большой ответ.").arg(service);
    case LookupFault::OtherDisc:
      return QStringLiteral("Служба %1 прислала описание другого диска.").arg(service);
    case LookupFault::Service:
      return QStringLiteral("Служба %1 не смогла выполнить поиск.").arg(service);
    // A failure without a fault gets the same text as no failure.
    case LookupFault::None:
      break;
  }
  return QStringLiteral("Описание диска в сети не найдено.");
}

}  // namespace

QString NothingFoundMessage(const LookupResult& result) {
  // A service that plainly knows no such disc says more than one that could not be asked.
  return result.failures.empty() ? QStringLiteral("Описание диска в сети не найдено.")
                                 : FailureMessage(result.failures.front());
}

}  // namespace sorvo::lookup
