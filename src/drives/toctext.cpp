/*
 * Splits a cdrdao TOC into the text without its CD_TEXT blocks and the names those blocks held.
 * Tokens cuts the bytes into tokens that remember their offsets, Reader gathers titles and
 * performers from them by language block and track, and NormaliseToc drives the walk, counting
 * TRACK words to know whose text it meets. The offsets then serve to cut the blocks out. Names
 * stay raw bytes until a language is chosen, and only that language's names are converted and
 * cleaned.
 */
#include "drives/toctext.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "drives/sheetlines.h"
#include "drives/textcodes.h"

namespace sorvo::drives {
namespace {

struct Token {
  enum Kind { Word, String, Open, Close, Other } kind = Other;
  std::string text;  // a string's bytes with its escapes resolved
  // Byte offsets into the tokenised text, end exclusive; a string's span includes its quotes.
  // NormaliseToc cuts by them.
  std::size_t begin = 0;
  std::size_t end = 0;
};

// A string after its opening quote, up to the closing one; the position after it.
std::size_t ReadString(std::string_view in, std::size_t at, std::string& value) {
  while (at < in.size() && in[at] != '"') {
    if (in[at] != '\\' || at + 1 >= in.size()) {
      value += in[at++];
      continue;
    }
    ++at;
    if (in[at] >= '0' && in[at] <= '7') {
      int code = 0;
      // At most three octal digits: \303 gives 3 * 64 + 0 * 8 + 3 = 195, the byte 0xC3. The mask
      // keeps larger values such as \777 within one byte.
      for (int digits = 0; digits < 3 && at < in.size() && in[at] >= '0' && in[at] <= '7'; ++digits)
        code = code * 8 + (in[at++] - '0');
      value += static_cast<char>(code & 0xFF);
    } else {
      value += in[at++];  // \" \\ and anything else stand for themselves
    }
  }
  return at < in.size() ? at + 1 : at;
}

std::vector<Token> Tokens(std::string_view in) {
  std::vector<Token> tokens;
  std::size_t at = 0;
  while (at < in.size()) {
    const char c = in[at];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++at;
    } else if (in.substr(at, 2) == "//") {
      while (at < in.size() && in[at] != '\n' && in[at] != '\r') ++at;
    } else if (in.substr(at, 2) == "/*") {
      const std::size_t close = in.find("*/", at + 2);
      at = close == std::string_view::npos ? in.size() : close + 2;
    } else if (c == '"') {
      Token token{Token::String, {}, at, 0};
      at = ReadString(in, at + 1, token.text);
      token.end = at;
      tokens.push_back(std::move(token));
    } else if (c == '{' || c == '}' || c == ':' || c == ',') {
      tokens.push_back({c == '{'   ? Token::Open
                        : c == '}' ? Token::Close
                                   : Token::Other,
                        std::string(1, c), at, at + 1});
      ++at;
    } else {
      // The branches above have ruled out whatever ends a word, so at least one byte is taken here
      // and the outer loop moves on.
      Token token{Token::Word, {}, at, 0};
      while (at < in.size() && !std::isspace(static_cast<unsigned char>(in[at])) &&
             std::string_view("{}:,\"").find(in[at]) == std::string_view::npos &&
             in.substr(at, 2) != "//" && in.substr(at, 2) != "/*")
        token.text += in[at++];
      token.end = at;
      tokens.push_back(std::move(token));
    }
  }
  return tokens;
}

// cdrdao names English by its mnemonic; any language by its code, in decimal or hex.
std::optional<int> LanguageCode(const std::string& word) {
  if (word == "EN") return 0x09;
  char* end = nullptr;
  // Base 0 lets strtol take a 0x prefix as hex. Block numbers are read through here too, so they
  // share the range 0 to 255.
  const long code = std::strtol(word.c_str(), &end, 0);
  if (word.empty() || *end != '\0' || code < 0 || code > 0xFF) return std::nullopt;
  return static_cast<int>(code);
}

struct LanguageText {
  std::string title;
  std::string performer;
};

// A cursor over the tokens, which must outlive it, as it keeps only a reference. Running out of
// tokens ends its loops without an error, so an unclosed block is read as far as it goes.
struct Reader {
  explicit Reader(const std::vector<Token>& all) : tokens(all) {}

  const std::vector<Token>& tokens;
  std::size_t at = 0;
  std::map<int, int> languageOfBlock;                      // LANGUAGE_MAP: block -> code
  std::map<int, std::map<int, LanguageText>> textOfBlock;  // block -> track (0: disc) -> text

  bool Next(Token::Kind kind) const { return at < tokens.size() && tokens[at].kind == kind; }

  // Skips a value: a string, a word, or a { ... } list of numbers.
  void SkipValue() {
    if (Next(Token::Open)) {
      SkipBlock();
    } else if (at < tokens.size() && !Next(Token::Close)) {
      // A closing brace is left for the caller, whose loop ends on it; a field without a value
      // thus cannot swallow the end of its block.
      ++at;
    }
  }
  // At an opening brace: past its closing one.
  void SkipBlock() {
    int depth = 0;
    do {
      if (tokens[at].kind == Token::Open) ++depth;
      if (tokens[at].kind == Token::Close) --depth;
      ++at;
    } while (at < tokens.size() && depth > 0);
  }

  void LanguageMap() {
    if (!Next(Token::Open)) return;
    ++at;
    while (at < tokens.size() && !Next(Token::Close)) {
      // "<block> : <code>", items maybe separated by commas.
      if (Next(Token::Word) && at + 2 < tokens.size() && tokens[at + 1].text == ":" &&
          tokens[at + 2].kind == Token::Word) {
        const std::optional<int> block = LanguageCode(tokens[at].text);
        const std::optional<int> code = LanguageCode(tokens[at + 2].text);
        if (block && code) languageOfBlock[*block] = *code;
        at += 3;
      } else {
        ++at;
      }
    }
    if (at < tokens.size()) ++at;
  }

  void Language(int track) {
    // When the block number cannot be read, the braces are still walked so that the cursor ends
    // after them, but the text is dropped.
    const std::optional<int> block =
        Next(Token::Word) ? LanguageCode(tokens[at].text) : std::nullopt;
    if (at < tokens.size()) ++at;
    if (!Next(Token::Open)) return;
    ++at;
    while (at < tokens.size() && !Next(Token::Close)) {
      if (!Next(Token::Word)) {
        SkipValue();
        continue;
      }
      const std::string field = tokens[at++].text;
      if (block && Next(Token::String) && (field == "TITLE" || field == "PERFORMER")) {
        // The entry comes into being only with a TITLE or PERFORMER string, so a block holding
        // neither is no candidate for the language choice.
        LanguageText& text = textOfBlock[*block][track];
        (field == "TITLE" ? text.title : text.performer) = tokens[at].text;
      }
      SkipValue();
    }
    if (at < tokens.size()) ++at;
  }

  // At "CD_TEXT": its block, for the disc (track 0) or a track.
  void CdText(int track) {
    ++at;
    if (!Next(Token::Open)) return;
    ++at;
    while (at < tokens.size() && !Next(Token::Close)) {
      if (Next(Token::Word) && tokens[at].text == "LANGUAGE_MAP") {
        ++at;
        LanguageMap();
      } else if (Next(Token::Word) && tokens[at].text == "LANGUAGE") {
        ++at;
        Language(track);
      } else {
        SkipValue();
      }
    }
    if (at < tokens.size()) ++at;
  }
};

constexpr std::size_t kMaxTextBytes = 1024;

// Converted before it is cut, as the limit counts UTF-8 bytes: 600 Russian letters read as
// Windows-1251 become 1200 bytes and are cut to 512 letters.
std::string Named(const std::string& bytes) {
  return CleanText(GuessToUtf8(bytes), kMaxTextBytes);
}

}  // namespace

NormalisedToc NormaliseToc(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::vector<Token> tokens = Tokens(bytes);
  Reader reader(tokens);
  std::vector<std::pair<std::size_t, std::size_t>> cut;  // the CD_TEXT blocks' spans
  int tracks = 0;
  while (reader.at < tokens.size()) {
    const Token& token = tokens[reader.at];
    if (token.kind == Token::Word && token.text == "TRACK") {
      ++tracks;
      ++reader.at;
    } else if (token.kind == Token::Word && token.text == "CD_TEXT") {
      const std::size_t begin = token.begin;
      reader.CdText(tracks);
      // Once the tokens have run out, nothing but white space and comments can follow, so the cut
      // goes to the end of the bytes.
      cut.emplace_back(begin, reader.at < tokens.size() ? tokens[reader.at - 1].end : bytes.size());
    } else {
      ++reader.at;
    }
  }

  NormalisedToc result;
  std::string rest;
  std::size_t from = 0;
  for (const auto& [begin, end] : cut) {
    // The spans rise and do not overlap, as the reader only moves forward. The space added below
    // keeps the words on either side of a block from running together.
    rest.append(bytes.substr(from, begin - from));
    rest += ' ';
    from = end;
  }
  rest.append(bytes.substr(std::min(from, bytes.size())));
  for (const std::string& line : SheetLines(rest)) result.toc += line + "\n";

  std::vector<int> languages;
  std::vector<int> blocks;
  for (const auto& [block, text] : reader.textOfBlock) {
    // The two lists run in parallel, so the index from ChooseLanguage finds its block again. A
    // block that the map does not name gets code 0.
    blocks.push_back(block);
    const auto code = reader.languageOfBlock.find(block);
    languages.push_back(code == reader.languageOfBlock.end() ? 0 : code->second);
  }
  // Sized before the early return, so each TRACK has its entry even when no language is chosen.
  result.text.trackTitles.resize(static_cast<std::size_t>(tracks));
  result.text.trackPerformers.resize(static_cast<std::size_t>(tracks));
  const int chosen = ChooseLanguage(languages);
  if (chosen < 0) return result;
  for (const auto& [track, text] : reader.textOfBlock[blocks[static_cast<std::size_t>(chosen)]]) {
    if (track == 0) {
      result.text.title = Named(text.title);
      result.text.performer = Named(text.performer);
    } else if (track <= tracks) {
      result.text.trackTitles[static_cast<std::size_t>(track - 1)] = Named(text.title);
      result.text.trackPerformers[static_cast<std::size_t>(track - 1)] = Named(text.performer);
    }
  }
  return result;
}

}  // namespace sorvo::drives
