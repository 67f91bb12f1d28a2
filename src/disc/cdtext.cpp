// The CD-Text of a disc as the description of a disc the user has not described.
#include <QStringDecoder>
#include <string>

#include "device/cdaudio.h"
#include "disc/cditems.h"
#include "disc/trackperformer.h"
#include "platform/codepage.h"

namespace sorvo::disc {

using drives::MCI_SORVO_INFO_PERFORMER;
using drives::MCI_SORVO_INFO_TITLE;
namespace {

// CD-Text from a drive comes in UTF-8; a CUE sheet is in its author's code page, which for a
// sheet that is no UTF-8 is taken to be the Russian Windows one.
QString Decode(const std::string& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return text.simplified();
  return QString::fromStdString(platform::Cp1251ToUtf8(bytes)).simplified();
}

QString Query(std::int32_t deviceId, std::uint32_t what, std::uint32_t track) {
  std::string text;
  return device::QueryDiscText(deviceId, what, track, text) == 0 ? Decode(text) : QString();
}

}  // namespace

void TCD::ApplyCdText() {
  const QString artist = Query(DeviceID, MCI_SORVO_INFO_PERFORMER, 0);
  if (!artist.isEmpty()) SetArtist(artist);
  if (const QString album = Query(DeviceID, MCI_SORVO_INFO_TITLE, 0); !album.isEmpty())
    SetAlbum(album);
  for (int i = 0; i < Tracks.Count(); ++i) {
    TCDTrack& track = Tracks.Items(i);
    const QString title = Query(DeviceID, MCI_SORVO_INFO_TITLE, track.TrackNumber());
    const QString performer = Query(DeviceID, MCI_SORVO_INFO_PERFORMER, track.TrackNumber());
    if (title.isEmpty() && performer.isEmpty()) continue;
    track.SetTitle(TitleWithPerformer(performer, title.isEmpty() ? track.Title() : title, artist));
  }
}

}  // namespace sorvo::disc
