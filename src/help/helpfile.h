#pragma once
// The help file: a UTF-8 text file of topics and pop-up texts in a small markup of our own.
//
//   SORVOCDPLAYER-HELP 1                     the first line, exactly (a UTF-8 BOM is allowed)
//   ; a comment line                         skipped wherever it stands
//   @title Проигрыватель компакт-дисков     the help's title, before the first entry (optional)
//   @topic 1 Список воспроизведения          a topic: its number and its title
//   @popup 20                                a pop-up text for help context 20
//
// The lines after @topic or @popup up to the next entry are its text:
//   a blank line ends a paragraph; the lines of one paragraph are joined by spaces;
//   "# text" is a heading inside a topic;
//   "* text" is an item of a bulleted list;
//   "| a | b |" is a row of a table, consecutive rows forming one table; a row "|= a | b |" is a
//     header row;
//   inline, **text** is bold, [[5]] is a link to topic 5 showing its title, [[5|text]] a link
//     with its own text (topics only), and a backslash takes the next character literally.
// Numbers are whole numbers from 0 to 99999, each topic number and each context once. The first
// topic is the contents page, where the topics window opens. A file that breaks any of these
// rules is damaged and nothing of it is shown.
#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace sorvo::help {

struct HelpTopic {
  int number = 0;
  QString title;
  QString html;       // the text made ready for display
  QString plainText;  // the title and text without markup, for the search
};

struct HelpPopup {
  int context = 0;
  QString html;
};

struct HelpDocument {
  QString title;
  std::vector<HelpTopic> topics;  // in file order; the first is the contents page
  std::vector<HelpPopup> popups;

  const HelpTopic* FindTopic(int number) const;
  const HelpPopup* FindPopup(int context) const;
  const HelpTopic& ContentsTopic() const { return topics.front(); }
};

// Why a file is damaged: the line (1-based; 0 for the file as a whole) and what is wrong there.
struct HelpParseError {
  int line = 0;
  QString what;
};

inline constexpr const char* kHelpSignature = "SORVOCDPLAYER-HELP 1";

// Reads a help file's text. A document always has at least one topic.
std::variant<HelpDocument, HelpParseError> ParseHelpText(const QByteArray& text);

// Reads the help file at `path`; on failure a Russian message that names the file and the fault.
std::variant<HelpDocument, QString> LoadHelpFile(const QString& path);

}  // namespace sorvo::help
