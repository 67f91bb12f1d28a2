// "Найти в сети" of the disc information dialog, through the player's own command and the real
// event loop, against a local server that answers as the two services do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "lookup/covers.h"
#include "lookup/disclookup.h"
#include "lookup/recordedanswers.h"
#include "lookup/testpictures.h"
#include "lookupserver.h"
#include "modaldialog.h"
#include "platform/codepage.h"
#include "support/httpserver.h"
#include "support/testfiles.h"
#include "transportfixture.h"
#include "ui/discinfo.h"
#include "ui/lookupchooser.h"

using namespace sorvo;

namespace {

using test::HttpAnswer;
using test::HttpRequest;
using test::IsCddbRequest;
using test::RecordedHttpAnswer;
using ui::TDiscInfoF;

// CDDB knows the disc once; MusicBrainz knows it in two releases.
HttpAnswer KnownDisc(const HttpRequest& request) {
  // The CDDB protocol takes two requests: one whose URL query contains "query" gets the exact
  // match, and the read that follows gets the full entry. A request that is not CDDB's gets the
  // MusicBrainz answer.
  if (!IsCddbRequest(request)) return RecordedHttpAnswer("musicbrainz-discid.json");
  return request.url.query().contains(QStringLiteral("query"))
             ? RecordedHttpAnswer("cddb-query-exact.txt")
             : RecordedHttpAnswer("cddb-read.txt");
}

class DiscInfoLookupTest : public test::TransportFixture {
 protected:
  void SetUp() override {
    TransportFixture::SetUp();
    ASSERT_TRUE(server.Listening());
    // The server's addresses go into process-wide environment variables, which is why TearDown
    // removes them again.
    test::AskLookupsOf(server);
    // The drive is added before Start() so that the player finds the disc as it starts, which the
    // assertion on CD confirms.
    drive = AddDrive('D', test::RecordedDisc());
    Start();
    ASSERT_TRUE(player->CD);
  }
  void TearDown() override {
    test::ForgetLookupServer();
    TransportFixture::TearDown();
  }

  // Opens the dialog, presses the button, waits for the lookup's end and runs `then` in the
  // dialog, which is closed with `close` afterwards.
  void LookUpInDialog(const std::function<void(TDiscInfoF&)>& then, bool confirm) {
    modal.Answer<TDiscInfoF>([&](TDiscInfoF& dialog) {
      dialog.lookupMessageMs = 300;
      dialog.LookupBTN->setFocus();
      dialog.LookupBTN->click();
      EXPECT_TRUE(dialog.LookingUp());
      EXPECT_EQ(dialog.LookupBTN->text(), QStringLiteral("Поиск…"));
      EXPECT_TRUE(dialog.ArtistED->isEnabled());  // the dialog stays usable
      EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.LookingUp(); }, 15000));
      // The focus that the disabled button lost comes back to it, not to "Сброс" beside it.
      EXPECT_EQ(dialog.focusWidget(), dialog.LookupBTN);
      then(dialog);
      if (confirm) {
        dialog.BitBtn1->click();
      } else {
        dialog.reject();
      }
    });
    player->DiscPropMI->trigger();
  }

  // Answers the chooser when it opens: the row to take, or -1 to cancel. Its rows are kept in
  // chooserRows.
  void AnswerChooser(int row) {
    // Shared by the timer's lambda and chooserRows, since the rows are filled long after this
    // method has returned.
    auto rows = std::make_shared<QStringList>();
    // Owned by the player, so a timer whose chooser did not open goes away with it.
    auto* timer = new QTimer(player.get());
    QObject::connect(timer, &QTimer::timeout, [timer, row, rows] {
      auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // The information dialog is itself modal and is active before the chooser, so it is passed
      // over; the next other QDialog is taken for the chooser.
      if (chooser == nullptr || qobject_cast<TDiscInfoF*>(chooser) != nullptr) return;
      // Stopping before the answer makes it a single one; a later tick would otherwise act on the
      // next modal dialog.
      timer->stop();
      auto* list = chooser->findChild<QListWidget*>();
      for (int i = 0; list && i < list->count(); ++i) *rows << list->item(i)->text();
      // A dialog without a list is cancelled as well, and chooserRows then stays empty.
      if (row < 0 || list == nullptr) {
        chooser->reject();
      } else {
        list->setCurrentRow(row);
        chooser->accept();
      }
    });
    timer->start(20);
    chooserRows = rows;
  }

  // KnownDisc is the default answer; a test replaces it through SetHandler before its lookup.
  test::HttpServer server{KnownDisc};
  test::ModalAnswers modal;
  std::shared_ptr<QStringList> chooserRows;
};

TEST_F(DiscInfoLookupTest, SeveralMatchesAreListedAndTheChosenOneFillsTheEditsAsIfTyped) {
  AnswerChooser(0);
  LookUpInDialog(
      [](TDiscInfoF& dialog) {
        EXPECT_EQ(dialog.ArtistED->text(), QStringLiteral("Nordic Artist"));
        EXPECT_EQ(dialog.AlbumED->text(), QStringLiteral("Winter Songs"));
        EXPECT_EQ(dialog.AlbumED->cursorPosition(), 0);  // a long album shows its start
        EXPECT_EQ(dialog.YearED->text(), QStringLiteral("1999"));
        EXPECT_TRUE(dialog.ArtistED->toolTip().isEmpty());
        dialog.TrackListLB->setCurrentRow(1);
        EXPECT_EQ(dialog.SongTitleED->text(), QStringLiteral("Cafe del Mar"));  // best fit
        EXPECT_EQ(dialog.SongTitleED->toolTip(), TDiscInfoF::kFittedTip);
        dialog.TrackListLB->setCurrentRow(2);
        EXPECT_EQ(dialog.SongTitleED->text(), QStringLiteral("Зимний вечер"));
        EXPECT_TRUE(dialog.SongTitleED->toolTip().isEmpty());
        dialog.TrackListLB->setCurrentRow(3);
        EXPECT_EQ(dialog.SongTitleED->text(), QStringLiteral("Tokyo ??"));  // no fit at all
      },
      true);
  ASSERT_TRUE(chooserRows);
  ASSERT_EQ(chooserRows->size(), 3);
  EXPECT_EQ((*chooserRows)[0],
            QStringLiteral(
                "Nordic Artist — Winter Songs (1999), 22 композиции, CDDB\nrock, жанр Ambient"));
  EXPECT_EQ(
      (*chooserRows)[2],
      QStringLiteral("Nordic Artist — Winter Songs (Deluxe) (2004), 22 композиции, MusicBrainz\n"
                     "NO, Nordic Records NR-2004, штрихкод 7041234567890, CD"));
  // The confirmed description is in the catalogue file, in Windows-1251.
  const std::string file = test::ReadFileBytes(catalogue.file(player->CD->Ident));
  EXPECT_NE(file.find(platform::Utf8ToCp1251("Title=Зимний вечер")), std::string::npos) << file;
  EXPECT_NE(file.find("Title=Cafe del Mar"), std::string::npos);
  EXPECT_EQ(player->CD->Tracks.Items(3).Title(), QStringLiteral("Tokyo ??"));
}

// The chooser's rows' thumbnails, against an archive that has a red front cover for one release,
// sent after a while, and a hostile picture for another (by default r1 and r2, asked in that
// order).
class ChooserThumbnailsTest : public DiscInfoLookupTest {
 protected:
  void SetUp() override {
    DiscInfoLookupTest::SetUp();
    server.SetHandler([this](const HttpRequest& request) {
      if (!test::IsRequestOf(request, lookup::CoverArtService())) return KnownDisc(request);
      if (request.url.path() == CoverPath(redRelease))
        return HttpAnswer{200, red, "image/png", {}, 300, false};
      if (request.url.path() == CoverPath(hostileRelease))
        return HttpAnswer{200, test::ClaimingSides(60000, 60000), "image/png", {}, 0, false};
      return RecordedHttpAnswer("garbage.txt", 404);
    });
  }

  // Runs `answer` in the chooser once it is open, then takes the row of the release `take` or
  // cancels when it is empty; the lookup is asked in the dialog, which is confirmed.
  void InChooser(const std::function<void(QListWidget&)>& answer, const QString& take) {
    auto* timer = new QTimer(player.get());
    QObject::connect(timer, &QTimer::timeout, [this, timer, answer, take] {
      auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (chooser == nullptr || qobject_cast<TDiscInfoF*>(chooser) != nullptr) return;
      timer->stop();
      auto* list = chooser->findChild<QListWidget*>();
      ASSERT_NE(list, nullptr);
      answer(*list);
      const int row = Row(*list, take);
      if (row < 0) return chooser->reject();
      list->setCurrentRow(row);
      closedAfter = server.Requests().size();
      chooser->accept();
    });
    timer->start(5);
    LookUpInDialog([](TDiscInfoF&) {}, true);
  }

  static int Row(const QListWidget& list, const QString& release) {
    for (int row = 0; !release.isEmpty() && row < list.count(); ++row) {
      if (list.item(row)->data(ui::kReleaseRole).toString() == release) return row;
    }
    return -1;
  }

  // The middle pixel of the row's picture: transparent while it has none.
  static QRgb Middle(const QListWidget& list, int row) {
    const QImage image = list.item(row)->icon().pixmap(list.iconSize()).toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
  }

  bool Asked(const QString& path, std::size_t from = 0) const {
    for (std::size_t i = from; i < server.Requests().size(); ++i) {
      if (server.Requests()[i].url.path() == path) return true;
    }
    return false;
  }

  static QString CoverPath(const QString& release) {
    return QStringLiteral("/coverart/release/%1/front-250").arg(release);
  }

  QString redRelease = QStringLiteral("r1");
  QString hostileRelease = QStringLiteral("r2");
  static constexpr QRgb kRed = 0xFFC82828;
  const QByteArray red = test::Encoded(test::Filled(250, 250, QColor(kRed)), "PNG");
  std::size_t closedAfter = 0;
};

TEST_F(ChooserThumbnailsTest, RowsComeAtOnceAndEachThumbnailLandsInItsReleasesRow) {
  // The hostile picture first, so that it has been dealt with once the red one shows.
  std::swap(redRelease, hostileRelease);
  InChooser(
      [this](QListWidget& list) {
        ASSERT_EQ(list.count(), 3);
        const int redRow = Row(list, redRelease);
        ASSERT_GE(redRow, 0);
        ASSERT_GE(Row(list, hostileRelease), 0);
        // Open with every row's text, before any picture: each row keeps a blank place for one.
        for (int row = 0; row < list.count(); ++row) {
          EXPECT_FALSE(list.item(row)->text().isEmpty());
          EXPECT_EQ(qAlpha(Middle(list, row)), 0) << row;
        }
        EXPECT_EQ(list.iconSize().height(), 2 * list.fontMetrics().lineSpacing());
        EXPECT_TRUE(QTest::qWaitFor([&] { return Middle(list, redRow) == kRed; }, 5000));
        EXPECT_TRUE(Asked(CoverPath(hostileRelease)));
        for (int row = 0; row < list.count(); ++row) {
          if (row != redRow) {
            EXPECT_EQ(qAlpha(Middle(list, row)), 0) << row;
          }
        }
      },
      {});
  EXPECT_TRUE(lookup::KeptCoverFile(player->CD->Ident).isEmpty());
}

TEST_F(ChooserThumbnailsTest, ClosingAsksNothingMoreAndTheTakenReleasesThumbnailIsTheDiscsCover) {
  InChooser(
      [this](QListWidget& list) {
        const int redRow = Row(list, redRelease);
        ASSERT_GE(redRow, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Middle(list, redRow) == kRed; }, 5000));
        EXPECT_FALSE(Asked(CoverPath(hostileRelease)));  // the archive's pace is not up yet
      },
      QStringLiteral("r1"));
  const QString kept = lookup::KeptCoverFile(player->CD->Ident);
  ASSERT_FALSE(kept.isEmpty());
  const QImage cover(kept);
  EXPECT_EQ(cover.size(), QSize(250, 250));
  EXPECT_LT(std::abs(qRed(cover.pixel(125, 125)) - qRed(kRed)), 8);
  QTest::qWait(1500);  // beyond the archive's pace
  EXPECT_FALSE(Asked(CoverPath(hostileRelease), closedAfter));
  EXPECT_FALSE(Asked(CoverPath(redRelease), closedAfter));
}

TEST_F(DiscInfoLookupTest, CancelInTheChooserChangesNothing) {
  AnswerChooser(-1);
  LookUpInDialog(
      [](TDiscInfoF& dialog) {
        EXPECT_EQ(dialog.ArtistED->text(), QStringLiteral("Неизвестный исполнитель"));
        // Row 1 carries default title number 2: rows count from zero, default titles from one.
        EXPECT_TRUE(dialog.TrackListLB->item(1)->text().endsWith(QStringLiteral("Дорожка №2")));
      },
      false);
  EXPECT_EQ(player->CD->Artist(), QStringLiteral("Неизвестный исполнитель"));
}

TEST_F(DiscInfoLookupTest, ASingleGuessAtASimilarDiscIsOfferedNotTaken) {
  server.SetHandler([](const HttpRequest& request) {
    if (!IsCddbRequest(request)) return RecordedHttpAnswer("musicbrainz-notfound.json", 404);
    if (!request.url.query().contains(QStringLiteral("query")))
      return RecordedHttpAnswer("cddb-read.txt");
    return HttpAnswer{200,
                      "211 Found inexact matches, list follows (until terminating marker)\r\n"
                      "rock 370fce16 Nordic Artist / Winter Songs\r\n.\r\n",
                      "text/plain",
                      {},
                      0,
                      false};
  });
  AnswerChooser(-1);
  LookUpInDialog(
      [](TDiscInfoF& dialog) {
        EXPECT_EQ(dialog.ArtistED->text(), QStringLiteral("Неизвестный исполнитель"));
      },
      false);
  ASSERT_TRUE(chooserRows);
  EXPECT_EQ(chooserRows->size(), 1);
}

TEST_F(DiscInfoLookupTest, NothingFoundOrAFailureIsOneLineAndTheEditsStay) {
  struct Case {
    std::function<HttpAnswer(const HttpRequest&)> handler;
    QString message;
  };
  const Case cases[] = {
      {[](const HttpRequest& r) {
         return IsCddbRequest(r) ? RecordedHttpAnswer("cddb-query-none.txt")
                                 : RecordedHttpAnswer("musicbrainz-notfound.json", 404);
       },
       QStringLiteral("Описание диска в сети не найдено.")},
      {[](const HttpRequest& r) {
         return IsCddbRequest(r) ? RecordedHttpAnswer("cddb-query-none.txt")
                                 : RecordedHttpAnswer("garbage.txt", 500);
       },
       QStringLiteral("Служба MusicBrainz ответила ошибкой HTTP 500.")},
  };
  // Typed by the user before the lookups.
  player->CD->SetArtist(QStringLiteral("Typed"));
  for (const Case& c : cases) {
    server.SetHandler(c.handler);
    LookUpInDialog(
        [&c](TDiscInfoF& dialog) {
          EXPECT_EQ(dialog.CDInfoTXT->text(), c.message);
          EXPECT_EQ(dialog.CDInfoTXT->toolTip(), c.message);
          EXPECT_EQ(dialog.ArtistED->text(), QStringLiteral("Typed"));
          // The summary line comes back.
          EXPECT_TRUE(QTest::qWaitFor(
              [&dialog] { return dialog.CDInfoTXT->text().contains(QStringLiteral(" дорожек.")); },
              5000))
              << dialog.CDInfoTXT->text().toStdString();
          EXPECT_TRUE(dialog.CDInfoTXT->toolTip().isEmpty());
        },
        false);
  }
}

TEST_F(DiscInfoLookupTest, ClosingTheDialogAbandonsTheLookupAndALateAnswerChangesNothing) {
  server.SetHandler([](const HttpRequest& request) {
    HttpAnswer answer = KnownDisc(request);
    // The answers are held back for 500 ms, so none has arrived when the dialog is rejected right
    // after the click.
    answer.delayMs = 500;
    return answer;
  });
  modal.Answer<TDiscInfoF>([](TDiscInfoF& dialog) {
    dialog.LookupBTN->click();
    EXPECT_TRUE(dialog.LookingUp());
    dialog.reject();
    EXPECT_FALSE(dialog.LookingUp());
  });
  player->DiscPropMI->trigger();
  // Longer than two delayed answers in a row, 2 × 500 ms, so a late answer has had time to do harm
  // before the checks.
  QTest::qWait(1500);
  // KnownDisc gives several matches, so a lookup that was still alive would have opened the
  // chooser here.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(player->CD->Artist(), QStringLiteral("Неизвестный исполнитель"));
  EXPECT_EQ(player->CD->Tracks.Items(0).Title(), QStringLiteral("Дорожка №1"));
}

}  // namespace
