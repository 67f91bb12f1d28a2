#pragma once
// The controls of the player's main window: display strip with the time and the title, tool
// bar with the transport and the drive box, position slider, status bar, actions, menus and
// popup menus. The window's engine binds its handlers to them.
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

#include "controls/sorvoslider.h"
#include "handover/commandline.h"
#include "ui/clicklabel.h"
#include "ui/statusbar.h"
#include "ui/timelabel.h"
#include "ui/titlelabel.h"

namespace sorvo::ui {

// Other starts of the program find the main window by these names.
inline const QString kMainWindowCaption = QString::fromUtf8(handover::kPlayerWindowCaption);
inline const QString kMainWindowClassName = QString::fromUtf8(handover::kPlayerWindowClass);

struct MainFControls {
  // Actions.
  QAction* Previous = nullptr;
  QAction* Play = nullptr;
  QAction* Stop = nullptr;
  QAction* Pause = nullptr;
  QAction* Next = nullptr;
  QAction* Shuffle = nullptr;
  QAction* RepeatAction = nullptr;
  QAction* RezhOznak = nullptr;
  QAction* Eject = nullptr;
  QAction* ShowPlayList = nullptr;
  QAction* RefreshCD = nullptr;
  QAction* StopAfterEnd = nullptr;
  QAction* SeekToStart = nullptr;
  QAction* Fwd5Sec = nullptr;
  QAction* Rew5Sec = nullptr;
  // Enabled only while the current track has index marks.
  QAction* NextIndex = nullptr;
  QAction* PreviousIndex = nullptr;
  QAction* Help = nullptr;
  QAction* SetPosition = nullptr;

  // Menu items that are not actions of their own.
  QAction* N6 = nullptr;   // "&Извлечь"
  QAction* N21 = nullptr;  // "Вс&тавить"
  QAction* DiscPropMI = nullptr;
  QAction* N8 = nullptr;  // "&Выход"
  QAction* TimeElapsedMI = nullptr;
  QAction* TimeLeftMI = nullptr;
  QAction* AutoScrollMI = nullptr;
  QAction* VolMI = nullptr;
  QAction* N11 = nullptr;  // "&Настройка..."
  QAction* N14 = nullptr;  // "&О программе..."
  QAction* DiscPropPMI = nullptr;
  QAction* AutoScrollPMI = nullptr;
  QAction* TimeElapsedPMI = nullptr;
  QAction* TimeLeftPMI = nullptr;

  QMenu* TitlePopupMenu = nullptr;
  QMenu* TimePopupMenu = nullptr;
  QMenu* SliderPopupMenu = nullptr;

  QFrame* Panel2 = nullptr;
  QFrame* Panel3 = nullptr;
  TimeLabel* Label1 = nullptr;    // the time
  TitleLabel* TitleST = nullptr;  // the title
  QToolBar* PlayerBar = nullptr;
  QComboBox* cbxDrives = nullptr;
  controls::TsorvoSlider* Slider = nullptr;
  StatusBar* StBar = nullptr;
};

// Creates the controls on the window and lays them out. Handlers are bound by the caller.
void BuildMainWindow(QMainWindow& window, MainFControls& controls);

}  // namespace sorvo::ui
