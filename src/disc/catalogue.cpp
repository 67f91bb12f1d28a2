// The disc catalogue file: [Disc] with the identity, UPC, description and play order, and one
// [TrackN] section per track with its title and comment. Nothing ever deletes a file, section or
// key: the saves only write.
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "disc/cditems.h"
#include "platform/profile.h"

namespace sorvo::disc {

namespace {

const QString kDisc = QStringLiteral("Disc");
// Added later than the other keys; older programs ignore it.
const QString kDeemphasis = QStringLiteral("Deemphasis");
const QString kRelease = QStringLiteral("Release");

QString Read(const QString& file, const QString& section, const QString& key,
             const QString& defaultValue) {
  return QString::fromStdString(platform::GetPrivateProfileString(
      section.toStdString(), key.toStdString(), defaultValue.toStdString(), file.toStdString()));
}

using Entries = std::vector<platform::ProfileEntry>;

void Add(Entries& entries, const QString& section, const QString& key, const QString& value) {
  entries.push_back({section.toStdString(), key.toStdString(), value.toStdString()});
}

QString TrackSection(int number) {
  return QStringLiteral("Track") + QString::number(number);
}

// The file a save writes. The first save into the user's folder starts from the older file in a
// folder still read (beside the executable, or shipped with the program), so that an order saved
// alone does not drop the description kept there.
QString FileToWrite(const TCD& cd) {
  const QString file = cd.CatalogueFileName();
  // Beside the program the folder is there already; a missing one is an error of the save.
  if (TCD::CatalogueLocationInUse().fallbackFolders.isEmpty() || QFileInfo(file).isFile()) {
    return file;
  }
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
    throw platform::ProfileError(
        QStringLiteral("Не удалось создать папку каталога для файла %1").arg(file).toStdString());
  }
  // Only a description of this very disc is carried over.
  const QString older = cd.CatalogueReadFileName();
  if (older == file || Read(older, kDisc, QStringLiteral("Ident"), QString()) != cd.Ident) {
    return file;
  }
  QFile source(older);
  QSaveFile target(file);
  if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly) ||
      target.write(source.readAll()) < 0 || !target.commit()) {
    throw platform::ProfileError(
        QStringLiteral("Не удалось записать файл %1").arg(file).toStdString());
  }
  return file;
}

}  // namespace

void TCD::LoadCatalogue() {
  if (!Loaded) return;
  const QString file = CatalogueReadFileName();
  if (!QFileInfo(file).isFile()) {
    ApplyCdText();
    return;
  }
  if (Read(file, kDisc, QStringLiteral("Ident"), QStringLiteral("-1")) != Ident) return;

  FAlbum = Read(file, kDisc, QStringLiteral("Title"), QStringLiteral("Неизвестный альбом"));
  FArtist = Read(file, kDisc, QStringLiteral("Artist"), QStringLiteral("Неизвестный исполнитель"));
  SetYear(Read(file, kDisc, QStringLiteral("Year"), QString()));
  SetComment(Read(file, kDisc, QStringLiteral("Comment"), QString()));
  Deemphasis = Read(file, kDisc, kDeemphasis, QStringLiteral("1")) != QStringLiteral("0");
  Release = Read(file, kDisc, kRelease, QString());

  // A stored order that is no order of this disc is ignored; the natural one stays.
  bool valid = false;
  const std::vector<std::int8_t> stored =
      ParseStoredOrder(Read(file, kDisc, QStringLiteral("Playlist"), QString()), TrackCount, valid);
  if (valid) {
    Order = stored;
    for (std::size_t p = 0; p < Order.size(); ++p) {
      if (Order[p] != static_cast<std::int8_t>(p + 1)) CustomOrder = true;
    }
  }

  for (int n = 1; n <= TrackCount && n <= Tracks.Count(); ++n) {
    TCDTrack& track = Tracks.Items(n - 1);
    track.SetTitle(Read(file, TrackSection(n), QStringLiteral("Title"),
                        QStringLiteral("Дорожка №") + QString::number(n)));
    track.SetComment(
        Read(file, TrackSection(n), QStringLiteral("Comment"), QStringLiteral("Без комментария")));
  }
}

void TCD::SaveCatalogue() {
  if (!Loaded) return;
  const QString file = FileToWrite(*this);
  // The whole description is one replace of the file: a crash never leaves it half new.
  Entries entries;
  Add(entries, kDisc, QStringLiteral("Ident"), Ident);
  Add(entries, kDisc, QStringLiteral("UPC"), QString::number(UPC));
  Add(entries, kDisc, QStringLiteral("Title"), FAlbum);
  Add(entries, kDisc, QStringLiteral("Artist"), FArtist);
  Add(entries, kDisc, QStringLiteral("Year"), FYear);
  Add(entries, kDisc, QStringLiteral("Comment"), FComment);
  // Written once the user has switched it off: a file that never had it stays as it was.
  if (!Deemphasis || !Read(file, kDisc, kDeemphasis, QString()).isEmpty()) {
    Add(entries, kDisc, kDeemphasis, Deemphasis ? QStringLiteral("1") : QStringLiteral("0"));
  }
  // Written once a release is known: a file that never had one stays as it was.
  if (!Release.isEmpty() || !Read(file, kDisc, kRelease, QString()).isEmpty())
    Add(entries, kDisc, kRelease, Release);
  for (int n = 1; n <= TrackCount && n <= Tracks.Count(); ++n) {
    const TCDTrack& track = Tracks.Items(n - 1);
    Add(entries, TrackSection(n), QStringLiteral("Title"), track.Title());
    Add(entries, TrackSection(n), QStringLiteral("Comment"), track.Comment());
  }
  QString playlist;
  for (const std::int8_t entry : Order) playlist += QString::number(entry) + u' ';
  Add(entries, kDisc, QStringLiteral("Playlist"), playlist);
  platform::WritePrivateProfileStrings(entries, file.toStdString());
}

void TCD::SaveOrder() {
  if (!Loaded) return;
  const QString file = FileToWrite(*this);
  QStringList order;
  for (const std::int8_t entry : Order) order << QString::number(entry);
  Entries entries;
  Add(entries, kDisc, QStringLiteral("Ident"), Ident);
  Add(entries, kDisc, QStringLiteral("Playlist"), order.join(u' '));
  platform::WritePrivateProfileStrings(entries, file.toStdString());
}

}  // namespace sorvo::disc
