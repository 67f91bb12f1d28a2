#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/mainf_controls.h"

namespace sorvo::ui {

namespace {

QAction* MakeAction(QMainWindow& window, const char* caption, const char* hint,
                    const QKeySequence& key = {},
                    QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
  auto* action = new QAction(QString::fromUtf8(caption), &window);
  if (hint != nullptr) {
    // A hint is a tool tip only: a status tip would cover the status bar's panels.
    action->setToolTip(QString::fromUtf8(hint));
  }
  if (!key.isEmpty()) {
    action->setShortcut(key);
    // The keys work wherever the focus is in the window, also on the drive box.
    action->setShortcutContext(Qt::WindowShortcut);
  }
  if (icon != QStyle::SP_CustomBase) action->setIcon(window.style()->standardIcon(icon));
  window.addAction(action);
  return action;
}

QAction* MakeItem(QMainWindow& window, const char* caption, const char* hint = nullptr) {
  return MakeAction(window, caption, hint);
}

void AddToolButton(QToolBar* bar, QAction* action, const char* ownHint = nullptr) {
  bar->addAction(action);
  if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
    // Small flat buttons, so that the whole bar with the drive box fits the narrow window.
    button->setFixedSize(22, 22);
    button->setAutoRaise(true);
    if (ownHint != nullptr) button->setToolTip(QString::fromUtf8(ownHint));
  }
}

void AddSeparator(QToolBar* bar) {
  auto* gap = new QWidget(bar);
  gap->setFixedWidth(8);
  bar->addWidget(gap);
}

}  // namespace

void BuildMainWindow(QMainWindow& window, TMainFControls& c) {
  window.setWindowTitle(kMainWindowCaption);
  window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  // Actions, with their captions, hints and keys.
  c.Previous = MakeAction(window, "Пред&ыдущая", "Предыдущая композиция", Qt::Key_Z,
                          QStyle::SP_MediaSkipBackward);
  c.Play = MakeAction(window, "&Воспроизвести", "Воспроизвести выбранную композицию", Qt::Key_X,
                      QStyle::SP_MediaPlay);
  c.Stop = MakeAction(window, "С&топ", "Остановить", Qt::Key_V, QStyle::SP_MediaStop);
  c.Pause =
      MakeAction(window, "П&ауза", "Установить на/снять паузу", Qt::Key_C, QStyle::SP_MediaPause);
  c.Next = MakeAction(window, "&Следующая", "Следующая композиция", Qt::Key_B,
                      QStyle::SP_MediaSkipForward);
  c.Shuffle = MakeAction(window, "&Произвольный порядок", "Произвольный порядок", {},
                         QStyle::SP_BrowserReload);
  c.RepeatAction = MakeAction(window, "Н&епрерывное воспроизведение", "Непрерывное воспроизведение",
                              {}, QStyle::SP_ArrowRight);
  c.RezhOznak = MakeAction(window, "&Режим ознакомления", "Режим ознакомления", {},
                           QStyle::SP_MediaSeekForward);
  c.Eject = MakeAction(window, "&Извлечь/вставить", "Извлечь или вставить диск",
                       QKeySequence(Qt::CTRL | Qt::Key_J), QStyle::SP_DriveCDIcon);
  c.ShowPlayList = MakeAction(window, "Список &воспроизведения", nullptr,
                              QKeySequence(Qt::CTRL | Qt::Key_E), QStyle::SP_FileDialogListView);
  c.RefreshCD = MakeAction(window, "&Перечитать", nullptr, Qt::Key_F5);
  c.StopAfterEnd =
      MakeAction(window, "Ос&тановить по окончании", nullptr, QKeySequence(Qt::CTRL | Qt::Key_V));
  c.SeekToStart =
      MakeAction(window, "&К первой дорожке", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Z));
  c.Fwd5Sec =
      MakeAction(window, "Вперед на 5 секунд", "Перемотать вперед на 5 секунд", Qt::Key_Right);
  c.Rew5Sec = MakeAction(window, "Назад на 5 секунд", "Перемотать назад на 5 секунд", Qt::Key_Left);
  c.Help = MakeAction(window, "Помощь...", "Вызов справочной системы", Qt::Key_F1,
                      QStyle::SP_DialogHelpButton);
  c.SetPosition = MakeAction(window, "&Установить позицию...", nullptr);
  for (QAction* check : {c.Shuffle, c.RepeatAction, c.RezhOznak, c.ShowPlayList, c.StopAfterEnd}) {
    check->setCheckable(true);
  }

  // Menu items of their own.
  c.N6 = MakeItem(window, "&Извлечь", "Открыть дверцу CD-привода");
  c.N21 = MakeItem(window, "Вс&тавить", "Закрыть дверцу CD-привода");
  c.DiscPropMI = MakeItem(window, "&Свойства...");
  c.N8 = MakeItem(window, "&Выход");
  c.TimeElapsedMI = MakeItem(window, "Времени &прошло");
  c.TimeLeftMI = MakeItem(window, "Времени &осталось");
  c.AutoScrollMI = MakeItem(window, "&Автоматическая прокрутка заголовка");
  c.VolMI = MakeAction(window, "&Громкость...", nullptr, {}, QStyle::SP_MediaVolume);
  c.N11 = MakeItem(window, "&Настройка...");
  c.N14 = MakeItem(window, "&О программе...");
  c.DiscPropPMI = MakeItem(window, "&Информация о диске...");
  c.AutoScrollPMI = MakeItem(window, "&Автоматическая прокрутка заголовка");
  c.TimeElapsedPMI = MakeItem(window, "Времени &прошло");
  c.TimeLeftPMI = MakeItem(window, "Времени &осталось");
  for (QAction* check : {c.TimeElapsedMI, c.TimeLeftMI, c.AutoScrollMI, c.AutoScrollPMI,
                         c.TimeElapsedPMI, c.TimeLeftPMI}) {
    check->setCheckable(true);
  }
  // Each pair of time items is a radio group within its menu.
  for (auto [elapsed, left] :
       {std::pair{c.TimeElapsedMI, c.TimeLeftMI}, std::pair{c.TimeElapsedPMI, c.TimeLeftPMI}}) {
    auto* group = new QActionGroup(&window);
    group->setExclusive(true);
    group->addAction(elapsed);
    group->addAction(left);
    elapsed->setChecked(true);
  }

  // Main menu.
  QMenu* disc = window.menuBar()->addMenu(QStringLiteral("&Диск"));
  disc->addActions({c.RefreshCD, c.N6, c.N21});
  disc->addSeparator();
  disc->addActions({c.DiscPropMI, c.ShowPlayList});
  disc->addSeparator();
  disc->addAction(c.N8);
  QMenu* view = window.menuBar()->addMenu(QStringLiteral("&Вид"));
  view->addActions({c.TimeElapsedMI, c.TimeLeftMI});
  view->addSeparator();
  view->addAction(c.AutoScrollMI);
  view->addSeparator();
  view->addAction(c.VolMI);
  view->addSeparator();
  view->addAction(c.N11);
  QMenu* play = window.menuBar()->addMenu(QStringLiteral("В&оспроизведение"));
  play->addActions({c.Previous, c.Play, c.Pause});
  // The playback menu names Stop in full; the action and its button keep "С&топ" and "Стоп".
  auto* stopItem = new QAction(QStringLiteral("&Остановить"), &window);
  QObject::connect(stopItem, &QAction::triggered, c.Stop, &QAction::trigger);
  QObject::connect(c.Stop, &QAction::enabledChanged, stopItem, &QAction::setEnabled);
  play->addAction(stopItem);
  play->addAction(c.Next);
  play->addSeparator();
  play->addActions({c.StopAfterEnd, c.SeekToStart});
  play->addSeparator();
  play->addActions({c.Fwd5Sec, c.Rew5Sec, c.SetPosition});
  play->addSeparator();
  play->addActions({c.Shuffle, c.RepeatAction, c.RezhOznak});
  QMenu* help = window.menuBar()->addMenu(QStringLiteral("&?"));
  help->addAction(c.Help);
  help->addSeparator();
  help->addAction(c.N14);

  // Popup menus.
  c.TitlePopupMenu = new QMenu(&window);
  c.TitlePopupMenu->addActions({c.DiscPropPMI, c.SetPosition, c.AutoScrollPMI});
  c.TimePopupMenu = new QMenu(&window);
  c.TimePopupMenu->addActions({c.TimeElapsedPMI, c.TimeLeftPMI});
  c.SliderPopupMenu = new QMenu(&window);
  c.SliderPopupMenu->addActions({c.Fwd5Sec, c.Rew5Sec});
  c.SliderPopupMenu->addSeparator();
  c.SliderPopupMenu->addAction(c.SetPosition);

  // The client area: display strip, tool bar, slider; the status bar below.
  auto* central = new QWidget(&window);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* strip = new QWidget(central);
  strip->setFixedHeight(28);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  c.Panel3 = new QFrame(strip);
  c.Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
  c.Panel3->setFixedWidth(73);
  c.Label1 = new TClickLabel(QStringLiteral("00:00"), c.Panel3);
  c.Label1->setAlignment(Qt::AlignCenter);
  c.Label1->setAutoFillBackground(true);
  QPalette timePalette = c.Label1->palette();
  timePalette.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
  timePalette.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
  c.Label1->setPalette(timePalette);
  QFont timeFont(QStringLiteral("Times New Roman"));
  timeFont.setPixelSize(19);
  timeFont.setBold(true);
  c.Label1->setFont(timeFont);
  c.Label1->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* timeBox = new QHBoxLayout(c.Panel3);
  timeBox->setContentsMargins(1, 1, 1, 1);
  timeBox->addWidget(c.Label1);

  c.Panel2 = new QFrame(strip);
  c.Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  c.Panel2->setLineWidth(1);
  c.TitleST = new TClickLabel(c.Panel2);
  c.TitleST->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  c.TitleST->setTextFormat(Qt::PlainText);
  c.TitleST->setWordWrap(false);
  // The strip has a fixed width, and so has the title: the title display measures the title
  // against it, also before the window is first laid out.
  c.TitleST->setFixedWidth(337 - 73 - 2 * 1 - 2 * 3);
  QFont titleFont(QStringLiteral("Courier New"));
  titleFont.setStyleHint(QFont::TypeWriter);
  titleFont.setPixelSize(12);
  c.TitleST->setFont(titleFont);
  c.TitleST->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* titleBox = new QHBoxLayout(c.Panel2);
  titleBox->setContentsMargins(3, 3, 3, 3);
  titleBox->addWidget(c.TitleST);
  row->addWidget(c.Panel3);
  row->addWidget(c.Panel2, 1);
  column->addWidget(strip);

  c.PlayerBar = new QToolBar(central);
  c.PlayerBar->setFixedHeight(26);
  c.PlayerBar->setIconSize(QSize(16, 16));
  c.PlayerBar->setMovable(false);
  c.PlayerBar->setFloatable(false);
  c.PlayerBar->setContentsMargins(0, 0, 0, 0);
  c.PlayerBar->layout()->setSpacing(0);
  c.PlayerBar->layout()->setContentsMargins(2, 0, 0, 0);
  AddToolButton(c.PlayerBar, c.Previous);
  AddToolButton(c.PlayerBar, c.Play);
  AddToolButton(c.PlayerBar, c.Pause, "Пауза");
  AddToolButton(c.PlayerBar, c.Stop, "Стоп");
  AddToolButton(c.PlayerBar, c.Next);
  AddSeparator(c.PlayerBar);
  AddToolButton(c.PlayerBar, c.Shuffle);
  AddToolButton(c.PlayerBar, c.RepeatAction);
  AddToolButton(c.PlayerBar, c.RezhOznak);
  AddSeparator(c.PlayerBar);
  AddToolButton(c.PlayerBar, c.Eject);
  AddSeparator(c.PlayerBar);
  AddToolButton(c.PlayerBar, c.VolMI);
  AddToolButton(c.PlayerBar, c.ShowPlayList, "Показать или скрыть список воспроизведения");
  AddSeparator(c.PlayerBar);
  c.cbxDrives = new QComboBox(c.PlayerBar);
  c.cbxDrives->setFixedSize(56, 24);
  c.cbxDrives->setFocusPolicy(Qt::ClickFocus);
  c.PlayerBar->addWidget(c.cbxDrives);
  column->addWidget(c.PlayerBar);

  c.Slider = new controls::TsorvoSlider(central);
  c.Slider->setFixedHeight(24);
  c.Slider->setFocusPolicy(Qt::NoFocus);
  c.Slider->SetOrientation(controls::TSliderOrientation::soHorizontal);
  c.Slider->SetOptions(controls::TSliderOptions(controls::TSliderOption::soSmooth));
  c.Slider->SetNumThumbStates(2);
  c.Slider->SetIncrement(1);
  c.Slider->SetMinValue(0);
  c.Slider->SetMaxValue(100);
  column->addWidget(c.Slider);

  window.setCentralWidget(central);
  c.StBar = new TStatusBar(&window);
  window.setStatusBar(c.StBar);
  central->setFixedSize(337, 28 + 26 + 24);
  window.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace sorvo::ui
