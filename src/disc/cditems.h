#pragma once
// The disc in the current drive: what the CD audio device reports of it (identity, UPC, track
// count, lengths and start positions) and the user's description of it (artist, album, year,
// comment, a title and a comment per track, and the play order), kept between runs in the disc
// catalogue: one small INI-style file per disc, named by its identity, in the folder that
// ChooseCatalogueLocation below picks (beside the executable only for a copy run from its own
// folder, otherwise the user's data folder).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace sorvo::disc {

class TCDTracks;

class TCDTrack {
 public:
  explicit TCDTrack(TCDTracks& collection) : collection_(collection) {}
  TCDTrack(const TCDTrack&) = delete;
  TCDTrack& operator=(const TCDTrack&) = delete;

  std::uint8_t TrackNumber() const { return FTrackNumber; }
  // A new number resets the title to the default one and asks the device for the track's start.
  void SetTrackNumber(std::uint8_t value);
  // Playing length in milliseconds, computed on the first read and cached: up to the next
  // track's start, or asked of the device for the last track.
  std::uint32_t Length();
  std::uint32_t StartPos() const { return FStartPos; }
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& value);
  const QString& Comment() const { return FComment; }
  void SetComment(const QString& value);
  std::int32_t DeviceID() const { return FDeviceID; }
  void SetDeviceID(std::int32_t value);
  // Where the track's index marks (INDEX 02, 03, ...) begin, in milliseconds of disc time, in
  // order; empty for a track without marks.
  std::vector<std::uint32_t> IndexStarts;
  // Where the track's pregap begins, before StartPos, when the disc has one that is heard (for
  // the first track, audio hidden before it); 0 for none.
  std::uint32_t PregapStart = 0;
  // Asks the device for the track's index marks; a CD drive may find them a while after the
  // disc was loaded.
  void ReadIndexMarks();

  int Index() const;

 private:
  TCDTracks& collection_;
  std::uint8_t FTrackNumber = 0;
  std::uint32_t FLength = 0;  // 0: not yet known
  std::uint32_t FStartPos = 0;
  QString FTitle;
  QString FComment;
  std::int32_t FDeviceID = 0;
};

class TCDTracks {
 public:
  TCDTrack& Items(int index) { return *items_.at(static_cast<std::size_t>(index)); }
  const TCDTrack& Items(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
  TCDTrack& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  int IndexOf(const TCDTrack& track) const;

 private:
  std::vector<std::unique_ptr<TCDTrack>> items_;
};

// Where the catalogue files are written, and where older ones are still read.
struct CatalogueLocation {
  QString folder;
  // Read in this order when `folder` holds no file of the disc's name.
  QStringList fallbackFolders;
};

class TCD {
 public:
  TCD() = default;
  ~TCD() { Tracks.Clear(); }
  TCD(const TCD&) = delete;
  TCD& operator=(const TCD&) = delete;

  // Reads the disc from an open device and resets the description to the defaults.
  void ReadTOC(std::int32_t deviceId);

  // The catalogue file. Each does nothing until the disc has been read. The saves throw
  // platform::ProfileError, naming the file, when it cannot be written.
  void LoadCatalogue();
  void SaveCatalogue();
  void SaveOrder();

  const QString& Album() const { return FAlbum; }
  void SetAlbum(const QString& value);
  const QString& Artist() const { return FArtist; }
  void SetArtist(const QString& value);
  const QString& Year() const { return FYear; }
  // A year of 5 or more characters is ignored.
  void SetYear(const QString& value);
  const QString& Comment() const { return FComment; }
  void SetComment(const QString& value);

  // The file of this disc in the catalogue folder: the one the saves write.
  QString CatalogueFileName() const;
  // The file the load reads: the one in the catalogue folder or, while the user has none, the
  // older one in the fallback folder (beside a program that was installed read-only).
  QString CatalogueReadFileName() const;

  // Where the catalogue lies; tests point it elsewhere. A folder set alone has no fallback; an
  // empty location goes back to the program's own choice (ChooseCatalogueLocation).
  static void SetCatalogueFolder(const QString& folder);
  static void SetCatalogueLocation(const CatalogueLocation& location);
  static QString CatalogueFolder();
  static CatalogueLocation CatalogueLocationInUse();

  std::int32_t DeviceID = 0;
  bool CustomOrder = false;
  QString Ident;
  std::int32_t UPC = 0;
  std::uint32_t Length = 0;
  std::uint8_t TrackCount = 0;
  TCDTracks Tracks;
  bool Loaded = false;
  // How many tracks the disc marks as mastered with pre-emphasis, and whether they play
  // de-emphasised: on unless the user switched it off for this disc (the catalogue's
  // "Deemphasis", read as on when missing).
  int PreEmphasisTracks = 0;
  bool Deemphasis = true;
  // The MusicBrainz release the description was taken from (the catalogue's "Release"), so that
  // a later lookup offers it first and its cover can be fetched; empty when none is known.
  QString Release;
  // Entry p holds the track played at position p + 1, or -1 for a removed entry; removed entries
  // stand after all tracks.
  std::vector<std::int8_t> Order;

 private:
  // A disc that no catalogue file describes is named by the CD-Text it carries, if any.
  void ApplyCdText();

  QString FAlbum;
  QString FArtist;
  QString FYear;
  QString FComment;
};

// Beside a build-folder or portable program while its folder is writable, so that nothing stored
// there moves; for an installed program, or one whose folder is read-only, the user's data folder
// ($XDG_DATA_HOME/sorvocdplayer/catalogue, by default ~/.local/share/...). The program's folder is
// still read for files the user has not got, and an installed program's shared-files folder too
// (the demo disc's description lies there); an installed program never writes beside itself,
// where its folder is on the PATH.
CatalogueLocation ChooseCatalogueLocation(const QString& programFolder, bool programFolderWritable,
                                          bool installed = false);
// An existing folder that this process may create files in.
bool IsWritableFolder(const QString& folder);

// The file name that an identity text gives in the catalogue folder. Identities the device
// reports (8 hex digits, or "-1") are used as they are; a text that could leave the folder or is
// not a plain file name is replaced by a name derived from its hash.
QString CatalogueFileNameFor(const QString& ident);

// Reads a stored play order for a disc of trackCount tracks over the natural order. Empty when
// the text does not give a valid order (an entry that is neither -1 nor a track of the disc, a
// track twice, a removed entry before a track, a token that is not a number, too many entries).
std::vector<std::int8_t> ParseStoredOrder(const QString& text, std::uint8_t trackCount,
                                          bool& valid);

}  // namespace sorvo::disc
