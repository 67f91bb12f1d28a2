// The reference the player's start and memory are measured against: a window built from the same
// Qt widgets as the player's main window, as a Qt program would plainly build it (menu bar with the
// same menus and items, tool bar with the same pictures, the time and title labels in the same
// fonts, the drive box, a slider, the status bar with its panels), with none of the player's logic,
// no disc and no sound. Its argument is the folder of the pictures (resources/icons). With
// --clock after it, the time and the slider move once a second as they do while a disc plays:
// what the same widgets cost to show a running clock, the floor of the player's window thread.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Item puts this folder in front of each picture name, so main sets it before it builds the first
// action: "play" with the default "." becomes "./play.svg".
QString icons;

// The window owns the action, so callers may drop the returned pointer or put it in a menu and on
// the tool bar at once. Captions are UTF-8, and "&" marks the letter that Alt reaches.
QAction* Item(QMainWindow& window, const char* caption, const char* picture = nullptr,
              const QKeySequence& key = {}, bool checkable = false) {
  auto* action = new QAction(QString::fromUtf8(caption), &window);
  if (picture != nullptr) action->setIcon(QIcon(icons + "/" + picture + ".svg"));
  if (!key.isEmpty()) action->setShortcut(key);
  action->setCheckable(checkable);
  // Adding the action to the window itself ties its shortcut to the whole window, whichever menu
  // or bar shows it.
  window.addAction(action);
  return action;
}

// Sizes are in pixels, not points, so the text height does not follow the screen's DPI setting.
QFont Font(const char* family, int pixels, bool bold = false) {
  QFont font{QString::fromLatin1(family)};
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  icons = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Проигрыватель компакт-дисков"));
  window.setFont(Font("MS Sans Serif", 13));

  QAction* previous = Item(window, "Пред&ыдущая", "previous", Qt::Key_Z);
  QAction* play = Item(window, "&Воспроизвести", "play", Qt::Key_X);
  QAction* stop = Item(window, "&Остановить", "stop", Qt::Key_V);
  QAction* pause = Item(window, "П&ауза", "pause", Qt::Key_C);
  QAction* next = Item(window, "&Следующая", "next", Qt::Key_B);
  QAction* shuffle = Item(window, "&Произвольный порядок", "shuffle", {}, true);
  QAction* repeat = Item(window, "Н&епрерывное воспроизведение", "repeat", {}, true);
  QAction* intro = Item(window, "&Режим ознакомления", "intro", {}, true);
  QAction* eject = Item(window, "&Извлечь/вставить", "eject", QKeySequence(Qt::CTRL | Qt::Key_J));
  QAction* playList =
      Item(window, "Список &воспроизведения", "playlist", QKeySequence(Qt::CTRL | Qt::Key_E), true);
  QAction* volume = Item(window, "&Громкость...", "volume");

  QMenu* disc = window.menuBar()->addMenu(QStringLiteral("&Диск"));
  disc->addActions({Item(window, "&Перечитать", nullptr, Qt::Key_F5), Item(window, "&Извлечь"),
                    Item(window, "Вс&тавить")});
  disc->addSeparator();
  disc->addActions({Item(window, "&Свойства..."), playList});
  disc->addSeparator();
  disc->addAction(Item(window, "&Выход"));
  QMenu* view = window.menuBar()->addMenu(QStringLiteral("&Вид"));
  auto* times = new QActionGroup(&window);
  for (const char* caption : {"Времени &прошло", "Времени &осталось"}) {
    view->addAction(times->addAction(Item(window, caption, nullptr, {}, true)));
  }
  view->addSeparator();
  view->addAction(Item(window, "&Автоматическая прокрутка заголовка", nullptr, {}, true));
  view->addSeparator();
  view->addAction(volume);
  view->addSeparator();
  view->addAction(Item(window, "&Настройка..."));
  QMenu* playing = window.menuBar()->addMenu(QStringLiteral("В&оспроизведение"));
  playing->addActions({previous, play, pause, stop, next});
  playing->addSeparator();
  playing->addActions(
      {Item(window, "Ос&тановить по окончании", nullptr, QKeySequence(Qt::CTRL | Qt::Key_V), true),
       Item(window, "&К первой дорожке", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Z))});
  playing->addSeparator();
  playing->addActions({Item(window, "Вперед на 5 секунд", nullptr, Qt::Key_Right),
                       Item(window, "Назад на 5 секунд", nullptr, Qt::Key_Left),
                       Item(window, "&Установить позицию...")});
  playing->addSeparator();
  playing->addActions({shuffle, repeat, intro});
  QMenu* help = window.menuBar()->addMenu(QStringLiteral("&?"));
  help->addAction(Item(window, "Помощь...", "help", Qt::Key_F1));
  help->addSeparator();
  help->addAction(Item(window, "&О программе..."));

  auto* central = new QWidget(&window);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* strip = new QWidget(central);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  auto* time = new QLabel(QStringLiteral("00:00"), strip);
  time->setFrameStyle(QFrame::Panel | QFrame::Raised);
  time->setFixedWidth(73);
  time->setAlignment(Qt::AlignCenter);
  time->setFont(Font("Times New Roman", 19, true));
  auto* title = new QLabel(QStringLiteral("<отсутствует аудио компакт-диск>"), strip);
  title->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  title->setFont(Font("Courier New", 12));
  row->addWidget(time);
  row->addWidget(title, 1);
  column->addWidget(strip);

  auto* bar = new QToolBar(central);
  bar->setIconSize(QSize(16, 16));
  bar->addActions({previous, play, pause, stop, next});
  bar->addSeparator();
  bar->addActions({shuffle, repeat, intro});
  bar->addSeparator();
  bar->addAction(eject);
  bar->addSeparator();
  bar->addActions({volume, playList});
  bar->addSeparator();
  auto* drives = new QComboBox(bar);
  drives->addItem(QStringLiteral("E:"));
  bar->addWidget(drives);
  column->addWidget(bar);
  auto* slider = new QSlider(Qt::Horizontal, central);
  column->addWidget(slider);
  window.setCentralWidget(central);

  for (const char* text : {"дорожка 1", "00:00", "стоп"}) {
    auto* panel = new QLabel(QString::fromUtf8(text));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    window.statusBar()->addPermanentWidget(panel, 1);
  }
  window.show();
  QTimer clock;
  if (argc > 2 && QByteArray(argv[2]) == "--clock") {
    // A track of four minutes: the thumb moves a pixel every second or so, as the player's does.
    slider->setRange(0, 240);
    clock.setTimerType(Qt::PreciseTimer);
    QObject::connect(&clock, &QTimer::timeout, [time, slider] {
      const int seconds = slider->value() + 1;
      slider->setValue(seconds);
      time->setText(
          QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0')));
    });
    clock.start(1000);
  }
  return application.exec();
}
