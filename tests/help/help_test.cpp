// The help: the shipped file against the numbers the program asks for, the file's rules, and what
// a person sees when the file or an entry is missing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

#include <sys/stat.h>

#include "help/help.h"
#include "help/helpfile.h"
#include "help/helppopup.h"
#include "help/helpwindow.h"
#include "platform/application.h"
#include "support/tempdir.h"

namespace sorvo::help {
namespace {

using platform::HelpFile;
using platform::MessageKind;
using platform::MessagePresenter;
using platform::SetHelpFile;
using platform::SetMessagePresenter;

// Finds a visible top-level window by object name and type; null when there is none. The
// visibility test matters because a closed window can stay in Qt's list until its deferred
// deletion runs. With several matches the first in Qt's list is returned, so the tests rely on one
// open window of a kind.
template <typename Window>
Window* OpenWindow(const char* name) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String(name) && widget->isVisible()) {
      if (auto* window = qobject_cast<Window*>(widget)) return window;
    }
  }
  return nullptr;
}

// Fixture for the tests that go through the program's help requests. The message presenter and the
// help file path outlive a single test, so both are saved before it and put back after it;
// messages land in messages_ instead of on the screen.
class HelpTest : public testing::Test {
 protected:
  void SetUp() override {
    // The callback captures this, so it must be replaced before the fixture dies; TearDown does
    // that with the presenter returned here.
    previousPresenter_ = SetMessagePresenter([this](MessageKind kind, const QString& text) {
      messages_.push_back({kind, text});
    });
    previousHelpFile_ = HelpFile();
  }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName().startsWith(QStringLiteral("Help"))) widget->close();
    }
    // No event loop runs between tests, so deletions put off by deleteLater() are carried out by
    // hand here. Otherwise a window closed in one test could still exist in the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMessagePresenter(previousPresenter_);
    SetHelpFile(previousHelpFile_);
  }

  // Writes the text under one fixed name and returns its path; a second call in the same test
  // replaces the first file. The QFile closes as the function returns, so the bytes are written
  // out before the caller hands the path on. The file lasts as long as dir_.
  QString WriteHelp(const QByteArray& text) const {
    const QString path = dir_.file(QStringLiteral("sorvocdplayer.hlp"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
  }

  struct Shown {
    MessageKind kind;
    QString text;
  };
  std::vector<Shown> messages_;
  test::TempDir dir_;

 private:
  MessagePresenter previousPresenter_;
  QString previousHelpFile_;
};

// Each help request of the program, with a caption of the window or control it explains: the
// entry must exist and be about that control, not merely carry the number.
struct Call {
  bool topic;
  int number;
  const char* caller;
  // Must occur in the text shown, letter for letter and case included.
  const char* about;
};
const Call kProgramCalls[] = {
    {true, 1, "play list window: help button, \"&Справка\"", "Список воспроизведения"},
    {true, 5, "disc information dialog: \"Справка\"", "Описание диска"},
    {false, 10, "preferences: page tree", "Страницы настроек"},
    {false, 20, "preferences: AutoPlayCB", "Автоматически воспроизводить диск"},
    {false, 22, "preferences: AuotSaveCB", "Запоминать состояние"},
    {false, 30, "preferences: TitleED", "Формат заголовка"},
    {false, 31, "preferences: ShowNumCB", "Номер композиции в списке"},
    {false, 32, "preferences: ShowLengthCB", "Длительность композиции"},
    {false, 40, "preferences: FNameED", "Имя файла состояния"},
    {false, 41, "preferences: \"...\"", "Выбрать файл"},
    {false, 42, "preferences: ReplaceCB", "Заменять русскую Н на английскую"},
    {false, 43, "preferences: IncludeLenCB", "Указывать длительность композиции"},
    {false, 44, "preferences: UseNPCB", "Сохранять состояние в файл"},
    {false, 45, "preferences: CodePageRG", "Кодировка"},
    {false, 50, "preferences: normal font \"Шрифт...\"", "Обычный шрифт"},
    {false, 51, "preferences: current track \"Шрифт...\"", "Текущая дорожка"},
    {false, 52, "preferences: OddSelCB", "Различать четные и нечетные трэки"},
    {false, 60, "preferences: StopOnExitCB", "Останавливать после выхода"},
    {false, 61, "preferences: RereadCDCB, ReReadIntSE", "Опрашивать компакт диск"},
    {false, 63, "preferences: AutoScrollCB", "Прокручивать название композиции"},
    {false, 200, "preferences: ShuffleCB", "Произвольный порядок"},
    {false, 300, "preferences: NonStopCB", "Непрерывное воспроизведение"},
    {false, 400, "preferences: ForcePlayCB", "Режим ознакомления"},
    {false, 1000, "preferences: StopBeforeSeekCB", "Останавливать перед перемещением"},
    {false, 1100, "preferences: \"Встроить в оболочку\"", "Встроить в оболочку"},
    {false, 1200, "preferences: \"По умолчанию для AudioCD\"", "По умолчанию для AudioCD"},
    {false, 1300, "preferences: \"Вернуть исходное состояние\"", "Вернуть исходное состояние"},
};

TEST_F(HelpTest, ShippedFileAnswersEveryRequestTheProgramMakes) {
  SetHelpFile(QStringLiteral(SORVO_SHIPPED_HELP_FILE));
  for (const Call& call : kProgramCalls) {
    SCOPED_TRACE(call.caller);
    const QString about = QString::fromUtf8(call.about);
    if (call.topic) {
      ShowHelpTopic(call.number);
      const auto* window = OpenWindow<HelpTopicsWindow>("HelpTopicsWindow");
      ASSERT_NE(window, nullptr);
      // The second topic request finds the window of the first still open, so the number is
      // checked as well as the window.
      EXPECT_EQ(window->CurrentTopic(), call.number);
      EXPECT_TRUE(window->findChild<QTextBrowser*>()->toPlainText().contains(about));
    } else {
      ShowHelpContext(call.number, QPoint(100, 100));
      const auto* popup = OpenWindow<HelpPopupWindow>("HelpPopupWindow");
      ASSERT_NE(popup, nullptr);
      // OpenWindow returns the first visible pop-up. One left over from the previous row would
      // show up here, as its text is about another control.
      EXPECT_TRUE(popup->Text().contains(about)) << popup->Text().toStdString();
    }
  }
  ShowHelpContents();
  const auto* window = OpenWindow<HelpTopicsWindow>("HelpTopicsWindow");
  ASSERT_NE(window, nullptr);
  // Topics 1 and 5 exist in the same file, so the contents page is not simply the lowest number.
  EXPECT_EQ(window->CurrentTopic(), 100) << "the topics window opens on its contents page";
  // Reached only when each window above came up. It catches a message raised beside a window, and
  // the message text becomes the failure.
  for (const Shown& message : messages_) ADD_FAILURE() << message.text.toStdString();
}

// The shipped help describes this desktop: no Windows registry, AutoPlay menu or track files,
// and each entry that explains a desktop matter names what the program really does there.
TEST(ShippedHelp, DescribesThisDesktop) {
  // Reads the file without opening a window, so no fixture is needed. The result holds either the
  // document or the text of the fault; the std::get in the failure message runs only when the
  // assertion fails, which is when the string is the one held.
  const auto loaded = LoadHelpFile(QStringLiteral(SORVO_SHIPPED_HELP_FILE));
  ASSERT_TRUE(std::holds_alternative<HelpDocument>(loaded))
      << std::get<QString>(loaded).toStdString();
  const HelpDocument& help = std::get<HelpDocument>(loaded);
  // The kind is part of the key, so a topic and a pop-up with one number would stay apart as
  // "topic 45" and "pop-up 45".
  std::vector<std::pair<QString, QString>> entries;  // where, the text without markup
  for (const HelpTopic& topic : help.topics) {
    entries.emplace_back(QStringLiteral("topic %1").arg(topic.number), topic.plainText);
  }
  for (const HelpPopup& popup : help.popups) {
    QTextDocument text;
    text.setHtml(popup.html);
    entries.emplace_back(QStringLiteral("pop-up %1").arg(popup.context), text.toPlainText());
  }
  // Sought without regard to case and as parts of the text, so «Автозапуск» at the start of a
  // sentence is found too.
  const QStringList windowsOnly = {QStringLiteral("HKEY_"), QStringLiteral("автозапуск"),
                                   QStringLiteral("«.cda»"), QStringLiteral("реестр программы"),
                                   QStringLiteral("нажмите кнопку «?»")};
  for (const auto& [where, text] : entries) {
    for (const QString& phrase : windowsOnly) {
      EXPECT_FALSE(text.contains(phrase, Qt::CaseInsensitive))
          << where.toStdString() << " mentions " << phrase.toStdString();
    }
  }

  struct Entry {
    bool topic;
    int number;
    QStringList says;
  };
  const std::vector<Entry> expected = {
      {true, 160, {QStringLiteral("Shift+F1"), QStringLiteral("GNOME")}},
      {true, 163, {QStringLiteral("UTF-8"), QStringLiteral("Windows-1251"), QStringLiteral("866")}},
      {true,
       166,
       {QStringLiteral("sorvocdplayer.desktop"), QStringLiteral("mimeapps.list"),
        QStringLiteral("x-content/audio-cdda"), QStringLiteral("X-SorvoCDPlayer Undo"),
        QStringLiteral("завершается сама")}},
      {true, 180, {QStringLiteral("Track05.cda"), QStringLiteral("cdda://sr0/")}},
      {false, 45, {QStringLiteral("UTF-8"), QStringLiteral("Windows-1251")}},
      {false, 60, {QStringLiteral("доигрывает"), QStringLiteral("завершается сама")}},
      {false, 1100, {QStringLiteral("sorvocdplayer.desktop")}},
      {false, 1200, {QStringLiteral("mimeapps.list")}},
      {false, 1300, {QStringLiteral("mimeapps.list")}},
  };
  for (const Entry& entry : expected) {
    // Must build the same keys as the entries above; a change in one place alone would make rows
    // fail as not found.
    const QString where =
        QString::fromLatin1(entry.topic ? "topic %1" : "pop-up %1").arg(entry.number);
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const auto& e) { return e.first == where; });
    ASSERT_NE(found, entries.end()) << where.toStdString();
    for (const QString& phrase : entry.says) {
      EXPECT_TRUE(found->second.contains(phrase))
          << where.toStdString() << " does not say " << phrase.toStdString();
    }
  }
}

TEST_F(HelpTest, MarkupBecomesHeadingsListsTablesAndLinks) {
  const auto parsed = ParseHelpText(
      "SORVOCDPLAYER-HELP 1\n"
      "@topic 7 Главное <окно>\n"
      "Первая строка\r\n"
      "и вторая — **один абзац**; путь D:\\\\Track05.cda, \\**не выделено\\**.\n"
      "\n"
      "# Клавиши\n"
      "* См. [[9]] и [[9|там же]]\n"
      "|= Клавиша | Команда |\n"
      "| X | a \\| b |\n"
      "@topic 9 Второй & последний\n"
      "Текст.\n");
  ASSERT_TRUE(std::holds_alternative<HelpDocument>(parsed))
      << std::get<HelpParseError>(parsed).what.toStdString();
  const HelpDocument& document = std::get<HelpDocument>(parsed);
  ASSERT_EQ(document.topics.size(), 2u);
  // There is no topic 100 here, and the contents page is the first topic, 7.
  EXPECT_EQ(document.ContentsTopic().number, 7);
  // Lines up to a blank one join into a paragraph with a space. Titles are escaped, both in the
  // heading and as link words, so < and & in them cannot become tags. [[9]] takes the title of a
  // topic that stands later in the file, so a link cannot be finished while its own topic is being
  // read; [[9|там же]] brings its own words. A row with |= gives header cells, and \| is a bar
  // inside a cell.
  EXPECT_EQ(document.topics[0].html,
            "<h2>Главное &lt;окно&gt;</h2>\n"
            "<p>Первая строка и вторая — <b>один абзац</b>; путь D:\\Track05.cda, **не "
            "выделено**.</p>\n"
            "<h3>Клавиши</h3>\n"
            "<ul>\n"
            "<li>См. <a href=\"topic:9\">Второй &amp; последний</a> и "
            "<a href=\"topic:9\">там же</a></li>\n"
            "</ul>\n"
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" style=\"border-collapse: "
            "collapse\">\n"
            "<tr><th>Клавиша</th><th>Команда</th></tr>\n"
            "<tr><td>X</td><td>a | b</td></tr>\n"
            "</table>\n");
  EXPECT_TRUE(document.topics[0].plainText.contains(QStringLiteral("Второй & последний")))
      << "a link is found by the words it shows";
}

TEST_F(HelpTest, DamagedFilesAreRefusedWithTheLineAndTheFault) {
  const QByteArray head = "SORVOCDPLAYER-HELP 1\n";
  const struct {
    const char* name;
    // A QByteArray with a given length can hold a zero byte, where a plain C string would end. The
    // binary case counts 16 bytes: 9 for "@topic 1 ", 2 for each of the two Cyrillic letters, then
    // a line end, the zero and the last line end.
    QByteArray text;
    int line;
    // Part of the message, enough to tell the fault. The link in a pop-up is refused although
    // topic 1 exists: links work in topics only.
    const char* fault;
  } cases[] = {
      {"empty file", "", 0, "файл пуст"},
      {"another format", "@topic 1 Раздел\nТекст\n", 1, "первая строка"},
      {"no topic", head + "@popup 10\nТекст\n", 0, "нет ни одного раздела"},
      {"unknown command", head + "@topic 1 А\nТекст\n@picture 2\n", 4, "«@picture»"},
      {"number missing", head + "@topic А\nТекст\n", 2, "нужен номер"},
      {"number too large", head + "@popup 100000\nТекст\n", 2, "нужен номер"},
      {"topic without title", head + "@topic 1\nТекст\n", 2, "нет названия"},
      {"same topic twice", head + "@topic 1 А\nТекст\n@topic 1 Б\nТекст\n", 4,
       "уже есть в строке 2"},
      {"same context twice", head + "@topic 1 А\nТ\n@popup 9\nТ\n@popup 9\nТ\n", 6, "уже есть"},
      {"text before the first entry", head + "Текст\n@topic 1 А\nТекст\n", 2, "до первого"},
      {"entry without text", head + "@topic 1 А\n\n; только комментарий\n@topic 2 Б\nТ\n", 2,
       "нет текста"},
      {"link to a missing topic", head + "@topic 1 А\nСм. [[3]]\n", 3, "раздел 3"},
      {"link in a pop-up", head + "@topic 1 А\nТ\n@popup 10\nСм. [[1]]\n", 5, "ссылка"},
      {"link not closed", head + "@topic 1 А\nСм. [[1\n", 3, "«]]»"},
      {"bold not closed", head + "@topic 1 А\n**Текст\n\nДалее\n", 3, "«**»"},
      {"not UTF-8", head + "@topic 1 \xcf\xf0\xee\xe8\xe3\xf0\xfb\xe2\xe0\xf2\xe5\xeb\xfc\nТ\n", 0,
       "UTF-8"},
      {"binary", head + QByteArray("@topic 1 А\nТ\0\n", 16), 0, "нулевые байты"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = ParseHelpText(c.text);
    ASSERT_TRUE(std::holds_alternative<HelpParseError>(parsed));
    const HelpParseError& error = std::get<HelpParseError>(parsed);
    EXPECT_EQ(error.line, c.line);
    EXPECT_TRUE(error.what.contains(QString::fromUtf8(c.fault))) << error.what.toStdString();
  }
}

// What a person sees when the file cannot serve a request: one message that names the file and
// the fault, and no window.
TEST_F(HelpTest, UnusableFileOrUnknownEntryGivesAMessageAndNoWindow) {
  const QString good = WriteHelp("SORVOCDPLAYER-HELP 1\n@topic 1 Список\nТекст.\n@popup 10\nТ.\n");
  const QString missing = dir_.file(QStringLiteral("нет/sorvocdplayer.hlp"));
  const QString damaged = dir_.file(QStringLiteral("damaged.hlp"));
  {
    QFile file(damaged);
    file.open(QIODevice::WriteOnly);
    file.write("SORVOCDPLAYER-HELP 1\n@topic 1 Список\nТекст [[2]].\n");
  }
  // A named pipe would keep open() waiting for a writer, and the window with it, for good.
  const QString pipe = dir_.file(QStringLiteral("pipe.hlp"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const struct {
    const char* name;
    QString file;
    // Kept as a function so that the request runs in the loop, after the file is set.
    std::function<void()> request;
    QString expected;
  } cases[] = {
      {"missing file", missing, [] { ShowHelpContents(); },
       QStringLiteral("Файл справки «%1» не найден. Справка недоступна.").arg(missing)},
      {"folder in its place", dir_.path(), [] { ShowHelpTopic(1); },
       QStringLiteral("Файл справки «%1» не прочитан: на его месте папка.").arg(dir_.path())},
      {"named pipe in its place", pipe, [] { ShowHelpContents(); },
       QStringLiteral("Файл справки «%1» не прочитан: это не обычный файл.").arg(pipe)},
      {"damaged file", damaged, [] { ShowHelpContext(10, {}); },
       QStringLiteral("Файл справки «%1» повреждён: строка 3: ссылка на раздел 2, которого в "
                      "файле нет.")
           .arg(damaged)},
      {"unknown topic", good, [] { ShowHelpTopic(5); },
       QStringLiteral("В файле справки «%1» нет раздела 5. Возможно, файл от другой версии "
                      "программы.")
           .arg(good)},
      {"unknown context", good, [] { ShowHelpContext(1300, {}); },
       QStringLiteral("В файле справки «%1» нет подсказки для элемента с номером справки 1300. "
                      "Возможно, файл от другой версии программы.")
           .arg(good)},
      {"no help file set", QString(), [] { ShowHelpContents(); },
       QStringLiteral("Файл справки не задан.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    SetHelpFile(c.file);
    c.request();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].kind, MessageKind::Error);
    // The whole text is compared, path included. The damaged case asks for context 10 and still
    // gets the fault of the file, not the message for an unknown entry.
    EXPECT_EQ(messages_[0].text, c.expected);
    EXPECT_EQ(OpenWindow<HelpTopicsWindow>("HelpTopicsWindow"), nullptr);
    EXPECT_EQ(OpenWindow<HelpPopupWindow>("HelpPopupWindow"), nullptr);
  }
}

TEST_F(HelpTest, OversizedFileIsNotTakenForHelp) {
  // 5 << 20 is 5242880 bytes, over the 4 MB that the message names. The text is otherwise well
  // formed, so its size is the one ground for refusal.
  SetHelpFile(WriteHelp("SORVOCDPLAYER-HELP 1\n@topic 1 А\n" + QByteArray(5 << 20, 'x') + "\n"));
  ShowHelpContents();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("больше 4 МБ")))
      << messages_[0].text.toStdString();
}

// Also when the desktop doubles every size: the window, and so its buttons, stay on the screen.
TEST_F(HelpTest, TopicsWindowFitsTheScreen) {
  SetHelpFile(WriteHelp("SORVOCDPLAYER-HELP 1\n@topic 100 Содержание\nТекст.\n"));
  ShowHelpContents();
  const auto* window = OpenWindow<HelpTopicsWindow>("HelpTopicsWindow");
  ASSERT_NE(window, nullptr);
  const QSize free = window->screen()->availableGeometry().size();
  EXPECT_LE(window->width(), free.width()) << "free " << free.width() << "x" << free.height();
  EXPECT_LE(window->height(), free.height() - 40) << "room is left for a title bar";
  // Where the screen has room, the window keeps its usual size.
  EXPECT_EQ(window->size(), QSize(900, 580).boundedTo(free - QSize(16, 48)));
}

TEST_F(HelpTest, TopicsWindowSearchesFollowsLinksAndGoesBack) {
  // The wording serves the searches below: topics 1 and 5 share «порядок», only 5 has «альбом»,
  // and 7 alone holds the words with е and ё.
  SetHelpFile(
      WriteHelp("SORVOCDPLAYER-HELP 1\n"
                "@topic 100 Содержание\nСм. [[1]] и [[5]].\n"
                "@topic 1 Список воспроизведения\nПорядок композиций диска.\n"
                "@topic 5 Описание диска\nИсполнитель и альбом; порядок не меняется.\n"
                "@topic 7 Прочее\nЕщё всё о ёлке. Еще все о елке.\n"));
  ShowHelpContents();
  auto* window = OpenWindow<HelpTopicsWindow>("HelpTopicsWindow");
  ASSERT_NE(window, nullptr);
  // File order, not number order.
  EXPECT_EQ(window->ListedTopics(), (std::vector<int>{100, 1, 5, 7}));

  window->Search(QStringLiteral("ПОРЯДОК"));
  EXPECT_EQ(window->ListedTopics(), (std::vector<int>{1, 5}));
  window->Search(QStringLiteral("порядок альбом"));
  EXPECT_EQ(window->ListedTopics(), (std::vector<int>{5})) << "every word must be found";
  window->Search(QStringLiteral("громкость"));
  EXPECT_TRUE(window->ListedTopics().empty());
  // The empty list is not enough: the window must also say that nothing was found.
  EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("nothingFound"))->isVisible());
  // е and ё are one letter to the search, either way round.
  for (const char* word : {"ещё", "еще", "ЁЛКЕ", "елке", "всё"}) {
    window->Search(QString::fromUtf8(word));
    EXPECT_EQ(window->ListedTopics(), (std::vector<int>{7})) << word;
  }
  window->Search(QString());

  // Sends the browser's own signal in place of a mouse click. The URL has the form that the parser
  // writes into href: topic: and the number.
  emit window->findChild<QTextBrowser*>()->anchorClicked(QUrl(QStringLiteral("topic:5")));
  EXPECT_EQ(window->CurrentTopic(), 5);
  // A topic asked for while the window is open joins its history as a followed link does; that is
  // why the Back step below returns to 5.
  ShowHelpTopic(1);
  EXPECT_EQ(OpenWindow<HelpTopicsWindow>("HelpTopicsWindow"), window) << "one window, reused";
  EXPECT_EQ(window->CurrentTopic(), 1);
  // Found by its caption; text() returns the & of the shortcut too. If no button matched, nothing
  // would be clicked and topic 1 would fail the check below.
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("&Назад")) button->click();
  }
  EXPECT_EQ(window->CurrentTopic(), 5);

  // Help asked for again while the window is open starts without the last search's filter.
  auto* search = window->findChild<QLineEdit*>();
  ASSERT_NE(search, nullptr);
  // Fills the field itself, unlike Search() above, so the way from the field to the filter is
  // tested as well.
  search->setText(QStringLiteral("альбом"));
  EXPECT_EQ(window->ListedTopics(), (std::vector<int>{5}));
  ShowHelpContents();
  EXPECT_EQ(OpenWindow<HelpTopicsWindow>("HelpTopicsWindow"), window);
  EXPECT_TRUE(search->text().isEmpty());
  EXPECT_EQ(window->ListedTopics(), (std::vector<int>{100, 1, 5, 7}));
  EXPECT_TRUE(messages_.empty());
}

// The program ends when the player's window closes: the event loop returns at once rather than at
// the guard, which stands only for a help window that kept the program alive.
TEST_F(HelpTest, OpenHelpDoesNotKeepTheProgramRunningAfterItsWindowCloses) {
  SetHelpFile(WriteHelp("SORVOCDPLAYER-HELP 1\n@topic 1 Список\nТекст.\n"));
  QWidget player;
  player.show();
  ShowHelpContents();
  ASSERT_NE(OpenWindow<HelpTopicsWindow>("HelpTopicsWindow"), nullptr);
  QTimer guard;
  guard.setSingleShot(true);
  // exit(1) turns a hang into the result 1 after ten seconds, where a normal end gives 0.
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(10000);
  // The zero timer fires once exec() is running. Closed before that, the window would ask to end a
  // loop that has not started, and exec() would then wait for the guard.
  QTimer::singleShot(0, &player, [&player] { player.close(); });
  EXPECT_EQ(QCoreApplication::exec(), 0) << "the open help window kept the program running";
}

}  // namespace
}  // namespace sorvo::help
