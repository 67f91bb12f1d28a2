// The thumbnails of the releases a chooser offers, fetched through the service module from a
// local server that answers as the cover archive does.
#include <gtest/gtest.h>

#include <QTest>
#include <map>

#include "lookup/fetchedcovers.h"
#include "lookup/recordedanswers.h"
#include "lookup/releasethumbnails.h"
#include "lookup/testpictures.h"
#include "support/httpserver.h"

namespace sorvo::lookup {
namespace {

using test::HttpAnswer;
using test::HttpRequest;

constexpr QRgb kRed = 0xFFC82828;
constexpr QRgb kBlue = 0xFF2828C8;

// The release a request of the archive asks about: "/coverart/release/<id>/front-250".
QString AskedRelease(const HttpRequest& request) {
  const QStringList parts = request.url.path().split(u'/');
  return parts.size() == 5 && parts[2] == QStringLiteral("release") ? parts[3] : QString();
}

class ReleaseThumbnailsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetFetchedCovers();
    SetLookupModuleFolder(QStringLiteral(SORVO_LOOKUP_MODULE_FOLDER));
    ASSERT_TRUE(server.Listening());
    for (const LookupService* service : LookupServices())
      options.services[service->Key()] = {test::LocalServiceUrl(server, *service), 200};
    options.requestLimitMs = 2000;
  }
  void TearDown() override { ForgetFetchedCovers(); }

  std::vector<QString> AskedReleases() const {
    std::vector<QString> asked;
    for (const HttpRequest& request : server.Requests()) {
      EXPECT_TRUE(test::IsRequestOf(request, CoverArtService()))
          << request.url.toString().toStdString();
      const QString release = AskedRelease(request);
      if (std::find(asked.begin(), asked.end(), release) == asked.end()) asked.push_back(release);
    }
    return asked;
  }

  // By release: the answer of the archive; a release missing here has no cover.
  std::map<QString, HttpAnswer> answers;
  test::HttpServer server{[this](const HttpRequest& request) {
    const auto answer = answers.find(AskedRelease(request));
    return answer != answers.end() ? answer->second
                                   : HttpAnswer{404, "Not Found", "text/plain", {}, 0, false};
  }};
  LookupOptions options;
  // What was handed over, in order: the release and its picture's middle pixel.
  std::vector<std::pair<QString, QRgb>> shown;
  ReleaseThumbnails::Shown record = [this](const QString& release, const QImage& thumbnail) {
    shown.emplace_back(release, thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2));
  };
};

HttpAnswer Picture(const QByteArray& bytes, const QByteArray& type = "image/png") {
  return {200, bytes, type, {}, 0, false};
}

TEST_F(ReleaseThumbnailsTest, SoundPicturesArriveInOrderAndNoReleaseIsAskedTwice) {
  const QByteArray png = test::Encoded(test::Filled(250, 250, QColor(kRed)), "PNG");
  answers[QStringLiteral("red")] = Picture(png);
  answers[QStringLiteral("blue")] =
      Picture(test::Encoded(test::Filled(250, 200, QColor(kBlue)), "PNG"), "image/jpeg");
  // Hostile or broken: none of them is handed over, nor asked about again.
  answers[QStringLiteral("text")] = Picture("<html>not a picture</html>");
  answers[QStringLiteral("bmp")] = Picture(test::Encoded(test::Filled(16, 16), "BMP"));
  answers[QStringLiteral("empty")] = Picture({});
  answers[QStringLiteral("bomb")] = Picture(test::ClaimingSides(60000, 60000));
  answers[QStringLiteral("cut")] = Picture(png.left(png.size() / 2));
  const std::vector<QString> releases = {QStringLiteral("red"),  QString(),
                                         QStringLiteral("text"), QStringLiteral("none"),
                                         QStringLiteral("bmp"),  QStringLiteral("bomb"),
                                         QStringLiteral("cut"),  QStringLiteral("red"),
                                         QStringLiteral("blue")};
  const std::vector<QString> distinct = {
      QStringLiteral("red"),  QStringLiteral("text"), QStringLiteral("none"), QStringLiteral("bmp"),
      QStringLiteral("bomb"), QStringLiteral("cut"),  QStringLiteral("blue")};

  ReleaseThumbnails thumbnails(options);
  thumbnails.Start(releases, record);
  EXPECT_TRUE(shown.empty());  // nothing waits for the service
  ASSERT_TRUE(QTest::qWaitFor([&] { return !thumbnails.Running(); }, 15000));
  const std::vector<std::pair<QString, QRgb>> expected = {{QStringLiteral("red"), kRed},
                                                          {QStringLiteral("blue"), kBlue}};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(AskedReleases(), distinct);
  for (const QString& release : distinct) EXPECT_TRUE(CoverAnswered(release));
  EXPECT_EQ(FetchedCover(QStringLiteral("red")), png);

  // A chooser opened again shows what came at once and asks nothing.
  const std::size_t requests = server.Requests().size();
  shown.clear();
  ReleaseThumbnails again(options);
  again.Start(releases, record);
  EXPECT_EQ(shown, expected);
  EXPECT_FALSE(again.Running());
  QTest::qWait(500);
  EXPECT_EQ(server.Requests().size(), requests);
}

TEST_F(ReleaseThumbnailsTest, StoppingOrAFailedRequestAsksNothingMore) {
  for (const char* release : {"a", "b", "c", "d"})
    answers[QString::fromLatin1(release)] = Picture(test::Encoded(test::Filled(8, 8), "PNG"));
  const std::vector<QString> releases = {QStringLiteral("a"), QStringLiteral("b"),
                                         QStringLiteral("c"), QStringLiteral("d")};
  {
    ReleaseThumbnails thumbnails(options);
    thumbnails.Start(releases, record);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 1; }, 15000));
    thumbnails.Stop();
    EXPECT_FALSE(thumbnails.Running());
    QTest::qWait(800);  // several of the service's paces
  }
  EXPECT_EQ(AskedReleases(), std::vector<QString>{QStringLiteral("a")});
  EXPECT_EQ(shown.size(), 1u);

  // A connection closed without an answer, or an error status, ends the fetching; the release
  // stays unknown and is asked about again next time.
  const HttpAnswer failures[] = {{200, "", "image/png", {}, 0, true},
                                 {500, "Internal Server Error", "text/plain", {}, 0, false}};
  for (const HttpAnswer& failure : failures) {
    answers[QStringLiteral("b")] = failure;
    const std::size_t before = server.Requests().size();
    shown.clear();
    ReleaseThumbnails thumbnails(options);
    thumbnails.Start(releases, record);
    EXPECT_EQ(shown.size(), 1u);  // "a" at once
    ASSERT_TRUE(QTest::qWaitFor([&] { return !thumbnails.Running(); }, 15000));
    QTest::qWait(500);
    ASSERT_GT(server.Requests().size(), before);
    for (std::size_t i = before; i < server.Requests().size(); ++i)
      EXPECT_EQ(AskedRelease(server.Requests()[i]), QStringLiteral("b"));
    EXPECT_FALSE(CoverAnswered(QStringLiteral("b")));
  }
}

}  // namespace
}  // namespace sorvo::lookup
