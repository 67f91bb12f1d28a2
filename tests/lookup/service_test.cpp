// The lookup service, loaded as the player loads it, against a local server that answers as the
// two services do.
#include <gtest/gtest.h>

#include <QTest>
#include <optional>

#include "lookup/disclookup.h"
#include "lookup/recordedanswers.h"
#include "support/httpserver.h"

namespace sorvo::lookup {
namespace {

using test::HttpAnswer;
using test::HttpRequest;
using test::IsCddbRequest;
using test::RecordedAnswer;
using test::RecordedHttpAnswer;

// The CDDB command of a request, with its words apart: "cddb query 370fce16 22 ...".
QString CddbCommand(const HttpRequest& request) {
  // Full decoding resolves percent escapes but leaves each plus sign as it is, which is why the
  // words are parted by hand below.
  const QString query = request.url.query(QUrl::FullyDecoded);
  // Adding 4 steps over "cmd=" itself. The request must carry that parameter, so callers first
  // make sure that it is a CDDB request.
  const qsizetype start = query.indexOf(QStringLiteral("cmd=")) + 4;
  // The command ends at the next ampersand: "cmd=cddb+read+rock+370fce16&hello=..." gives "cddb
  // read rock 370fce16".
  return query.mid(start, query.indexOf(u'&', start) - start).replace(u'+', u' ');
}

// Both services know the disc: CDDB lists two entries (one of another disc), MusicBrainz two
// releases.
HttpAnswer KnownDisc(const HttpRequest& request) {
  // CDDB requests must be told apart first, since a MusicBrainz request has no command to take
  // out.
  if (!IsCddbRequest(request)) return RecordedHttpAnswer("musicbrainz-discid.json");
  const QString command = CddbCommand(request);
  if (command.startsWith(QStringLiteral("cddb query")))
    return RecordedHttpAnswer("cddb-query-inexact.txt");
  // Only the entry in "rock" gets the right record. Any other read falls through to a record of
  // another disc, which the lookup has to reject.
  if (command == QStringLiteral("cddb read rock 370fce16"))
    return RecordedHttpAnswer("cddb-read.txt");
  return RecordedHttpAnswer("cddb-read-otherdisc.txt");
}

// Each test gets a fresh server that answers with KnownDisc until the test sets another handler.
// The options lead every service to that server, and a test may still change them before it
// creates a lookup.
class LookupServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLookupModuleFolder(QStringLiteral(SORVO_LOOKUP_MODULE_FOLDER));
    // The addresses below are built from the server's own, so there is no use in going on if it
    // does not listen.
    ASSERT_TRUE(server.Listening());
    for (const LookupService* service : LookupServices()) {
      // A service's spacing is kept up to 300 ms and cut to that above it, so 1000 becomes 300
      // while 100 stays. This keeps the tests short without removing the pauses.
      options.services[service->Key()] = {test::LocalServiceUrl(server, *service),
                                          std::min(service->SpacingMs(), 300)};
    }
    // The slow answers in the tests take 3000 or 4000 ms, so they must stay well above this limit
    // to count as timeouts.
    options.requestLimitMs = 2000;
    // The tests send a Retry-After of one second, which lies within this limit, so that wait is
    // accepted.
    options.longestRetryWaitMs = 2000;
  }

  // A failure to create the lookup is recorded with its reason, but the test goes on, so callers
  // must check the pointer before using it.
  std::unique_ptr<DiscLookup> NewLookup() {
    QString error;
    std::unique_ptr<DiscLookup> lookup = NewDiscLookup(options, error);
    EXPECT_TRUE(lookup) << error.toStdString();
    return lookup;
  }

  // Runs one lookup of the recorded disc through the event loop to its end.
  LookupResult LookUp() {
    std::unique_ptr<DiscLookup> lookup = NewLookup();
    std::optional<LookupResult> result;
    // NewLookup has already recorded the failure. Returning here only avoids using a null pointer.
    if (!lookup) return {};
    lookup->Start(test::RecordedDiscToc(), [&result](const LookupResult& r) { result = r; });
    // The lookup must still be running when Start returns: its answer comes later, while the event
    // loop turns.
    EXPECT_TRUE(lookup->Running());
    // The wait processes events until the callback has stored a result, or gives up after 15
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 15000));
    EXPECT_FALSE(lookup->Running());
    // If the wait ran out, an empty result is returned, so the caller's own checks fail instead of
    // reading an empty optional.
    return result.value_or(LookupResult{});
  }

  test::HttpServer server{KnownDisc};
  LookupOptions options;
};

TEST_F(LookupServiceTest, BothServicesAreAskedAsTheirRulesSayAndEveryMatchIsFound) {
  const LookupResult result = LookUp();
  // One description comes from the CDDB entry that fits and two from the MusicBrainz releases. The
  // checks below also fix their order, with CDDB first.
  ASSERT_EQ(result.found.size(), 3u);
  EXPECT_EQ(result.found[0].source, CddbService().Name());
  EXPECT_EQ(result.found[0].titles[2], QStringLiteral("Зимний вечер"));
  EXPECT_EQ(result.found[1].source, MusicBrainzService().Name());
  EXPECT_EQ(result.found[2].album, QStringLiteral("Winter Songs (Deluxe)"));
  // The second CDDB entry is another disc's.
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].fault, LookupFault::OtherDisc);

  std::vector<QString> cddbCommands;
  for (const HttpRequest& request : server.Requests()) {
    EXPECT_TRUE(request.userAgent.startsWith("SorvoCDPlayer/1.0 ( "))
        << request.userAgent.toStdString();
    // The server keeps the requests of both services in one list, so each is checked by its
    // service's rules, and the CDDB commands are set aside to compare their order.
    if (IsCddbRequest(request)) {
      cddbCommands.push_back(CddbCommand(request));
      const QString query = request.url.query(QUrl::FullyDecoded);
      EXPECT_TRUE(
          query.contains(QStringLiteral("hello=sorvocdplayer+localhost+SorvoCDPlayer+1.0")));
      EXPECT_TRUE(query.endsWith(QStringLiteral("proto=6")));
    } else {
      EXPECT_EQ(request.url.path(),
                QStringLiteral("/musicbrainz/ws/2/discid/xUp1F2NkfP8s8jaeFn_Av3jNEI4-"));
      const QString query = request.url.query(QUrl::FullyDecoded);
      // The numbers are the first track, the last track, the end of the disc and then the track
      // starts. For the recorded disc that is 1, 22, 303602, 150, 9700 and so on.
      EXPECT_TRUE(query.startsWith(QStringLiteral("toc=1+22+303602+150+9700+")));
      EXPECT_TRUE(query.endsWith(QStringLiteral("&inc=artist-credits+labels+recordings&fmt=json")));
    }
  }
  // One query is followed by one read for each of the two entries it listed. The second entry is
  // read too, because its record is what shows that it belongs to another disc.
  ASSERT_EQ(cddbCommands.size(), 3u);
  EXPECT_EQ(cddbCommands[0],
            QStringLiteral("cddb query ") + test::RecordedDiscToc().CddbQueryArguments());
  EXPECT_EQ(cddbCommands[1], QStringLiteral("cddb read rock 370fce16"));
  EXPECT_EQ(cddbCommands[2], QStringLiteral("cddb read misc 370fce17"));
}

TEST_F(LookupServiceTest, AnUnknownDiscIsNoFailure) {
  // The two services say "unknown" in different ways, CDDB in the text of a normal answer and
  // MusicBrainz with status 404. Neither may be counted as a failure.
  server.SetHandler([](const HttpRequest& request) {
    return IsCddbRequest(request) ? RecordedHttpAnswer("cddb-query-none.txt")
                                  : RecordedHttpAnswer("musicbrainz-notfound.json", 404);
  });
  const LookupResult result = LookUp();
  EXPECT_TRUE(result.found.empty());
  EXPECT_TRUE(result.failures.empty());
  EXPECT_EQ(NothingFoundMessage(result), QStringLiteral("Описание диска в сети не найдено."));
}

TEST_F(LookupServiceTest, EachFailureIsNamedInOneLineAndTheOtherServiceStillAnswers) {
  struct Case {
    const char* what;
    // The answer is made by a function, so that it is built anew for each request, including a
    // repeated one.
    std::function<HttpAnswer()> musicBrainz;
    LookupFault fault;
    QString message;
  };
  // Five mebibytes of spaces go inside a JSON string below, so it is the size of the answer that
  // is refused and not its form.
  const QByteArray huge(5 * 1024 * 1024, ' ');
  const Case cases[] = {
      {"garbage", [] { return RecordedHttpAnswer("garbage.txt"); }, LookupFault::Malformed,
       QStringLiteral("Служба MusicBrainz прислала непонятный ответ.")},
      {"slow",
       [] {
         HttpAnswer a = RecordedHttpAnswer("musicbrainz-discid.json");
         // Twice the request limit of 2000 ms, so the answer cannot arrive in time.
         a.delayMs = 4000;
         return a;
       },
       LookupFault::Timeout, QStringLiteral("Служба MusicBrainz не ответила вовремя.")},
      {"huge",
       [huge] {
         return HttpAnswer{200, "{\"id\":\"" + huge + "\"}", "application/json", {}, 0, false};
       },
       LookupFault::TooLarge, QStringLiteral("Служба MusicBrainz прислала слишком большой ответ.")},
      {"closed",
       [] {
         HttpAnswer a;
         a.closeWithoutAnswer = true;
         return a;
       },
       LookupFault::Closed, QStringLiteral("Служба MusicBrainz прервала соединение, не ответив.")},
      {"error", [] { return RecordedHttpAnswer("garbage.txt", 500); }, LookupFault::Http,
       QStringLiteral("Служба MusicBrainz ответила ошибкой HTTP 500.")},
      {"busy",
       [] {
         // Every request gets this answer, the retry included, so the lookup has to give up and
         // report the slowdown. A service that recovers is tested separately below.
         return HttpAnswer{503, "", "text/plain", {{"Retry-After", "1"}}, 0, false};
       },
       LookupFault::SlowDown,
       QStringLiteral("Служба MusicBrainz перегружена: повторите поиск позже.")},
      {"other disc", [] { return RecordedHttpAnswer("musicbrainz-otherdisc.json"); },
       LookupFault::OtherDisc,
       QStringLiteral("Служба MusicBrainz прислала описание другого диска.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The handler holds a reference to the current case. It is replaced before the next lookup
    // begins, so it does not answer for a case that is over.
    server.SetHandler([&c](const HttpRequest& request) {
      // CDDB plainly finds nothing here, so the single failure expected below can only come from
      // MusicBrainz.
      return IsCddbRequest(request) ? RecordedHttpAnswer("cddb-query-none.txt") : c.musicBrainz();
    });
    const LookupResult result = LookUp();
    EXPECT_TRUE(result.found.empty());
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].fault, c.fault);
    EXPECT_EQ(result.failures[0].source, MusicBrainzService().Name());
    EXPECT_EQ(NothingFoundMessage(result), c.message);
  }
  // A failing CDDB server does not hide what MusicBrainz found.
  server.SetHandler([](const HttpRequest& request) {
    return IsCddbRequest(request) ? RecordedHttpAnswer("garbage.txt")
                                  : RecordedHttpAnswer("musicbrainz-discid-one.json");
  });
  const LookupResult result = LookUp();
  // The description and the failure stand side by side in one result: a fault of one service does
  // not empty what the other found.
  EXPECT_EQ(result.found.size(), 1u);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].source, CddbService().Name());
}

TEST_F(LookupServiceTest, EveryAnswerThatIsNoDescriptionSaysWhatHappened) {
  struct Case {
    const char* what;
    // The request is passed in, unlike in the test above, because the redirect case must tell the
    // first request from the one that follows it.
    std::function<HttpAnswer(const HttpRequest&)> musicBrainz;
    LookupFault fault;  // None: plainly nothing found
    const char* noted;  // words of the note for the diagnostics
    QString message;
  };
  const QByteArray json = test::RecordedAnswer(QStringLiteral("musicbrainz-discid-one.json"));
  const Case cases[] = {
      {"no content",
       [](const HttpRequest&) { return HttpAnswer{204, "", "text/plain", {}, 0, false}; },
       LookupFault::None, "", QStringLiteral("Описание диска в сети не найдено.")},
      {"error status", [](const HttpRequest&) { return RecordedHttpAnswer("garbage.txt", 500); },
       LookupFault::Http, "MusicBrainz: HTTP 500 Status",
       QStringLiteral("Служба MusicBrainz ответила ошибкой HTTP 500.")},
      {"empty",
       [](const HttpRequest&) { return HttpAnswer{200, "", "application/json", {}, 0, false}; },
       LookupFault::Malformed, "MusicBrainz: an empty answer (HTTP 200)",
       QStringLiteral("Служба MusicBrainz прислала непонятный ответ.")},
      {"not json",
       [](const HttpRequest&) {
         // The control byte must not reach the note as it is. The expected text holds a backslash,
         // an x and two digits in its place.
         return HttpAnswer{200, "<html>\x01</html>", "text/html", {}, 0, false};
       },
       LookupFault::Malformed, "not a disc's JSON: \"<html>\\x01</html>\"",
       QStringLiteral("Служба MusicBrainz прислала непонятный ответ.")},
      {"cut off",
       [json](const HttpRequest&) {
         // The header promises the full length but only half the body is sent. The answer
         // therefore counts as cut off, and not as malformed JSON.
         return HttpAnswer{200,
                           json.left(json.size() / 2),
                           "application/json",
                           {{"Content-Length", QByteArray::number(json.size())}},
                           0,
                           false};
       },
       LookupFault::Cut, "MusicBrainz: the answer (HTTP 200) is not whole",
       QStringLiteral("Ответ службы MusicBrainz пришёл не целиком.")},
      {"bad packing",
       [](const HttpRequest&) {
         // The body is announced as gzip but cannot be unpacked. This is reported like an answer
         // that did not arrive whole.
         return HttpAnswer{
             200, "not gzip at all", "application/json", {{"Content-Encoding", "gzip"}}, 0, false};
       },
       LookupFault::Cut, "MusicBrainz: the answer (HTTP 200) is not whole",
       QStringLiteral("Ответ службы MusicBrainz пришёл не целиком.")},
      {"redirect nowhere",
       [](const HttpRequest&) { return HttpAnswer{301, "", "text/plain", {}, 0, false}; },
       LookupFault::Http, "HTTP 301 Status, a redirect that names no address",
       QStringLiteral("Служба MusicBrainz ответила ошибкой HTTP 301.")},
      {"redirect to an error",
       [this](const HttpRequest& request) {
         // The redirect leads to a path outside the services' folders, so the request is not taken
         // for a CDDB one and comes back to this function. It then gets status 410, which is the
         // one to be reported, not the 302.
         if (request.url.path().startsWith(QStringLiteral("/gone")))
           return RecordedHttpAnswer("garbage.txt", 410);
         return HttpAnswer{
             302, "", "text/plain", {{"Location", (server.Url() + "/gone").toUtf8()}}, 0, false};
       },
       LookupFault::Http, "HTTP 410 Status, after a redirect to http://127.0.0.1:",
       QStringLiteral("Служба MusicBrainz ответила ошибкой HTTP 410.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.SetHandler([&c](const HttpRequest& request) {
      return IsCddbRequest(request) ? RecordedHttpAnswer("cddb-query-none.txt")
                                    : c.musicBrainz(request);
    });
    const LookupResult result = LookUp();
    EXPECT_TRUE(result.found.empty());
    EXPECT_EQ(NothingFoundMessage(result), c.message);
    // An answer without content is no failure, so there is no first failure to look at and the
    // remaining checks are skipped.
    if (c.fault == LookupFault::None) {
      EXPECT_TRUE(result.failures.empty());
      continue;
    }
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].fault, c.fault);
    // Only a part of the note is compared. The redirect's address, for one, goes on with a port
    // that the test does not fix.
    EXPECT_TRUE(result.failures[0].detail.contains(QString::fromUtf8(c.noted)))
        << result.failures[0].detail.toStdString();
  }
}

// The query succeeds in every case and the refusal comes only when the entry is read.
TEST_F(LookupServiceTest, ACddbRefusalIsToldInTheServersOwnTerms) {
  struct Case {
    const char* status;
    QString message;
  };
  const Case cases[] = {
      {"401 Specified CDDB entry not found.",
       QStringLiteral("Служба CDDB ответила: такой записи в базе нет.")},
      {"402 Server error.", QStringLiteral("Служба CDDB ответила: ошибка на сервере.")},
      {"403 Database entry is corrupt.",
       QStringLiteral("Служба CDDB ответила: запись в базе повреждена.")},
      {"409 No handshake.",
       QStringLiteral("Служба CDDB ответила: сервер не принял приветствие программы.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    server.SetHandler([&c](const HttpRequest& request) {
      // MusicBrainz answers that it does not know the disc, which adds no failure, so the only one
      // left is that of CDDB.
      if (!IsCddbRequest(request)) return RecordedHttpAnswer("musicbrainz-notfound.json", 404);
      if (CddbCommand(request).startsWith(QStringLiteral("cddb query")))
        return RecordedHttpAnswer("cddb-query-exact.txt");
      return HttpAnswer{200, QByteArray(c.status) + "\r\n", "text/plain", {}, 0, false};
    });
    const LookupResult result = LookUp();
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].fault, LookupFault::Service);
    // The final full stop is left out of the comparison: "402 Server error." is looked for as "402
    // Server error".
    EXPECT_TRUE(result.failures[0].detail.contains(QString::fromLatin1(c.status).chopped(1)))
        << result.failures[0].detail.toStdString();
    EXPECT_EQ(NothingFoundMessage(result), c.message);
  }
}

TEST_F(LookupServiceTest, TwoServicesFailingAlikeAreBothNamed) {
  server.SetHandler([](const HttpRequest& request) {
    HttpAnswer answer = IsCddbRequest(request) ? RecordedHttpAnswer("cddb-query-exact.txt")
                                               : RecordedHttpAnswer("musicbrainz-discid.json");
    // Both answers would be good ones, but 3000 ms is beyond the limit of 2000, so both services
    // fail in the same way.
    answer.delayMs = 3000;
    return answer;
  });
  const LookupResult result = LookUp();
  ASSERT_EQ(result.failures.size(), 2u);
  // Equal faults are joined into one sentence that names both services and has its verb in the
  // plural.
  EXPECT_EQ(NothingFoundMessage(result),
            QStringLiteral("Службы CDDB и MusicBrainz не ответили вовремя."));
}

TEST_F(LookupServiceTest, FetchedTextsCarryNoControlCharacters) {
  // NUL, escape sequences, BEL, BS and DEL in every text of both services' answers.
  const QByteArray hostile = QByteArrayLiteral("A\0B\x1b[31m\x07\x08\x7f\tC");
  server.SetHandler([&hostile](const HttpRequest& request) {
    if (!IsCddbRequest(request)) {
      QByteArray json = test::RecordedAnswer(QStringLiteral("musicbrainz-discid-one.json"));
      // JSON writes control characters as escapes, so the doubled backslashes put the escapes
      // themselves into the answer, and the characters appear only when it is parsed.
      json.replace("\"Intro\"", "\"A\\u0000B\\u001b[31m\\u0007\\u0008\\u007f\\tC\"");
      // U+009B is a control character above the ASCII range. It shows that filtering only the
      // codes below 32 and DEL would not be enough.
      json.replace("\"Winter Songs (Deluxe)\"", "\"W\\u0000\\u009b2J\"");
      return HttpAnswer{200, json, "application/json", {}, 0, false};
    }
    if (CddbCommand(request).startsWith(QStringLiteral("cddb query")))
      return RecordedHttpAnswer("cddb-query-exact.txt");
    QByteArray entry = test::RecordedAnswer(QStringLiteral("cddb-read.txt"));
    // Joining to a QByteArray keeps the NUL, because its length is stored and not found by
    // searching for a zero byte.
    entry.replace("TTITLE0=Intro", "TTITLE0=" + hostile);
    // A plain string literal would end at the NUL and lose "Artist", so the literal must keep its
    // full length.
    entry.replace("DTITLE=Nordic Artist", QByteArrayLiteral("DTITLE=Nordic\0Artist\x1b"));
    return HttpAnswer{200, entry, "text/plain", {}, 0, false};
  });
  const LookupResult result = LookUp();
  ASSERT_EQ(result.found.size(), 2u) << NothingFoundMessage(result).toStdString();
  for (const FoundDescription& found : result.found) {
    SCOPED_TRACE(found.source.toStdString());
    // Control characters vanish without a gap, except the tab, which becomes a space. Of the
    // escape sequence only the ESC goes, so its printable rest "[31m" stays in the text.
    EXPECT_EQ(found.titles[0], QStringLiteral("AB[31m C"));
    std::vector<QString> texts = found.titles;
    texts.insert(texts.end(), {found.artist, found.album, found.year});
    for (const QString& text : texts) {
      // The category is checked for every character of every text, so a control character that no
      // expected string mentions is caught as well.
      for (const QChar c : text)
        EXPECT_NE(c.category(), QChar::Other_Control) << text.toStdString();
    }
  }
  EXPECT_EQ(result.found[0].artist, QStringLiteral("NordicArtist"));
  EXPECT_EQ(result.found[1].album, QStringLiteral("W2J"));
}

TEST_F(LookupServiceTest, AReleasesCoverIsFetchedThroughTheArchivesRedirect) {
  // Only the first bytes are those of a JPEG. The rest is no picture, so the comparison below
  // holds only if the lookup hands over the bytes as they came, without decoding them.
  const QByteArray picture = QByteArrayLiteral("\xff\xd8\xff\xe0 a picture's bytes");
  server.SetHandler([this, &picture](const HttpRequest& request) {
    const QString path = request.url.path();
    // The redirect stays inside the cover archive's folder, so the later check that only this
    // service was asked holds for both steps.
    if (path == QStringLiteral("/coverart/release/r2/front-250")) {
      return HttpAnswer{307,
                        "",
                        "text/plain",
                        {{"Location", (server.Url() + "/coverart/images/r2-250.jpg").toUtf8()}},
                        0,
                        false};
    }
    if (path == QStringLiteral("/coverart/images/r2-250.jpg"))
      return HttpAnswer{200, picture, "image/jpeg", {}, 0, false};
    return RecordedHttpAnswer("garbage.txt", 404);
  });
  std::unique_ptr<DiscLookup> lookup = NewLookup();
  ASSERT_TRUE(lookup);
  // One lookup object serves all the fetches in turn. Each waits for its own result before the
  // next one starts.
  const auto fetch = [&lookup](const QString& release) {
    std::optional<LookupResult> result;
    lookup->Start(LookupSubject::Release(release),
                  [&result](const LookupResult& r) { result = r; });
    EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 15000));
    return result.value_or(LookupResult{});
  };
  const LookupResult found = fetch(QStringLiteral("r2"));
  EXPECT_EQ(found.picture, picture);
  EXPECT_TRUE(found.found.empty());
  EXPECT_TRUE(found.failures.empty());
  // No disc service is asked about a release. (Qt may send a request again on a connection it
  // found closed, so the requests are not counted.)
  const auto paths = [this] {
    // The list is read afresh at each call, so the check on the service covers all requests made
    // up to that moment.
    QStringList asked;
    for (const HttpRequest& request : server.Requests()) {
      EXPECT_TRUE(test::IsRequestOf(request, CoverArtService()))
          << request.url.toString().toStdString();
      asked << request.url.path();
    }
    return asked;
  };
  EXPECT_TRUE(paths().contains(QStringLiteral("/coverart/images/r2-250.jpg")));

  // A release without a front cover finds nothing; a name that is no identity is not sent.
  const LookupResult none = fetch(QStringLiteral("r3"));
  // The server's 404 for this release means that there is no cover, so neither a picture nor a
  // failure is expected.
  EXPECT_TRUE(none.picture.isEmpty());
  EXPECT_TRUE(none.failures.empty());
  EXPECT_TRUE(paths().contains(QStringLiteral("/coverart/release/r3/front-250")));
  EXPECT_TRUE(fetch(QStringLiteral("../../ws/2")).picture.isEmpty());
  // An empty picture alone would not prove that nothing was sent, since a 404 gives the same
  // result. The requested paths are therefore searched too.
  for (const QString& path : paths()) EXPECT_FALSE(path.contains(QStringLiteral("ws/2")));
}

TEST_F(LookupServiceTest, ASlowDownIsWaitedForAsAskedAndRetriedOnce) {
  int musicBrainzRequests = 0;
  server.SetHandler([&musicBrainzRequests](const HttpRequest& request) {
    if (IsCddbRequest(request)) return RecordedHttpAnswer("cddb-query-none.txt");
    // Only the first request is turned away, so a description can be found only if the lookup asks
    // again.
    if (++musicBrainzRequests == 1)
      return HttpAnswer{503, "", "text/plain", {{"Retry-After", "1"}}, 0, false};
    return RecordedHttpAnswer("musicbrainz-discid-one.json");
  });
  const LookupResult result = LookUp();
  EXPECT_EQ(result.found.size(), 1u);
  EXPECT_TRUE(result.failures.empty());
  std::vector<qint64> times;
  for (const HttpRequest& request : server.Requests()) {
    if (!IsCddbRequest(request)) times.push_back(request.receivedMs);
  }
  ASSERT_EQ(times.size(), 2u);
  // The server asked for 1000 ms. The check allows 50 ms less for inexact timing.
  EXPECT_GE(times[1] - times[0], 950);
}

TEST_F(LookupServiceTest, MusicBrainzIsAskedAtMostOnceInItsSpacing) {
  // This must be set before the lookups are created, and it replaces the shorter spacing that
  // SetUp gave.
  options.services[MusicBrainzService().Key()].spacingMs = 700;
  // Each call creates and destroys its own lookup object, so the spacing must be remembered beyond
  // the life of one object.
  LookUp();
  LookUp();
  std::vector<qint64> times;
  for (const HttpRequest& request : server.Requests()) {
    if (!IsCddbRequest(request)) times.push_back(request.receivedMs);
  }
  ASSERT_EQ(times.size(), 2u);
  // The 700 ms are checked with 50 ms allowed for inexact timing.
  EXPECT_GE(times[1] - times[0], 650);
}

TEST_F(LookupServiceTest, AnAbandonedLookupNeverAnswers) {
  server.SetHandler([](const HttpRequest& request) {
    HttpAnswer answer = IsCddbRequest(request) ? RecordedHttpAnswer("cddb-query-exact.txt")
                                               : RecordedHttpAnswer("musicbrainz-discid.json");
    // The delay keeps the answers under way while the lookup is abandoned and the other one
    // destroyed, so late answers really do arrive.
    answer.delayMs = 300;
    return answer;
  });
  std::unique_ptr<DiscLookup> lookup = NewLookup();
  ASSERT_TRUE(lookup);
  int answers = 0;
  lookup->Start(test::RecordedDiscToc(), [&answers](const LookupResult&) { ++answers; });
  lookup->Abandon();
  EXPECT_FALSE(lookup->Running());
  // A lookup started again answers for itself only; one whose owner is gone answers no one.
  std::optional<LookupResult> second;
  lookup->Start(test::RecordedDiscToc(), [&second](const LookupResult& r) { second = r; });
  std::unique_ptr<DiscLookup> dropped = NewLookup();
  dropped->Start(test::RecordedDiscToc(), [&answers](const LookupResult&) { ++answers; });
  // Destroying a running lookup must silence it just as Abandon does. Its callback would add to
  // the same counter.
  dropped.reset();
  ASSERT_TRUE(QTest::qWaitFor([&second] { return second.has_value(); }, 15000));
  // The second lookup may end first. This further wait is longer than the 300 ms delay, which
  // gives stray answers time to show themselves.
  QTest::qWait(800);
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(second->found.empty());
}

TEST_F(LookupServiceTest, ARefusedConnectionIsNamed) {
  // The tests count on nothing listening on port 1 of this machine, so the connection is refused
  // at once and no request reaches a server.
  for (auto& [key, service] : options.services) service.url = QStringLiteral("http://127.0.0.1:1");
  const LookupResult result = LookUp();
  // Both services must report the fault, each for itself: a refused connection to one does not
  // stop the other from being tried.
  ASSERT_EQ(result.failures.size(), 2u);
  EXPECT_EQ(result.failures[0].fault, LookupFault::Connection);
  EXPECT_EQ(result.failures[1].fault, LookupFault::Connection);
}

}  // namespace
}  // namespace sorvo::lookup
