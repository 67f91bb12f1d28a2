#pragma once
// The program's own pictures: the main window's image lists (normal pictures, hot ones shown
// under the mouse) and the play list window's tool bar pictures. Vector pictures, drawn at the
// size and pixel ratio asked for, so they stay sharp on high-density screens.
#include <QIcon>

namespace sorvo::ui {

// The main window's pictures, in the order of its image lists.
enum class PlayerPictureId {
  Previous,
  Play,
  Pause,
  Stop,
  Next,
  Shuffle,
  Repeat,
  Intro,
  Eject,
  Volume,
  PlayList,
  Help,
};
inline constexpr int kPlayerPictureCount = 12;
// The hot list holds the pictures up to the play list picture.
inline constexpr int kPlayerHotPictureCount = 11;

// The play list window's tool bar pictures.
enum class PlayListPictureId { Up, Down, Delete, Restore, Help };
inline constexpr int kPlayListPictureCount = 5;

// The pictures of the dialogs' bottom buttons.
enum class DialogPictureId { Erase, Help, Ok, Cancel };
inline constexpr int kDialogPictureCount = 4;

// Icons whose normal mode is the normal picture, active mode the hot one (where the picture has
// one) and disabled mode a greyed picture. The pictures are read when first drawn.
QIcon PlayerPicture(PlayerPictureId picture);
QIcon PlayListPicture(PlayListPictureId picture);
QIcon DialogPicture(DialogPictureId picture);

// The program's own icon, the one its desktop entry shows: the icon of every window.
QIcon ProgramPicture();

}  // namespace sorvo::ui
