// What the player asks the two services about discs that are not plain audio CDs within 90
// minutes, through its own disc loading and the automatic lookup, against a local server; the
// expected identities are libcddb's and libdiscid's for the same tables.
#include <gtest/gtest.h>

#include <QUrlQuery>
#include <QtTest/QTest>

#include "diag/diagnostics.h"
#include "lookupserver.h"
#include "support/httpserver.h"
#include "transportfixture.h"

using namespace sorvo;

namespace {

using test::HttpAnswer;
using test::HttpRequest;
using test::IsCddbRequest;
using test::RecordedHttpAnswer;

HttpAnswer KnowsNothing(const HttpRequest& request) {
  return IsCddbRequest(request) ? RecordedHttpAnswer("cddb-query-none.txt")
                                : RecordedHttpAnswer("musicbrainz-notfound.json", 404);
}

class DiscIdentityTest : public test::TransportFixture {
 protected:
  void SetUp() override {
    TransportFixture::SetUp();
    ASSERT_TRUE(server.Listening());
    test::AskLookupsOf(server);
  }
  void TearDown() override {
    test::ForgetLookupServer();
    TransportFixture::TearDown();
  }

  void LookUp(drives::VirtualDisc disc) {
    AddDrive('D', std::move(disc));
    Start();
    ASSERT_TRUE(player->CD);
    player->LookUpNewDiscs = true;
    player->N5Click();
    ASSERT_TRUE(player->CD);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !player->NewDiscLookupRunning(); }, 15000));
  }
  // The CDDB query's command, and the MusicBrainz request's path and toc, as the server got them.
  QString CddbQuery() const {
    for (const HttpRequest& request : server.Requests()) {
      const QString command = QUrlQuery(request.url).queryItemValue(QStringLiteral("cmd"));
      if (IsCddbRequest(request) && command.startsWith(QStringLiteral("cddb+query")))
        return command;
    }
    return {};
  }
  const HttpRequest* MusicBrainzRequest() const {
    for (const HttpRequest& request : server.Requests())
      if (!IsCddbRequest(request)) return &request;
    return nullptr;
  }

  test::HttpServer server{KnowsNothing};
};

TEST_F(DiscIdentityTest, AnEnhancedCdIsNamedToMusicBrainzByItsAudioSession) {
  // The recorded disc with a data session after it: a minute of data at sector 303602.
  drives::VirtualDisc disc = test::RecordedDisc();
  disc.tracks.push_back({60000, false});
  LookUp(disc);
  EXPECT_EQ(player->CD->Ident, QStringLiteral("47100A17"));
  EXPECT_TRUE(CddbQuery().startsWith(QStringLiteral("cddb+query+47100a17+23+150+9700+")))
      << CddbQuery().toStdString();
  const HttpRequest* musicBrainz = MusicBrainzRequest();
  ASSERT_NE(musicBrainz, nullptr);
  EXPECT_EQ(musicBrainz->url.path(),
            QStringLiteral("/musicbrainz/ws/2/discid/IoQv4QEZm8ATZrcYiPyDo16ZpWo-"));
  EXPECT_TRUE(QUrlQuery(musicBrainz->url)
                  .queryItemValue(QStringLiteral("toc"))
                  .startsWith(QStringLiteral("1+22+292202+150+9700+")))
      << musicBrainz->url.toString().toStdString();
}

TEST_F(DiscIdentityTest, ADiscPastNinetyMinutesKeepsItsCddbIdentityAndMusicBrainzIsNotAsked) {
  diag::Capture notes;
  // Three tracks ending at 95:00.
  LookUp(drives::VirtualDisc::Audio({1900000, 1900000, 1898000}));
  // libcddb's identity of sectors 150, 142650 and 285150 with the lead-out at 427500.
  EXPECT_EQ(player->CD->Ident, QStringLiteral("1B164203"));
  EXPECT_TRUE(
      CddbQuery().startsWith(QStringLiteral("cddb+query+1b164203+3+150+142650+285150+5700")))
      << CddbQuery().toStdString();
  EXPECT_EQ(MusicBrainzRequest(), nullptr);
  bool told = false;
  for (const diag::Capture::Entry& entry : notes.Entries())
    told = told || entry.text.find("MusicBrainz is not asked") != std::string::npos;
  EXPECT_TRUE(told);
}

}  // namespace
