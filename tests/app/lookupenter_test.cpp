// The real program on a private X server: after "Найти в сети" has filled the disc description,
// Enter confirms it with OK, as a user expects of the dialog's default button, instead of
// wiping what was found through the "Сброс" that took the focus while the lookup ran.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrlQuery>

#include "lookup/lookupservice.h"
#include "support/httpserver.h"
#include "support/onscreen.h"

namespace {

using sorvo::test::HttpAnswer;
using sorvo::test::HttpRequest;
using sorvo::test::ShownWindows;
using sorvo::test::XdoTool;

// "Найти в сети" in the dialog, from its top left corner: the group's place and the button's.
constexpr int kLookupX = 8 + 210 + 42;
constexpr int kLookupY = 4 + 99 + 11;
// The main window's title line, whose double click opens the dialog.
constexpr int kTitleX = 150;
constexpr int kTitleY = 33;

// CDDB knows every disc it is asked about, as one entry of one track; MusicBrainz knows none.
// Each answer comes a moment late, as a real service's does.
HttpAnswer DescribeAnyDisc(const HttpRequest& request) {
  HttpAnswer answer;
  answer.delayMs = 300;
  if (!request.url.path().startsWith(u'/' + sorvo::lookup::CddbService().Key())) {
    answer.status = 404;
    return answer;
  }
  const QStringList command =
      QUrlQuery(request.url).queryItemValue(QStringLiteral("cmd"), QUrl::FullyDecoded).split(u'+');
  // "cddb query <id> ..." and "cddb read <category> <id>".
  const bool query = command.value(1) == QStringLiteral("query");
  const QByteArray id = command.value(query ? 2 : 3).toLatin1();
  answer.body = query ? "200 rock " + id + " Nordic Artist / Winter Songs\r\n"
                      : "210 rock " + id + " CD database entry follows\r\nDISCID=" + id +
                            "\r\nDTITLE=Nordic Artist / Winter Songs\r\nDYEAR=1999\r\n"
                            "TTITLE0=Intro\r\n.\r\n";
  return answer;
}

// The catalogue files beside the program: a program run from its build folder keeps its
// catalogue there.
QStringList CatalogueFiles() {
  const QDir folder = QFileInfo(sorvo::test::ProgramPath()).absoluteDir();
  return folder.entryList({QStringLiteral("????????")}, QDir::Files);
}

// Every service of the list asked at the local server while it lives.
struct LocalServices {
  explicit LocalServices(const sorvo::test::HttpServer& server) {
    for (const sorvo::lookup::LookupService* service : sorvo::lookup::LookupServices()) {
      qputenv(service->UrlVariable().constData(), (server.Url() + u'/' + service->Key()).toUtf8());
    }
  }
  ~LocalServices() {
    for (const sorvo::lookup::LookupService* service : sorvo::lookup::LookupServices())
      qunsetenv(service->UrlVariable().constData());
  }
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;
};

using LookupEnterTest = sorvo::test::OnScreenTest;

TEST_F(LookupEnterTest, EnterAfterALookupConfirmsWhatWasFound) {
  sorvo::test::HttpServer server{DescribeAnyDisc};
  ASSERT_TRUE(server.Listening());
  const LocalServices services(server);
  const QStringList before = CatalogueFiles();
  ASSERT_TRUE(StartProgram(QStringLiteral("E:=sim:61000")));
  const QString display = x.Display();
  QStringList mains;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !(mains = ShownWindows(display, QStringLiteral("^Проигрыватель компакт-дисков")))
                    .isEmpty();
      },
      10000));
  XdoTool(display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), mains.front()});
  XdoTool(display, {QStringLiteral("mousemove"), QStringLiteral("--window"), mains.front(),
                    QString::number(kTitleX), QString::number(kTitleY), QStringLiteral("click"),
                    QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                    QStringLiteral("90"), QStringLiteral("1")});
  const QString dialogTitle = QStringLiteral("^Описание диска");
  QStringList dialogs;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !(dialogs = ShownWindows(display, dialogTitle)).isEmpty(); }, 10000));
  XdoTool(display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialogs.front()});
  XdoTool(display, {QStringLiteral("mousemove"), QStringLiteral("--window"), dialogs.front(),
                    QString::number(kLookupX), QString::number(kLookupY), QStringLiteral("click"),
                    QStringLiteral("1")});

  // The query and the read answered, and a moment for the dialog to take the description.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() >= 3; }, 10000))
      << "the lookup asked " << server.Requests().size() << " requests";
  QTest::qWait(1200);
  XdoTool(display, {QStringLiteral("key"), QStringLiteral("Return")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShownWindows(display, dialogTitle).isEmpty(); }, 5000))
      << "Enter did not confirm the dialog";

  QStringList written;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        written = CatalogueFiles();
        for (const QString& old : before) written.removeAll(old);
        return !written.isEmpty();
      },
      5000))
      << "nothing was saved";
  const QString file =
      QFileInfo(sorvo::test::ProgramPath()).absoluteDir().filePath(written.front());
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  saved.close();
  QFile::remove(file);
  EXPECT_TRUE(text.contains("Artist=Nordic Artist")) << text.toStdString();
  EXPECT_TRUE(text.contains("Title=Winter Songs")) << text.toStdString();
}

}  // namespace
