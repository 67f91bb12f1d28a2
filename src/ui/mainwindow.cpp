#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/application.h"
#include "ui/deferredicons.h"
#include "ui/fonts.h"
#include "ui/mainf_controls.h"
#include "ui/normalstate.h"
#include "ui/pictures.h"

namespace sorvo::ui {

namespace {

constexpr int kToolButtonWidth = 23;
constexpr int kToolButtonHeight = 24;
constexpr int kDriveBoxWidth = 48;
constexpr int kClientWidth = 337;
constexpr int kTimePanelWidth = 73;
// The strip of the time and the title, above the tool bar.
constexpr int kStripHeight = 28;
constexpr int kGapWidth = 8;
// What the tool bar's row leaves free of the window's width: its left margin, eleven buttons,
// four gaps and the drive box.
constexpr int kBarSpare =
    kClientWidth - (2 + 11 * kToolButtonWidth + 4 * kGapWidth + kDriveBoxWidth);

// The columns a combo box's label takes when the style draws `text` in a box `width` wide:
// the label alone on a clear image, so that every painted pixel is the text's.
std::pair<int, int> LabelColumns(const QComboBox& box, const QString& text, int width) {
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.editable = false;
  option.currentText = text;
  option.rect = QRect(0, 0, width, kToolButtonHeight);
  QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setFont(box.font());
    box.style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, &box);
  }
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (qAlpha(image.pixel(x, y)) != 0) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

// The drive box's width: its own where the style shows any drive's whole name ("W:\\") in it,
// and as much more as that name needs where it does not (a style with a wide arrow and frame
// would show "D" alone). The style's own size for the box is the most it takes.
int DriveBoxWidth(const QComboBox& box) {
  QString widest;
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    const QString name = QString(QChar(letter)) + QStringLiteral(":\\");
    if (box.fontMetrics().horizontalAdvance(name) > box.fontMetrics().horizontalAdvance(widest)) {
      widest = name;
    }
  }
  QStyleOptionComboBox option;
  option.initFrom(&box);
  const QSize text(box.fontMetrics().horizontalAdvance(widest), box.fontMetrics().height());
  const int styleWidth =
      box.style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, &box).width();
  // Drawn without room to spare, for the columns the whole name takes.
  const std::pair<int, int> whole = LabelColumns(box, widest, 2 * styleWidth + 100);
  int width = kDriveBoxWidth;
  while (width < styleWidth && LabelColumns(box, widest, width) != whole) ++width;
  return width;
}

// The menu bar takes the keyboard at a lone Alt, as on most desktops, whatever the style says.
// Its own arrow for items that do not fit is read when first shown, as the application's are.
class AltKeyMenuStyle : public DeferredIconStyle {
 public:
  using DeferredIconStyle::DeferredIconStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    return DeferredIconStyle::styleHint(hint, option, widget, returnData);
  }
};

QAction* MakeAction(QMainWindow& window, const char* caption, const char* hint,
                    const QKeySequence& key = {}, std::optional<PlayerPictureId> picture = {}) {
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
  if (picture) action->setIcon(PlayerPicture(*picture));
  window.addAction(action);
  return action;
}

QAction* MakeItem(QMainWindow& window, const char* caption, const char* hint = nullptr) {
  return MakeAction(window, caption, hint);
}

// Keeps a tool button's own hint: the button takes its action's hint again at every change of
// the action (enabled, checked...), which would replace "Пауза" by "Установить на/снять паузу".
class OwnHint : public QObject {
 public:
  OwnHint(QToolButton* button, QString hint) : QObject(button), hint_(std::move(hint)) {
    button->setToolTip(hint_);
    button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ToolTipChange) {
      auto* button = static_cast<QToolButton*>(watched);
      // Setting it sends the event once more, then the hint is ours and nothing changes.
      if (button->toolTip() != hint_) button->setToolTip(hint_);
    }
    return false;
  }

 private:
  const QString hint_;
};

void AddToolButton(QToolBar* bar, QAction* action, const char* ownHint = nullptr) {
  bar->addAction(action);
  if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
    // Flat buttons of the bar's full height: the bar and the drive box fit the narrow window.
    button->setFixedSize(kToolButtonWidth, kToolButtonHeight);
    button->setAutoRaise(true);
    if (ownHint != nullptr) new OwnHint(button, QString::fromUtf8(ownHint));
    // A screen reader names the button as its hint does, not by the menu caption's text.
    button->setAccessibleName(button->toolTip());
  }
}

void AddSeparator(QToolBar* bar) {
  auto* gap = new QWidget(bar);
  gap->setFixedWidth(kGapWidth);
  bar->addWidget(gap);
}

}  // namespace

void BuildMainWindow(QMainWindow& window, MainFControls& c) {
  window.setWindowTitle(kMainWindowCaption);
  // The main window stands for the program in the task bar.
  platform::ShowApplicationTitleIn(window);
  window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  window.setFont(NamedFont(QStringLiteral("MS Sans Serif"), 13));

  // Actions, with their captions, hints and keys.
  c.Previous = MakeAction(window, "Пред&ыдущая", "Предыдущая композиция", Qt::Key_Z,
                          PlayerPictureId::Previous);
  c.Play = MakeAction(window, "&Воспроизвести", "Воспроизвести выбранную композицию", Qt::Key_X,
                      PlayerPictureId::Play);
  c.Stop = MakeAction(window, "С&топ", "Остановить", Qt::Key_V, PlayerPictureId::Stop);
  c.Pause =
      MakeAction(window, "П&ауза", "Установить на/снять паузу", Qt::Key_C, PlayerPictureId::Pause);
  c.Next =
      MakeAction(window, "&Следующая", "Следующая композиция", Qt::Key_B, PlayerPictureId::Next);
  c.Shuffle = MakeAction(window, "&Произвольный порядок", "Произвольный порядок", {},
                         PlayerPictureId::Shuffle);
  c.RepeatAction = MakeAction(window, "Н&епрерывное воспроизведение", "Непрерывное воспроизведение",
                              {}, PlayerPictureId::Repeat);
  c.RezhOznak =
      MakeAction(window, "&Режим ознакомления", "Режим ознакомления", {}, PlayerPictureId::Intro);
  c.Eject = MakeAction(window, "&Извлечь/вставить", "Извлечь или вставить диск",
                       QKeySequence(Qt::CTRL | Qt::Key_J), PlayerPictureId::Eject);
  c.ShowPlayList = MakeAction(window, "Список &воспроизведения", nullptr,
                              QKeySequence(Qt::CTRL | Qt::Key_E), PlayerPictureId::PlayList);
  c.RefreshCD = MakeAction(window, "&Перечитать", nullptr, Qt::Key_F5);
  c.StopAfterEnd =
      MakeAction(window, "Ос&тановить по окончании", nullptr, QKeySequence(Qt::CTRL | Qt::Key_V));
  c.SeekToStart =
      MakeAction(window, "&К первой дорожке", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Z));
  c.Fwd5Sec =
      MakeAction(window, "Вперед на 5 секунд", "Перемотать вперед на 5 секунд", Qt::Key_Right);
  c.Rew5Sec = MakeAction(window, "Назад на 5 секунд", "Перемотать назад на 5 секунд", Qt::Key_Left);
  c.NextIndex = MakeAction(window, "Следующий индекс", "Перейти к следующему индексу композиции",
                           QKeySequence(Qt::CTRL | Qt::Key_Right));
  c.PreviousIndex =
      MakeAction(window, "Предыдущий индекс", "Перейти к предыдущему индексу композиции",
                 QKeySequence(Qt::CTRL | Qt::Key_Left));
  for (QAction* index : {c.NextIndex, c.PreviousIndex}) index->setEnabled(false);
  c.Help = MakeAction(window, "Помощь...", "Вызов справочной системы", Qt::Key_F1,
                      PlayerPictureId::Help);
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
  c.VolMI = MakeAction(window, "&Громкость...", nullptr, {}, PlayerPictureId::Volume);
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
  auto* menuBar = new QMenuBar(&window);
  auto* menuStyle = new AltKeyMenuStyle();
  menuStyle->setParent(menuBar);
  menuBar->setStyle(menuStyle);
  window.setMenuBar(menuBar);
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
  // The item shows the action's picture and key; the key itself stays the action's alone.
  auto* stopItem = new QAction(
      QStringLiteral("&Остановить\t") + c.Stop->shortcut().toString(QKeySequence::NativeText),
      &window);
  stopItem->setIcon(c.Stop->icon());
  QObject::connect(stopItem, &QAction::triggered, c.Stop, &QAction::trigger);
  QObject::connect(c.Stop, &QAction::enabledChanged, stopItem, &QAction::setEnabled);
  play->addAction(stopItem);
  play->addAction(c.Next);
  play->addSeparator();
  play->addActions({c.StopAfterEnd, c.SeekToStart});
  play->addSeparator();
  play->addActions({c.Fwd5Sec, c.Rew5Sec, c.SetPosition});
  play->addSeparator();
  play->addActions({c.NextIndex, c.PreviousIndex});
  play->addSeparator();
  play->addActions({c.Shuffle, c.RepeatAction, c.RezhOznak});
  QMenu* help = window.menuBar()->addMenu(QStringLiteral("&?"));
  help->addAction(c.Help);
  help->addSeparator();
  help->addAction(c.N14);
  // F10 opens the menu bar at its first menu, as on other desktops.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), &window);
  QObject::connect(menuKey, &QShortcut::activated, menuBar,
                   [menuBar, disc] { menuBar->setActiveAction(disc->menuAction()); });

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
  strip->setFixedHeight(kStripHeight);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  c.Panel3 = new QFrame(strip);
  c.Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
  c.Panel3->setFixedWidth(kTimePanelWidth);
  c.Label1 = new TimeLabel(QStringLiteral("00:00"), c.Panel3);
  c.Label1->setAlignment(Qt::AlignCenter);
  c.Label1->setAutoFillBackground(true);
  QPalette timePalette = c.Label1->palette();
  timePalette.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
  // The light digits only while the label is enabled: disabled, it takes the desktop style's
  // colour for disabled text, as any other disabled label does.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    timePalette.setColor(group, QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
  }
  c.Label1->setPalette(timePalette);
  // The widest time shown must fit the panel, also where a stand-in font is wider.
  QFont timeFont = NamedFont(QStringLiteral("Times New Roman"), 19, true);
  timeFont.setPixelSize(FittingPixelSize(timeFont, QStringLiteral("-75:00"), 73 - 2 * 2 - 4, 19));
  c.Label1->setFont(timeFont);
  c.Label1->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* timeBox = new QHBoxLayout(c.Panel3);
  timeBox->setContentsMargins(1, 1, 1, 1);
  timeBox->addWidget(c.Label1);
  // The time changes every second while playing. With the size the panel gives it fixed, a new
  // text repaints the label alone instead of laying out the whole window again.
  const int timeInset = 2 * (c.Panel3->frameWidth() + 1);
  c.Label1->setFixedSize(kTimePanelWidth - timeInset, kStripHeight - timeInset);

  c.Panel2 = new QFrame(strip);
  c.Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  c.Panel2->setLineWidth(1);
  c.TitleST = new TitleLabel(c.Panel2);
  c.TitleST->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  c.TitleST->setTextFormat(Qt::PlainText);
  c.TitleST->setWordWrap(false);
  c.TitleST->setFont(NamedFont(QStringLiteral("Courier New"), 12));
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
  const int driveBoxWidth = DriveBoxWidth(*c.cbxDrives);
  c.cbxDrives->setFixedSize(driveBoxWidth, kToolButtonHeight);
  // A wider drive box than the bar has room for widens the window by what is missing.
  const int clientWidth = kClientWidth + std::max(0, driveBoxWidth - kDriveBoxWidth - kBarSpare);
  // The strip has a fixed size, and so has the title: the title display measures the title
  // against it, also before the window is first laid out, and a new text (three times a second
  // while a long title scrolls) repaints the label alone instead of laying out the window again.
  c.TitleST->setFixedSize(clientWidth - kTimePanelWidth - 2 * 1 - 2 * 3,
                          kStripHeight - 2 * c.Panel2->frameWidth() - 2 * 3);
  // The drive box is the window's only stop of the Tab key: a keyboard user switches drives
  // with the arrows or Alt+Down there. The command keys still reach their actions.
  c.cbxDrives->setFocusPolicy(Qt::StrongFocus);
  // On this system a screen reader names a drop-down list by its current item (the drive) and
  // says what the list is for from its description.
  c.cbxDrives->setAccessibleDescription(QStringLiteral("Привод"));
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
  // Seconds into the track, said as the time label shows them.
  c.Slider->setAccessibleName(QStringLiteral("Позиция в дорожке"));
  c.Slider->ValueText = [](int seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
  };
  column->addWidget(c.Slider);

  window.setCentralWidget(central);
  c.StBar = new StatusBar(&window);
  window.setStatusBar(c.StBar);
  central->setFixedSize(clientWidth, 28 + 26 + 24);
  window.layout()->setSizeConstraint(QLayout::SetFixedSize);
  KeepInNormalState(window);
  // The final size at once: the play list window's first place is reckoned from it.
  window.adjustSize();
}

}  // namespace sorvo::ui
