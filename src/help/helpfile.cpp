// Reading the help file: the entries first, then each text with its links checked against the
// topics the file holds.
#include "help/helpfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <map>

#include "platform/atomicfile.h"

namespace sorvo::help {
namespace {

// Far above any real help file; a larger file is something else named like it.
constexpr qint64 kMaxHelpFileSize = 4 * 1024 * 1024;
// The largest number of five digits; ParseNumber's length check goes with it, so change both
// together.
constexpr int kMaxNumber = 99999;

// One line of an entry's text with its number in the file, counted from 1, which error messages
// quote.
struct SourceLine {
  int number = 0;
  QString text;
};

// A topic or a pop-up as it stands in the file, before its markup is read. line is where its
// command stands, for faults that concern the entry as a whole.
struct Entry {
  bool topic = true;
  int number = 0;
  QString title;
  int line = 0;
  std::vector<SourceLine> body;
};

// Thrown from any depth of the parser and caught in ParseHelpText, so the functions between need
// no error results.
struct Failure {
  HelpParseError error;
};

[[noreturn]] void Fail(int line, const QString& what) {
  throw Failure{{line, what}};
}

std::optional<int> ParseNumber(const QString& text) {
  // The length is checked before any arithmetic, so value can't overflow. Leading zeros count
  // towards the five characters: "00007" is 7, "000007" is refused.
  if (text.isEmpty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (const QChar ch : text) {
    if (ch < u'0' || ch > u'9') return std::nullopt;
    value = value * 10 + (ch.unicode() - u'0');
  }
  if (value > kMaxNumber) return std::nullopt;
  return value;
}

// Turns inline markup into HTML, and into plain text for the search.
class InlineRenderer {
 public:
  // `topics` maps topic numbers to titles; null where links are not allowed.
  explicit InlineRenderer(const std::map<int, QString>* topics) : topics_(topics) {}

  // Builds the HTML as its result and appends the visible text to plain in the same pass, so the
  // search text holds no markup. Bold and links must close within one call, which means within one
  // paragraph, list item, heading, table cell or title.
  QString Render(const QString& text, int line, QString& plain) const {
    QString html;
    bool bold = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar ch = text[i];
      // A backslash makes the next character plain text, so "\*" shows a star and "\\" a
      // backslash. At the very end of the text it has nothing to escape and is shown itself.
      if (ch == u'\\' && i + 1 < text.size()) {
        AppendText(html, plain, text[++i]);
      } else if (ch == u'*' && i + 1 < text.size() && text[i + 1] == u'*') {
        html += bold ? "</b>" : "<b>";
        bold = !bold;
        ++i;
      } else if (ch == u'[' && i + 1 < text.size() && text[i + 1] == u'[') {
        const qsizetype end = text.indexOf(QStringLiteral("]]"), i + 2);
        if (end < 0) Fail(line, QStringLiteral("ссылка «[[» без закрывающих «]]»"));
        html += Link(text.mid(i + 2, end - i - 2), line, plain);
        // Moves to the second ']' of the closing pair; the loop's own step then goes past it.
        i = end + 1;
      } else {
        AppendText(html, plain, ch);
      }
    }
    if (bold) Fail(line, QStringLiteral("выделение «**» не закрыто"));
    return html;
  }

 private:
  static void AppendText(QString& html, QString& plain, QChar ch) {
    plain += ch;
    html += QString(ch).toHtmlEscaped();
  }

  // Accepts "5" or "5|caption". The target must be a topic of this file, so a dead link is
  // reported when the file is loaded and not when the user clicks it.
  QString Link(const QString& inside, int line, QString& plain) const {
    if (!topics_)
      Fail(line, QStringLiteral("ссылка в тексте подсказки (ссылки бывают только в разделах)"));
    const qsizetype bar = inside.indexOf(u'|');
    const QString target = (bar < 0 ? inside : inside.left(bar)).trimmed();
    const std::optional<int> number = ParseNumber(target);
    if (!number) Fail(line, QStringLiteral("в ссылке «[[%1]]» нет номера раздела").arg(inside));
    const auto topic = topics_->find(*number);
    if (topic == topics_->end()) {
      Fail(line, QStringLiteral("ссылка на раздел %1, которого в файле нет").arg(*number));
    }
    // "[[5]]" shows the title of topic 5, "[[5|see here]]" shows "see here". The caption is
    // escaped but not rendered, so "**" inside it appears as two stars.
    const QString caption = bar < 0 ? topic->second : inside.mid(bar + 1).trimmed();
    if (caption.isEmpty())
      Fail(line, QStringLiteral("ссылка на раздел %1 без текста").arg(*number));
    plain += caption;
    return QStringLiteral("<a href=\"topic:%1\">%2</a>").arg(*number).arg(caption.toHtmlEscaped());
  }

  const std::map<int, QString>* topics_;
};

// Cells of a table row "| a | b |", split at the bars that are not escaped.
QStringList TableCells(const QString& row) {
  QString inner = row.mid(row.startsWith(QStringLiteral("|=")) ? 2 : 1);
  // The closing bar would otherwise add an empty last cell: "| a | b |" becomes " a | b " and
  // gives "a" and "b". A row without a closing bar gives the same two cells.
  if (inner.endsWith(u'|') && !inner.endsWith(QStringLiteral("\\|"))) inner.chop(1);
  QStringList cells;
  QString cell;
  for (qsizetype i = 0; i < inner.size(); ++i) {
    if (inner[i] == u'\\' && i + 1 < inner.size()) {
      // The backslash stays in the cell because Render resolves it later. Dropping it here would
      // lose the escape, for instance turning "\**" into the start of bold text.
      cell += inner[i];
      cell += inner[++i];
    } else if (inner[i] == u'|') {
      cells << cell.trimmed();
      cell.clear();
    } else {
      cell += inner[i];
    }
  }
  cells << cell.trimmed();
  return cells;
}

// The blocks of one entry's text: paragraphs, headings, lists and tables.
class BlockRenderer {
 public:
  // Keeps a reference, so the inline renderer must outlive this object.
  explicit BlockRenderer(const InlineRenderer& inlines) : inlines_(inlines) {}

  // Takes the lines in file order. block_ remembers which block is open: a line of the same kind
  // continues it, a line of another kind closes it first, and a blank line closes whatever is
  // open.
  void Add(const SourceLine& line) {
    const QString text = line.text.trimmed();
    if (text.isEmpty()) {
      Flush();
    } else if (text.startsWith(QStringLiteral("# "))) {
      Flush();
      html_ += "<h3>" + Inline(text.mid(2), line.number) + "</h3>\n";
      plain_ += '\n';
    } else if (text.startsWith(QStringLiteral("* "))) {
      // Keeps a list open across neighbouring items, so they share one "<ul>"; a blank line
      // between two items starts a second list.
      FlushExcept(Block::List);
      if (block_ != Block::List) html_ += "<ul>\n";
      block_ = Block::List;
      html_ += "<li>" + Inline(text.mid(2), line.number) + "</li>\n";
      plain_ += '\n';
    } else if (text.startsWith(u'|')) {
      FlushExcept(Block::Table);
      if (block_ != Block::Table)
        html_ +=
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
            "style=\"border-collapse: collapse\">\n";
      block_ = Block::Table;
      const bool header = text.startsWith(QStringLiteral("|="));
      html_ += "<tr>";
      for (const QString& cell : TableCells(text)) {
        const QString tag = header ? "th" : "td";
        html_ += "<" + tag + ">" + Inline(cell, line.number) + "</" + tag + ">";
        // Keeps the words of neighbouring cells apart in the search text.
        plain_ += ' ';
      }
      html_ += "</tr>\n";
      plain_ += '\n';
    } else {
      FlushExcept(Block::Paragraph);
      // A paragraph is rendered as a whole, so a markup fault anywhere in it is reported at its
      // first line.
      if (block_ != Block::Paragraph) paragraphLine_ = line.number;
      block_ = Block::Paragraph;
      // Lines are joined with one blank and rendered only when the paragraph ends, which lets bold
      // text or a link run over a line break.
      paragraph_ += (paragraph_.isEmpty() ? "" : " ") + text;
    }
  }

  // The whole text; a text that shows nothing is a fault of the file.
  QString Finish(int entryLine, const QString& what) {
    // The last block has no following line to close it. Without this a closing paragraph would be
    // lost and a list or table would stay unclosed, so Plain() is complete only after Finish.
    Flush();
    if (plain_.trimmed().isEmpty()) Fail(entryLine, QStringLiteral("у %1 нет текста").arg(what));
    return html_;
  }
  const QString& Plain() const { return plain_; }

 private:
  enum class Block { None, Paragraph, List, Table };

  QString Inline(const QString& text, int line) { return inlines_.Render(text, line, plain_); }

  void FlushExcept(Block keep) {
    if (block_ != keep) Flush();
  }
  // Writes out the collected paragraph or closes the list or table, then leaves no block open.
  // Calling it with nothing open does nothing.
  void Flush() {
    switch (block_) {
      case Block::Paragraph:
        html_ += "<p>" + Inline(paragraph_, paragraphLine_) + "</p>\n";
        plain_ += '\n';
        paragraph_.clear();
        break;
      case Block::List:
        html_ += "</ul>\n";
        break;
      case Block::Table:
        html_ += "</table>\n";
        break;
      case Block::None:
        break;
    }
    block_ = Block::None;
  }

  const InlineRenderer& inlines_;
  Block block_ = Block::None;
  QString paragraph_;
  int paragraphLine_ = 0;
  QString html_;
  QString plain_;
};

QString DecodeUtf8(const QByteArray& bytes) {
  if (bytes.trimmed().isEmpty()) Fail(0, QStringLiteral("файл пуст"));
  if (bytes.contains('\0')) Fail(0, QStringLiteral("в файле есть нулевые байты, это не текст"));
  // Stateless makes a character cut off at the end of the file an error; otherwise the decoder
  // would wait for the rest of it.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) Fail(0, QStringLiteral("текст не в кодировке UTF-8"));
  // A byte order mark left in front would make the first line differ from the signature.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

// Splits the file into its title and entries; the entries' texts are not read yet.
std::vector<Entry> ReadEntries(const QString& text, QString& title) {
  QStringList lines = text.split(u'\n');
  // Files with Windows line ends are accepted too: the '\r' left by the split would otherwise
  // spoil the comparison with the signature.
  for (QString& line : lines) {
    if (line.endsWith(u'\r')) line.chop(1);
  }
  if (lines.front() != QLatin1String(kHelpSignature)) {
    Fail(1, QStringLiteral("первая строка должна быть «%1»").arg(kHelpSignature));
  }
  std::vector<Entry> entries;
  std::map<int, int> topicLines;
  std::map<int, int> popupLines;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const int lineNumber = int(i) + 1;
    const QString& line = lines[i];
    // Comment lines are dropped before they reach an entry, so one inside a paragraph doesn't
    // split it. The later lines keep their true numbers.
    if (line.startsWith(u';')) continue;
    if (!line.startsWith(u'@')) {
      if (!entries.empty()) {
        entries.back().body.push_back({lineNumber, line});
      } else if (!line.trimmed().isEmpty()) {
        Fail(lineNumber, QStringLiteral("текст до первого раздела"));
      }
      continue;
    }
    // "@topic 5 Play list" gives the command "@topic" and the rest "5 Play list", which is split
    // again below into the number 5 and the title.
    const QString command = line.section(u' ', 0, 0);
    const QString rest = line.section(u' ', 1).trimmed();
    if (command == QStringLiteral("@title")) {
      if (!entries.empty()) Fail(lineNumber, QStringLiteral("«@title» после первого раздела"));
      if (rest.isEmpty()) Fail(lineNumber, QStringLiteral("пустое название справки"));
      title = rest;
    } else if (command == QStringLiteral("@topic") || command == QStringLiteral("@popup")) {
      const bool topic = command == QStringLiteral("@topic");
      const QString numberText = rest.section(u' ', 0, 0);
      const std::optional<int> number = ParseNumber(numberText);
      if (!number) {
        Fail(lineNumber, QStringLiteral("после «%1» нужен номер от 0 до %2, а стоит «%3»")
                             .arg(command)
                             .arg(kMaxNumber)
                             .arg(numberText));
      }
      const QString entryTitle = rest.section(u' ', 1).trimmed();
      if (topic && entryTitle.isEmpty()) {
        Fail(lineNumber, QStringLiteral("у раздела %1 нет названия").arg(*number));
      }
      if (!topic && !entryTitle.isEmpty()) {
        Fail(lineNumber, QStringLiteral("после номера подсказки %1 лишний текст").arg(*number));
      }
      // Topics and pop-ups are numbered separately, so topic 5 and pop-up 5 may both exist. The
      // map keeps the line of the first use for the message about a duplicate.
      std::map<int, int>& seen = topic ? topicLines : popupLines;
      if (const auto earlier = seen.find(*number); earlier != seen.end()) {
        Fail(lineNumber, QStringLiteral("%1 %2 уже есть в строке %3")
                             .arg(topic ? QStringLiteral("раздел") : QStringLiteral("подсказка"))
                             .arg(*number)
                             .arg(earlier->second));
      }
      seen[*number] = lineNumber;
      entries.push_back({topic, *number, entryTitle, lineNumber, {}});
    } else {
      Fail(lineNumber, QStringLiteral("неизвестная команда «%1»").arg(command));
    }
  }
  // A file with pop-ups alone is refused, so a document that was parsed has at least one topic.
  if (topicLines.empty()) Fail(0, QStringLiteral("в файле нет ни одного раздела"));
  return entries;
}

// Works in two passes: the titles of all topics are collected before any text is rendered, so a
// link may point to a topic further down the file.
HelpDocument BuildDocument(const QByteArray& bytes) {
  HelpDocument document;
  const std::vector<Entry> entries = ReadEntries(DecodeUtf8(bytes), document.title);
  std::map<int, QString> topicTitles;
  for (const Entry& entry : entries) {
    if (entry.topic) topicTitles[entry.number] = entry.title;
  }
  const InlineRenderer topicInlines(&topicTitles);
  // The null map makes any link in a pop-up's text a fault.
  const InlineRenderer popupInlines(nullptr);
  for (const Entry& entry : entries) {
    BlockRenderer blocks(entry.topic ? topicInlines : popupInlines);
    for (const SourceLine& line : entry.body) blocks.Add(line);
    if (entry.topic) {
      const QString html =
          blocks.Finish(entry.line, QStringLiteral("раздела %1").arg(entry.number));
      QString titlePlain;
      // The title has its own plain text and is added after Finish, so it can't make an empty
      // topic pass for one with text. titlePlain also serves as the topic's title, free of markup.
      const QString titleHtml = topicInlines.Render(entry.title, entry.line, titlePlain);
      document.topics.push_back({entry.number, titlePlain, "<h2>" + titleHtml + "</h2>\n" + html,
                                 titlePlain + '\n' + blocks.Plain()});
    } else {
      document.popups.push_back(
          {entry.number,
           blocks.Finish(entry.line, QStringLiteral("подсказки %1").arg(entry.number))});
    }
  }
  return document;
}

}  // namespace

// The pointer leads into topics and holds as long as the document and that vector stay unchanged;
// null means there is no such topic.
const HelpTopic* HelpDocument::FindTopic(int number) const {
  for (const HelpTopic& topic : topics) {
    if (topic.number == number) return &topic;
  }
  return nullptr;
}

const HelpPopup* HelpDocument::FindPopup(int context) const {
  for (const HelpPopup& popup : popups) {
    if (popup.context == context) return &popup;
  }
  return nullptr;
}

// Turns a thrown Failure into a returned value, with the first fault found; no partly built
// document gets out. Other exceptions pass through.
std::variant<HelpDocument, HelpParseError> ParseHelpText(const QByteArray& text) {
  try {
    return BuildDocument(text);
  } catch (const Failure& failure) {
    return failure.error;
  }
}

// Returns the document or a finished message for the user. The cheap checks come first so that
// each kind of trouble gets its own wording, and the file is opened only after they pass.
std::variant<HelpDocument, QString> LoadHelpFile(const QString& path) {
  if (path.isEmpty()) return QStringLiteral("Файл справки не задан.");
  const QString shown = QDir::toNativeSeparators(path);
  const QFileInfo info(path);
  if (!info.exists()) {
    return QStringLiteral("Файл справки «%1» не найден. Справка недоступна.").arg(shown);
  }
  if (info.isDir()) {
    return QStringLiteral("Файл справки «%1» не прочитан: на его месте папка.").arg(shown);
  }
  // A named pipe or a device in the file's place would hold the window in open() or read()
  // for good; the reading itself refuses anything but a regular file of the allowed size.
  if (!info.isFile()) {
    return QStringLiteral("Файл справки «%1» не прочитан: это не обычный файл.").arg(shown);
  }
  if (info.size() > kMaxHelpFileSize) {
    return QStringLiteral("Файл справки «%1» больше %2 МБ: это не файл справки программы.")
        .arg(shown)
        .arg(kMaxHelpFileSize / (1024 * 1024));
  }
  std::string error;
  const std::optional<std::string> read =
      platform::ReadRegularFile(QFile::encodeName(path).toStdString(), kMaxHelpFileSize, error);
  if (!read) {
    // No content and no error text is taken as a missing file, which can happen when it disappears
    // after the checks above.
    if (error.empty()) {
      return QStringLiteral("Файл справки «%1» не найден. Справка недоступна.").arg(shown);
    }
    return QStringLiteral("Файл справки «%1» не удалось прочитать: %2.")
        .arg(shown, QString::fromStdString(error));
  }
  const QByteArray bytes = QByteArray::fromStdString(*read);
  std::variant<HelpDocument, HelpParseError> parsed = ParseHelpText(bytes);
  if (const auto* error = std::get_if<HelpParseError>(&parsed)) {
    const QString where =
        error->line > 0 ? QStringLiteral("строка %1: ").arg(error->line) : QString();
    return QStringLiteral("Файл справки «%1» повреждён: %2%3.").arg(shown, where, error->what);
  }
  return std::get<HelpDocument>(std::move(parsed));
}

}  // namespace sorvo::help
