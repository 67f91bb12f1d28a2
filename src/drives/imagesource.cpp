#include "drives/imagesource.h"
#include "diag/diagnostics.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/read.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "drives/cdiolog.h"
#include "drives/imageprobe.h"
#include "drives/privatecopies.h"
#include "drives/sheetlines.h"
#include "drives/toctext.h"

namespace sorvo::drives {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// What the FILE lines of a CUE sheet say, which libcdio does not tell: the data files must
// exist, and MOTOROLA data is big-endian, which libcdio hands back as stored.
// PREGAP silence, which libcdio leaves out of the track addresses, is also taken from here.
struct CueFiles {
  std::vector<fs::path> files;     // as found on disk
  std::vector<std::string> named;  // as the sheet names them, when no file matches
  std::string problem;             // a line that makes the sheet unusable
  bool bigEndian = false;
  std::vector<std::int32_t> pregaps;  // sectors of PREGAP silence before each track
  std::string otherType;              // a FILE type other than raw data (WAVE, MP3, ...), if any
  std::int32_t lastIndex = -1;        // the sector of the sheet's last INDEX in the data file
  int smallestSector = 2352;          // bytes of the smallest sector of its tracks' modes
  // Each track's INDEX lines: number and sector in the data file.
  std::vector<std::vector<std::pair<int, std::int32_t>>> indexes;
};

// Each track's marks INDEX 02 and on as sectors from its INDEX 01.
std::vector<std::vector<std::int32_t>> IndexOffsets(const CueFiles& cue) {
  std::vector<std::vector<std::int32_t>> offsets;
  for (const auto& track : cue.indexes) {
    offsets.emplace_back();
    const auto one =
        std::find_if(track.begin(), track.end(), [](const auto& i) { return i.first == 1; });
    if (one == track.end()) continue;
    for (const auto& [number, sector] : track) {
      if (number >= 2) offsets.back().push_back(sector - one->second);
    }
  }
  return offsets;
}

// The longest a disc can be: 99:59:74.
constexpr std::int64_t kMaxDiscSectors = (99 * 60 + 59) * 75 + 74 + 1;

// A length mm:ss:ff within a disc's 99:59:74; nothing for anything else.
std::optional<std::int32_t> MsfSectors(const std::string& text) {
  int minutes = 0, seconds = 0, frames = 0;
  char colon1 = 0, colon2 = 0;
  std::istringstream in(text);
  if (!(in >> minutes >> colon1 >> seconds >> colon2 >> frames) || colon1 != ':' || colon2 != ':' ||
      minutes < 0 || minutes > 99 || seconds < 0 || seconds > 59 || frames < 0 || frames > 74) {
    return std::nullopt;
  }
  return (minutes * 60 + seconds) * 75 + frames;
}

// The file a sheet names, relative to the sheet's folder. Sheets made on Windows use
// backslashes and may differ in letter case from the file on disk: a file of the same name
// but for the case is taken when it is the only one.
std::optional<fs::path> FindNamedFile(const fs::path& folder, std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  const fs::path named = fs::path(name).is_absolute() ? fs::path(name) : folder / name;
  std::error_code ec;
  if (fs::is_regular_file(named, ec)) return named;
  const std::string wanted = Lower(named.filename().string());
  std::optional<fs::path> match;
  for (const auto& entry : fs::directory_iterator(named.parent_path(), ec)) {
    if (Lower(entry.path().filename().string()) != wanted || !entry.is_regular_file(ec)) continue;
    if (match) return std::nullopt;  // more than one: none of them is plainly meant
    match = entry.path();
  }
  return match;
}

CueFiles ScanCueFiles(const fs::path& cue) {
  CueFiles result;
  for (const std::string& line : SheetLines(ReadSheetFile(cue))) {
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    keyword = Lower(keyword);
    if (keyword == "track") {
      result.pregaps.push_back(0);
      result.indexes.emplace_back();
      std::string number;
      std::string mode;
      words >> number >> mode;
      // MODE1/2048 and the like name their sector size; AUDIO sectors are raw.
      const auto slash = mode.find('/');
      const int bytes = slash == std::string::npos ? 2352 : std::atoi(mode.c_str() + slash + 1);
      if (bytes > 0) result.smallestSector = std::min(result.smallestSector, bytes);
    }
    if (keyword == "index") {
      std::string number;
      std::string position;
      words >> number >> position;
      if (const std::optional<std::int32_t> sector = MsfSectors(position)) {
        result.lastIndex = std::max(result.lastIndex, *sector);
        if (!result.indexes.empty())
          result.indexes.back().emplace_back(std::atoi(number.c_str()), *sector);
      }
    }
    if (keyword == "pregap" && !result.pregaps.empty()) {
      std::string length;
      words >> length;
      const std::optional<std::int32_t> sectors = MsfSectors(length);
      if (!sectors && result.problem.empty())
        result.problem = "его PREGAP " + length + " — не длительность";
      result.pregaps.back() = sectors.value_or(0);
    }
    if (keyword != "file") continue;
    words >> std::ws;
    std::string name;
    if (words.peek() == '"') {
      words.get();
      std::getline(words, name, '"');
    } else {
      words >> name;
    }
    std::string type;
    words >> type;
    if (!name.empty()) {
      if (const std::optional<fs::path> file = FindNamedFile(cue.parent_path(), name)) {
        if (std::find(result.files.begin(), result.files.end(), *file) == result.files.end()) {
          result.files.push_back(*file);
        }
      } else {
        result.named.push_back((cue.parent_path() / name).string());
      }
    }
    if (Lower(type) == "motorola") result.bigEndian = true;
    if (!type.empty() && Lower(type) != "motorola" && Lower(type) != "binary") {
      result.otherType = type;
    }
  }
  return result;
}

// What is wrong with the data file of a sheet with one: empty, or too short to hold every track
// the sheet marks in it (libcdio would take the tracks beyond its end for a table of contents out
// of order). Empty when nothing is.
std::string DataFileProblem(const CueFiles& cue) {
  if (cue.files.size() != 1 || cue.lastIndex < 0) return {};
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(cue.files.front(), ec);
  if (ec) return {};
  const std::string name = cue.files.front().string();
  if (size == 0) return "файл данных " + name + " пуст";
  // The last track marked needs at least one sector of its own.
  const auto sectorBytes = static_cast<std::uintmax_t>(cue.smallestSector);
  const std::uintmax_t needed = (static_cast<std::uintmax_t>(cue.lastIndex) + 1) * sectorBytes;
  if (size >= needed) return {};
  return "файл данных " + name + " короче, чем указано в листе CUE: в нём " +
         std::to_string(size / sectorBytes) + " сект., а лист отмечает дорожку на секторе " +
         std::to_string(cue.lastIndex);
}

// libcdio's messages name the private copies it was handed; the user knows only the own files.
std::string NamingUserFiles(std::string message, const std::string& privateName,
                            const std::string& userName) {
  if (privateName.empty()) return message;
  for (auto at = message.find(privateName); at != std::string::npos;
       at = message.find(privateName, at + userName.size())) {
    message.replace(at, privateName.size(), userName);
  }
  return message;
}

// cdrdao and Nero images say nothing reliable about the byte order of their audio (cdrdao's
// own raw files are big-endian); the paranoia layer tells it from how the first audio sounds.
bool SoundsBigEndian(CdIo_t* cdio) {
  cdrom_drive_t* drive = cdio_cddap_identify_cdio(cdio, CDDA_MESSAGE_FORGETIT, nullptr);
  if (drive == nullptr) return false;
  const bool bigEndian = cdio_cddap_open(drive) == 0 && drive->bigendianp == 1;
  cdio_cddap_close_no_free_cdio(drive);
  return bigEndian;
}

// libcdio opens the files that a cdrdao TOC names relative to the current directory rather than
// the TOC's own. Hand it a copy whose names are absolute (it reads the TOC only while opening),
// after checking that each file is there.
// The copy leaves out the CD_TEXT blocks, which are read here (drives/toctext.h). It also hands
// back each track's INDEX marks, as sectors from the track's start.
CdIo_t* OpenCdrdao(const fs::path& toc, DiscText& text, std::string& error,
                   std::vector<std::vector<std::int32_t>>& indexOffsets) {
  NormalisedToc normalised = NormaliseToc(ReadSheetFile(toc));
  text = std::move(normalised.text);
  std::string copy;
  for (std::string line : SheetLines(normalised.toc)) {
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "TRACK") indexOffsets.emplace_back();
    if (keyword == "INDEX" && !indexOffsets.empty()) {
      std::string position;
      words >> position;
      if (const std::optional<std::int32_t> sectors = MsfSectors(position)) {
        indexOffsets.back().push_back(*sectors);
      }
    }
    const auto open = line.find('"');
    const auto close = open == std::string::npos ? open : line.find('"', open + 1);
    if ((keyword == "FILE" || keyword == "AUDIOFILE" || keyword == "DATAFILE") &&
        close != std::string::npos) {
      fs::path file = line.substr(open + 1, close - open - 1);
      if (file.is_relative()) file = toc.parent_path() / file;
      std::error_code ec;
      if (!fs::is_regular_file(file, ec)) {
        error = "образ диска " + toc.string() + " называет файл данных " + file.string() +
                ", которого нет";
        return nullptr;
      }
      line = line.substr(0, open + 1) + fs::absolute(file, ec).string() + line.substr(close);
    }
    copy += line + "\n";
  }
  // In a private folder, whose leftovers the next process clears when this one dies while
  // libcdio reads (a probe killed at its time limit), never in the shared temp directory.
  std::string why;
  const fs::path folder = MakePrivateCopyFolder(why);
  if (folder.empty()) {
    error = "нет временного файла для чтения образа диска " + toc.string() + ": " + why;
    return nullptr;
  }
  const std::string path = (folder / "disc.toc").string();
  const char* name = path.c_str();
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  const bool written =
      fd >= 0 && write(fd, copy.data(), copy.size()) == static_cast<ssize_t>(copy.size());
  if (fd >= 0) close(fd);
  CdIo_t* cdio = written ? cdio_open_cdrdao(name) : nullptr;
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (cdio == nullptr) {
    error = "образ диска " + toc.string() + " не читается";
    if (!LastCdioMessage().empty()) {
      error += ": " + NamingUserFiles(LastCdioMessage(), name, toc.string());
    }
  }
  return cdio;
}

// Where the disc's sectors lie in the image file once PREGAP silence is put back: from
// silenceBegin to fileBegin the disc is silent, from fileBegin on sector d is file sector
// d - shift (until the next region).
struct PregapRegion {
  std::int32_t silenceBegin = 0;
  std::int32_t fileBegin = 0;
  std::int32_t shift = 0;
};

// Moves the tracks of a CUE image's layout to where PREGAP silence puts them on the disc.
std::vector<PregapRegion> ApplyPregaps(CdIo_t* cdio, const std::vector<std::int32_t>& pregaps,
                                       DiscLayout& layout, std::string& problem) {
  std::vector<PregapRegion> regions;
  // All PREGAP silence together must leave the disc within its longest length.
  std::int64_t total = layout.leadOutLba;
  for (const std::int32_t pregap : pregaps) total += std::max(pregap, 0);
  if (layout.leadOutLba < 0 || total > kMaxDiscSectors) {
    const bool silence =
        std::any_of(pregaps.begin(), pregaps.end(), [](std::int32_t p) { return p > 0; });
    problem = silence ? "тишина PREGAP делает диск длиннее 99:59:74"
                      : "его файл данных длиннее самого длинного диска (99:59:74)";
    return regions;
  }
  if (pregaps.size() != layout.tracks.size() ||
      std::all_of(pregaps.begin(), pregaps.end(), [](std::int32_t p) { return p <= 0; })) {
    return regions;
  }
  const track_t first = cdio_get_first_track_num(cdio);
  std::int32_t shift = 0;
  for (std::size_t i = 0; i < layout.tracks.size(); ++i) {
    // The track's data in the file begins at its INDEX 00 when it has one.
    std::int32_t fileStart = layout.tracks[i].lba;
    const lba_t index0 = cdio_get_track_pregap_lba(cdio, static_cast<track_t>(first + i));
    if (index0 != CDIO_INVALID_LBA && index0 > 0 && index0 < fileStart) fileStart = index0;
    const std::int32_t before = shift;
    shift += std::max(pregaps[i], 0);
    regions.push_back({fileStart + before, fileStart + shift, shift});
    // The track's pregap: its PREGAP silence and then its INDEX 00 part of the file.
    if (pregaps[i] > 0 || fileStart < layout.tracks[i].lba) {
      layout.tracks[i].pregapLba = fileStart + before;
    }
    layout.tracks[i].lba += shift;
  }
  layout.leadOutLba += shift;
  return regions;
}

bool IsCueTextKeyword(const std::string& keyword) {
  static const char* const kTextKeywords[] = {
      "title", "performer", "songwriter", "composer", "arranger",  "message",   "disc_id",
      "genre", "toc_info1", "toc_info2",  "upc_ean",  "size_info", "cdtextfile"};
  return std::find(std::begin(kTextKeywords), std::end(kTextKeywords), keyword) !=
         std::end(kTextKeywords);
}

// libcdio reads a CUE sheet's audio from the file named like the sheet with ".bin", whatever
// the sheet names. A private folder holds a copy of the sheet and, under the name libcdio looks
// for, a link to the file the sheet names. The folder goes with the medium.
class SheetCopy {
 public:
  static std::shared_ptr<SheetCopy> Make(const fs::path& cue, const fs::path& data,
                                         std::string& error) {
    std::error_code ec;
    std::string why;
    const fs::path folder = MakePrivateCopyFolder(why);
    if (folder.empty()) {
      error = "образ диска " + cue.string() + " не читается: " + why;
      return nullptr;
    }
    auto copy = std::shared_ptr<SheetCopy>(new SheetCopy(folder.string(), cue, data));
    std::ofstream out(copy->Sheet(), std::ios::binary);
    for (std::string line : SheetLines(ReadSheetFile(cue))) {
      std::istringstream words(line);
      std::string keyword;
      words >> keyword;
      keyword = Lower(keyword);
      // The disc's texts are read from the user's sheet (drives/disctext.h); libcdio would refuse
      // a lowercase keyword, an escaped quotation mark or a long line in them, and a CD-Text file
      // that the copy's folder does not hold.
      if (IsCueTextKeyword(keyword)) continue;
      // libcdio knows the other keywords, and their words, in capitals only.
      if (keyword != "file" && keyword != "rem") line = Upper(line);
      if (keyword == "file") {
        // The type is the line's last word.
        const auto end = line.find_last_not_of(" \t\r");
        const auto blank = line.find_last_of(" \t", end);
        const std::string type =
            blank == std::string::npos ? "BINARY" : line.substr(blank + 1, end - blank);
        line = "FILE \"" + copy->Data() + "\" " + Upper(type);
      }
      out << line << "\n";
    }
    out.close();
    fs::create_symlink(fs::absolute(data, ec), copy->Data(), ec);
    if (!out || ec) {
      error = "нет временной копии для чтения образа диска " + cue.string();
      return nullptr;
    }
    return copy;
  }

  ~SheetCopy() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  SheetCopy(const SheetCopy&) = delete;
  SheetCopy& operator=(const SheetCopy&) = delete;

  std::string Sheet() const { return folder_ + "/disc.cue"; }
  std::string Data() const { return folder_ + "/disc.bin"; }
  // A message of libcdio about the copies, naming the user's sheet and data file instead.
  std::string UserNames(const std::string& message) const {
    return NamingUserFiles(NamingUserFiles(message, Sheet(), cue_.string()), Data(),
                           data_.string());
  }

 private:
  SheetCopy(std::string folder, fs::path cue, fs::path data)
      : folder_(std::move(folder)), cue_(std::move(cue)), data_(std::move(data)) {}
  std::string folder_;
  fs::path cue_;
  fs::path data_;
};

class ImageMedium;

class ImageReader final : public AudioSectorReader {
 public:
  explicit ImageReader(std::shared_ptr<ImageMedium> medium) : medium_(std::move(medium)) {}
  bool Read(std::int32_t lba, int count, std::int16_t* samples, std::string& error) override;

 private:
  std::shared_ptr<ImageMedium> medium_;
};

class ImageMedium final : public CdioMedium, public std::enable_shared_from_this<ImageMedium> {
 public:
  ImageMedium(std::string path, CdioHandle handle, DiscLayout layout, bool bigEndian,
              std::vector<PregapRegion> pregaps, std::shared_ptr<SheetCopy> sheetCopy)
      : path_(std::move(path)),
        sheetCopy_(std::move(sheetCopy)),
        handle_(std::move(handle)),
        layout_(std::move(layout)),
        bigEndian_(bigEndian),
        pregaps_(std::move(pregaps)) {}

  DiscLayout Layout() const override { return layout_; }

  // A first track whose pregap lies in the image and holds sound has audio hidden before it;
  // digital silence there stays hidden. Read once, as the image opens.
  void FindHiddenAudio() {
    if (layout_.tracks.empty() || !layout_.tracks.front().audio) return;
    const std::int32_t from = layout_.tracks.front().pregapLba;
    const std::int32_t to = layout_.tracks.front().lba;
    if (from < 0 || from >= to) return;
    std::vector<std::int16_t> samples(8 * kFramesPerSector * 2);
    for (std::int32_t lba = from; lba < to; lba += 8) {
      const int count = std::min(8, to - lba);
      std::string error;
      if (!Read(lba, count, samples.data(), error)) return;
      const auto end = samples.begin() + count * kFramesPerSector * 2;
      if (std::any_of(samples.begin(), end, [](std::int16_t s) { return s != 0; })) {
        layout_.hiddenLba = from;
        return;
      }
    }
  }
  std::unique_ptr<AudioSectorReader> NewReader(std::string& /*error*/) override {
    return std::make_unique<ImageReader>(shared_from_this());
  }

  bool Read(std::int32_t lba, int count, std::int16_t* samples, std::string& error) {
    const std::lock_guard lock(mutex_);
    std::memset(samples, 0, static_cast<std::size_t>(count) * kBytesPerSector);
    ClearCdioMessage();
    if (pregaps_.empty()) {
      if (!ReadFile(lba, count, samples, error)) return false;
    } else {
      // Sector by sector: some are PREGAP silence, the others lie shifted in the file.
      for (int i = 0; i < count; ++i) {
        const std::int32_t sector = lba + i;
        std::int32_t shift = 0;
        bool silent = false;
        for (const PregapRegion& region : pregaps_) {
          if (sector < region.silenceBegin) break;
          silent = sector < region.fileBegin;
          shift = region.shift;
        }
        if (silent) continue;
        auto* out = reinterpret_cast<std::int16_t*>(reinterpret_cast<unsigned char*>(samples) +
                                                    static_cast<std::size_t>(i) * kBytesPerSector);
        if (!ReadFile(sector - shift, 1, out, error)) return false;
      }
    }
    if (bigEndian_) {
      auto* bytes = reinterpret_cast<unsigned char*>(samples);
      for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(count) * kBytesPerSector; i += 2) {
        std::swap(bytes[i], bytes[i + 1]);
      }
    }
    // Raw sectors are little-endian samples; make them host order.
    if constexpr (std::endian::native == std::endian::big) {
      auto* bytes = reinterpret_cast<unsigned char*>(samples);
      for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(count) * kBytesPerSector; i += 2) {
        std::swap(bytes[i], bytes[i + 1]);
      }
    }
    return true;
  }

 private:
  bool ReadFile(std::int32_t lba, int count, std::int16_t* samples, std::string& error) {
    const driver_return_code_t result = cdio_read_audio_sectors(
        handle_.get(), samples, cdio_lba_to_lsn(lba), static_cast<std::uint32_t>(count));
    if (result == DRIVER_OP_SUCCESS) return true;
    error = "the disc image " + path_ + " cannot be read at sector " + std::to_string(lba);
    if (!LastCdioMessage().empty()) {
      error += ": " + (sheetCopy_ ? sheetCopy_->UserNames(LastCdioMessage()) : LastCdioMessage());
    }
    return false;
  }

  std::mutex mutex_;
  const std::string path_;
  const std::shared_ptr<SheetCopy> sheetCopy_;  // outlives the handle that reads through it
  const CdioHandle handle_;
  DiscLayout layout_;  // changed only by FindHiddenAudio, before any reader
  const bool bigEndian_;
  const std::vector<PregapRegion> pregaps_;
};

bool ImageReader::Read(std::int32_t lba, int count, std::int16_t* samples, std::string& error) {
  return medium_->Read(lba, count, samples, error);
}

}  // namespace

std::shared_ptr<CdioMedium> OpenImageMedium(const std::string& path, std::string& error) {
  if (ProbeImage(path, error) == ProbeVerdict::Refused) return nullptr;
  return OpenImageWithoutProbe(path, error);
}

std::shared_ptr<CdioMedium> OpenImageWithoutProbe(const std::string& path, std::string& error) {
  InstallCdioLogHandler();
  ClearCdioMessage();
  const fs::path file(path);
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec == std::errc::permission_denied) {
    error = "образ диска " + path + " недоступен: нет прав на его папку";
    return nullptr;
  }
  if (!fs::exists(status)) {
    error = "образ диска " + path + " не найден";
    return nullptr;
  }
  // A device or folder named in the drive list: the machine's drives are found without it.
  if (!fs::is_regular_file(status)) {
    error = path + (fs::is_directory(status) ? " — папка" : " — устройство или особый файл") +
            ", а не файл образа диска";
    return nullptr;
  }
  // The sheet's own lines are read below without libcdio, which would only find it empty.
  if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    ::close(fd);
  } else {
    error = "образ диска " + path + " не читается: " +
            (errno == EACCES || errno == EPERM
                 ? std::string("нет прав на чтение")
                 : "файл не открывается (" + std::string(std::strerror(errno)) + ")");
    return nullptr;
  }
  const std::string extension = Lower(file.extension().string());
  bool bigEndian = false;
  std::vector<std::int32_t> pregaps;
  std::shared_ptr<SheetCopy> sheetCopy;
  DiscText tocText;
  std::vector<std::vector<std::int32_t>> indexOffsets;
  CdioHandle handle;
  if (extension == ".cue") {
    const CueFiles cue = ScanCueFiles(file);
    if (!cue.named.empty()) {
      error =
          "образ диска " + path + " называет файл данных " + cue.named.front() + ", которого нет";
      return nullptr;
    }
    if (!cue.problem.empty()) {
      error = "образ диска " + path + " нельзя воспроизвести: " + cue.problem;
      return nullptr;
    }
    // libcdio reads a CUE sheet's audio from one raw file: one BIN for the whole disc.
    if (cue.files.size() > 1) {
      error = "образ диска " + path +
              " хранит дорожки в нескольких файлах; поддерживается один файл BIN на весь диск";
      return nullptr;
    }
    if (!cue.otherType.empty()) {
      error = "образ диска " + path + " называет файл типа " + cue.otherType +
              "; поддерживаются только сырые данные (BINARY или MOTOROLA)";
      return nullptr;
    }
    if (cue.files.empty()) {
      error = "образ диска " + path + " не называет файла данных";
      return nullptr;
    }
    if (const std::string problem = DataFileProblem(cue); !problem.empty()) {
      error = "образ диска " + path + " нельзя воспроизвести: " + problem;
      return nullptr;
    }
    bigEndian = cue.bigEndian;
    pregaps = cue.pregaps;
    indexOffsets = IndexOffsets(cue);
    sheetCopy = SheetCopy::Make(file, cue.files.front(), error);
    if (!sheetCopy) return nullptr;
    handle.reset(cdio_open_cue(sheetCopy->Sheet().c_str()));
  } else if (extension == ".toc") {
    handle.reset(OpenCdrdao(file, tocText, error, indexOffsets));
    if (!handle && !error.empty()) return nullptr;
  } else if (extension == ".nrg") {
    handle.reset(cdio_open_nrg(path.c_str()));
  } else {
    error = "файл " + path + " — не образ диска (.cue, .toc или .nrg)";
    return nullptr;
  }
  if (!handle) {
    error = "образ диска " + path + " не читается";
    if (!LastCdioMessage().empty()) {
      error += ": " + (sheetCopy ? sheetCopy->UserNames(LastCdioMessage()) : LastCdioMessage());
    }
    return nullptr;
  }
  if (extension != ".cue") bigEndian = SoundsBigEndian(handle.get());
  DiscLayout layout;
  std::string reason;
  if (!ReadDiscLayout(handle.get(), layout, reason)) {
    error = "в образе диска " + path + " нет пригодного оглавления: " + reason;
    return nullptr;
  }
  // libcdio reads a sheet's TITLE and PERFORMER as Latin-1; the sheet's own bytes are kept. A
  // TOC's CD-Text was read from the file, its copy for libcdio holds none.
  if (extension == ".cue") {
    layout.text = ReadCueText(file, layout.tracks.size());
  } else if (extension == ".toc") {
    layout.text = std::move(tocText);
    layout.text.trackTitles.resize(layout.tracks.size());
    layout.text.trackPerformers.resize(layout.tracks.size());
  } else {
    layout.text = ReadCdText(handle.get(), layout.tracks.size());
  }
  std::string pregapProblem;
  std::vector<PregapRegion> regions = ApplyPregaps(handle.get(), pregaps, layout, pregapProblem);
  if (!pregapProblem.empty()) {
    error = "образ диска " + path + " нельзя воспроизвести: " + pregapProblem;
    return nullptr;
  }
  // PREGAP silence comes before a track's INDEX 01, so its marks keep their distance from it.
  layout.SetIndexMarks(indexOffsets);
  auto medium = std::make_shared<ImageMedium>(path, std::move(handle), std::move(layout), bigEndian,
                                              std::move(regions), std::move(sheetCopy));
  medium->FindHiddenAudio();
  return medium;
}

ImageSource::ImageSource(std::string path, std::shared_ptr<CdioMedium> medium)
    : path_(std::move(path)), medium_(std::move(medium)) {}

std::shared_ptr<CdioMedium> ImageSource::CurrentMedium(std::string& error) {
  if (doorOpen_) {
    error = "the drive's door is open";
    return nullptr;
  }
  if (!medium_) error = error_;
  return medium_;
}

bool ImageSource::SetDoor(bool open) {
  if (open == doorOpen_) return true;
  doorOpen_ = open;
  // Never eject through libcdio here: on an image handle that frees the image's insides and a
  // later destroy frees them again. Opening the door just lets go of the image.
  medium_.reset();
  error_.clear();
  if (!open) {
    medium_ = OpenImageMedium(path_, error_);
    if (!medium_) diag::Report(diag::Severity::Error, diag::Layer::Drives, error_);
  }
  return true;
}

}  // namespace sorvo::drives
