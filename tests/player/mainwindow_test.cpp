// The main window as a user meets it: keys reaching their actions, the time menus' radio pairs,
// commands disabled without a disc, the playback menu's Stop item, sizes, keyboard focus and
// the volume command.
#include <algorithm>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "transportfixture.h"

namespace sorvo::test {
namespace {

// The fixture starts no player by itself: each test adds its drives and calls Start, or StartOn
// for one with a disc, before it uses these helpers.
class MainWindowTest : public TransportFixture {
 protected:
  // Key events reach the window's shortcuts only while it is the active window, so tests that send
  // keys call this first. A failed wait ends only this helper; the calling test goes on.
  void ShowActive() {
    player->show();
    player->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(player.get()));
  }
  // Gives the button that the bar made for the action, and null for an action that is not on the
  // bar. Callers use the result unchecked, so they pass only actions that have a button.
  QToolButton* ButtonOf(QAction* action) {
    return qobject_cast<QToolButton*>(player->PlayerBar->widgetForAction(action));
  }
  // The item is an action of its own beside player->Stop, so it is searched for by the start of
  // its caption in the third menu of the bar. Moving that menu or rewording the caption makes this
  // return null or look in the wrong place.
  QAction* PlaybackStopItem() {
    const QList<QAction*> menus = player->menuBar()->actions();
    for (QAction* item : menus.at(2)->menu()->actions()) {
      if (item->text().startsWith(QStringLiteral("&Остановить"))) return item;
    }
    return nullptr;
  }
};

// Each key must trigger its action exactly once: none would mean a lost or ambiguous shortcut, two
// a key handled twice.
TEST_F(MainWindowTest, KeysReachTheirActions) {
  StartOn({60000, 60000});
  ShowActive();
  struct Case {
    QKeyCombination key;
    QAction* ui::MainFControls::*action;
  };
  using C = ui::MainFControls;
  // Pointers to members keep the table free of a particular player; the loop binds them to the
  // running one. The order matters, since a disabled action does not trigger and the last two rows
  // take the disc away.
  const Case cases[] = {
      {Qt::Key_Z, &C::Previous},
      {Qt::Key_X, &C::Play},
      {Qt::Key_C, &C::Pause},
      {Qt::Key_V, &C::Stop},
      {Qt::Key_B, &C::Next},
      {Qt::CTRL | Qt::Key_V, &C::StopAfterEnd},
      {Qt::CTRL | Qt::Key_Z, &C::SeekToStart},
      {Qt::CTRL | Qt::Key_E, &C::ShowPlayList},
      {Qt::Key_Right, &C::Fwd5Sec},
      {Qt::Key_Left, &C::Rew5Sec},
      {Qt::Key_F1, &C::Help},
      // Last: these two leave the drive without a disc.
      {Qt::Key_F5, &C::RefreshCD},
      {Qt::CTRL | Qt::Key_J, &C::Eject},
  };
  // The drive box has the focus: the keys still reach the actions.
  EXPECT_EQ(player->cbxDrives, QApplication::focusWidget());
  for (const Case& c : cases) {
    QAction* action = player.get()->*c.action;
    QSignalSpy spy(action, &QAction::triggered);
    QTest::keyClick(player.get(), c.key.key(), c.key.keyboardModifiers());
    EXPECT_EQ(1, spy.count()) << action->text().toStdString();
    // Ctrl+E has opened the playlist window. Running the command again closes it, and the main
    // window is made active again, or the next key would find the wrong window active.
    if (player->PlayListExists()) player->ShowPlayListExecute();
    player->activateWindow();
  }
}

// Each direction is tried once: the main menu's item must move the popup's pair, then the popup's
// item the main menu's pair. ShowTimeLeft has to follow both times, so neither menu can show a
// choice that the display does not use.
TEST_F(MainWindowTest, TheTimeItemsOfTheMenuAndThePopupMoveTogether) {
  StartOn({60000});
  player->TimeLeftMI->trigger();
  EXPECT_TRUE(player->TimeLeftPMI->isChecked());
  EXPECT_FALSE(player->TimeElapsedPMI->isChecked());
  EXPECT_TRUE(player->ShowTimeLeft);
  player->TimeElapsedPMI->trigger();
  EXPECT_TRUE(player->TimeElapsedMI->isChecked());
  EXPECT_FALSE(player->TimeLeftMI->isChecked());
  EXPECT_FALSE(player->ShowTimeLeft);
}

// Covers an empty drive from four sides: the actions, their buttons and menu items, the colour in
// which the time is drawn, and the keys, which must trigger nothing.
TEST_F(MainWindowTest, WithoutADiscTheDiscCommandsAreDisabledWithTheirButtonsItemsAndKeys) {
  AddDrive('D', std::nullopt);
  Start();
  ShowActive();
  // These actions all have a button on the bar, so ButtonOf can be used without a check. Those of
  // the next loop are tested as actions alone.
  for (QAction* action : {player->Play, player->Stop, player->Pause, player->Previous, player->Next,
                          player->Shuffle, player->RepeatAction, player->RezhOznak}) {
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(ButtonOf(action)->isEnabled()) << action->text().toStdString();
  }
  for (QAction* action : {player->StopAfterEnd, player->SeekToStart, player->Fwd5Sec,
                          player->Rew5Sec, player->SetPosition, player->DiscPropMI,
                          player->DiscPropPMI, player->NextIndex, player->PreviousIndex}) {
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  }
  EXPECT_FALSE(PlaybackStopItem()->isEnabled());
  EXPECT_FALSE(player->Slider->isEnabled());
  EXPECT_FALSE(player->Label1->isEnabled());
  {
    // The disabled time is drawn in the style's colour for disabled text, not in its light grey.
    const QColor disabled = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    // Were the two colours equal under the current style, the counts below could not tell one from
    // the other, so the test stops here instead of passing by chance.
    ASSERT_NE(disabled.rgb(), QColor(0xC0, 0xC0, 0xC0).rgb());
    const QImage drawn = player->Label1->grab().toImage();
    int inDisabled = 0;
    int inEnabled = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        const QRgb pixel = drawn.pixel(x, y);
        // Only pixels of exactly the colour count. Smoothed edges of the digits are blends and
        // fall in neither count, which is why one full match is enough for the disabled colour
        // while the light grey must not occur at all.
        inDisabled += pixel == disabled.rgb() ? 1 : 0;
        inEnabled += pixel == QColor(0xC0, 0xC0, 0xC0).rgb() ? 1 : 0;
      }
    }
    EXPECT_GT(inDisabled, 0);
    EXPECT_EQ(0, inEnabled);
  }
  // The spies watch the actions and not the drive: a disabled action ignores its shortcut, so no
  // signal may come even though the window receives the keys.
  QSignalSpy play(player->Play, &QAction::triggered);
  QSignalSpy stop(player->Stop, &QAction::triggered);
  QTest::keyClick(player.get(), Qt::Key_X);
  QTest::keyClick(player.get(), Qt::Key_V);
  EXPECT_EQ(0, play.count());
  EXPECT_EQ(0, stop.count());
  // Commands that need no disc stay available.
  EXPECT_TRUE(player->Eject->isEnabled());
  EXPECT_TRUE(player->ShowPlayList->isEnabled());
}

// The menu item and the Stop action differ in caption, yet triggering the item must trigger the
// action once, so that both run the same command.
TEST_F(MainWindowTest, ThePlaybackMenusStopItemHasItsOwnCaptionAndTheActionsPictureAndKey) {
  StartOn({60000});
  QAction* item = PlaybackStopItem();
  ASSERT_NE(nullptr, item);
  // A menu draws the text after the tab in its shortcut column. It only shows the key; the
  // shortcut itself belongs to the Stop action.
  EXPECT_EQ(QStringLiteral("&Остановить\tV"), item->text());
  EXPECT_FALSE(item->icon().isNull());
  EXPECT_EQ(QStringLiteral("С&топ"), player->Stop->text());
  EXPECT_EQ(QStringLiteral("Стоп"), ButtonOf(player->Stop)->toolTip());
  EXPECT_EQ(QStringLiteral("Пауза"), ButtonOf(player->Pause)->toolTip());
  EXPECT_EQ(QStringLiteral("Показать или скрыть список воспроизведения"),
            ButtonOf(player->ShowPlayList)->toolTip());
  QSignalSpy stop(player->Stop, &QAction::triggered);
  item->trigger();
  EXPECT_EQ(1, stop.count());
}

// A tool button takes its text and tool tip anew from its default action whenever that action
// changes, enabling and checking included. A hint set once on the button would be lost then, so
// the hints are compared after such changes.
TEST_F(MainWindowTest, ToolButtonsKeepTheirOwnHintsThroughDiscChangesAndThePlayList) {
  AddDrive('D', {60000});
  AddDrive('E', std::nullopt);
  Start();
  // Setting the index in code does not emit activated, which a combo box sends only for a choice
  // by the user, so the signal is emitted here by hand.
  const auto switchTo = [this](int index) {
    player->cbxDrives->setCurrentIndex(index);
    emit player->cbxDrives->activated(index);
    ProcessEvents();
  };
  // To the empty drive and back: the commands are disabled and enabled again.
  switchTo(1);
  // Proves that the switch did disable the command; without such a change the hints would be
  // tested against nothing.
  ASSERT_FALSE(player->Pause->isEnabled());
  switchTo(0);
  ASSERT_TRUE(player->Pause->isEnabled());
  player->ShowPlayList->trigger();
  ASSERT_TRUE(player->ShowPlayList->isChecked());
  player->ShowPlayList->trigger();
  struct Case {
    QAction* action;
    const char* hint;
  };
  // The accessible name is checked with the tool tip, as a screen reader reads the former and both
  // must give the same hint.
  for (const Case& c : {Case{player->Pause, "Пауза"}, Case{player->Stop, "Стоп"},
                        Case{player->ShowPlayList, "Показать или скрыть список воспроизведения"},
                        Case{player->Play, "Воспроизвести выбранную композицию"}}) {
    EXPECT_EQ(QString::fromUtf8(c.hint), ButtonOf(c.action)->toolTip());
    EXPECT_EQ(QString::fromUtf8(c.hint), ButtonOf(c.action)->accessibleName());
  }
}

TEST_F(MainWindowTest, SizesOfTheWindowAndItsControls) {
  StartOn({60000});
  ShowActive();
  // The status bar lies outside the central widget, so the two heights are added to get 97. The
  // menu bar is not part of this size.
  EXPECT_EQ(QSize(337, 97), QSize(player->centralWidget()->width(),
                                  player->centralWidget()->height() + player->StBar->height()));
  EXPECT_EQ(QSize(48, 24), player->cbxDrives->size());
  for (QAction* action : {player->Previous, player->Play, player->Eject, player->ShowPlayList}) {
    EXPECT_EQ(24, ButtonOf(action)->height());
  }
  // The whole bar fits the window: the drive box ends inside it.
  EXPECT_LE(player->cbxDrives->mapTo(player.get(), QPoint(48, 0)).x(), 337);
  // Panels stand two pixels apart: 0 + 40 + 2 = 42, 42 + 53 + 2 = 97 and 97 + 53 + 2 = 152. The
  // fourth has no fixed width here, as it takes the rest up to the window's edge, 337 - 152 = 185.
  const int panelLeft[] = {0, 42, 97, 152};
  const int panelWidth[] = {40, 53, 53};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(panelLeft[i], player->StBar->Panel(i)->x()) << i;
    if (i < 3) {
      EXPECT_EQ(panelWidth[i], player->StBar->Panel(i)->width()) << i;
    }
  }
  // QRect::right() is the last pixel inside the rectangle, one less than left plus width, hence
  // the added one.
  EXPECT_EQ(337, player->StBar->Panel(3)->geometry().right() + 1);
  // The widest time fits its panel.
  EXPECT_LE(QFontMetrics(player->Label1->font()).horizontalAdvance(QStringLiteral("-75:00")),
            player->Label1->contentsRect().width());
}

TEST_F(MainWindowTest, ScreenReadersNameEveryButtonTheDriveBoxAndThePosition) {
  StartOn({60000, 60000});
  // An object without an accessible interface gives an empty name, which then fails the check for
  // Cyrillic instead of crashing the test.
  const auto name = [](QObject* object) {
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(object);
    return described != nullptr ? described->text(QAccessible::Name) : QString();
  };
  // One Cyrillic letter is enough. It catches empty names and names left in English without tying
  // the test to the wording.
  const auto russian = [](const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
  };
  int buttons = 0;
  for (QToolButton* button : player->PlayerBar->findChildren<QToolButton*>()) {
    if (button->defaultAction() == nullptr) continue;  // the bar's own overflow arrow
    ++buttons;
    EXPECT_TRUE(russian(name(button)))
        << "a tool button named \"" << name(button).toStdString() << "\" for "
        << button->defaultAction()->text().toStdString();
  }
  // Keeps the loop from passing on an empty or half-built bar, where it would have little or
  // nothing to check.
  EXPECT_GE(buttons, 11);
  EXPECT_EQ(
      QAccessible::queryAccessibleInterface(player->cbxDrives)->text(QAccessible::Description),
      QStringLiteral("Привод"));

  QAccessibleInterface* position = QAccessible::queryAccessibleInterface(player->Slider);
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->role(), QAccessible::Slider);
  EXPECT_TRUE(russian(position->text(QAccessible::Name)));
  // The slider counts whole seconds, so the first track's 60000 ms give a maximum of 60. Its value
  // is told as a time: 42 becomes "0:42", not a bare number.
  EXPECT_EQ(position->valueInterface()->maximumValue().toInt(), 60);
  player->Slider->SetValue(42);
  EXPECT_EQ(position->text(QAccessible::Value), QStringLiteral("0:42"));
}

// With the drive box as the only tab stop, Tab comes back to where it started; the slider in
// particular must not take the focus.
TEST_F(MainWindowTest, TabReachesTheDriveBoxAloneAndF10OpensTheMenuBar) {
  AddDrive('D', std::vector<std::uint32_t>{60000});
  AddDrive('E', std::vector<std::uint32_t>{30000});
  Start();
  ShowActive();
  EXPECT_EQ(player->cbxDrives, QApplication::focusWidget());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(player->cbxDrives, QApplication::focusWidget());
  EXPECT_EQ(Qt::NoFocus, player->Slider->focusPolicy());
  // The arrows switch drives from the keyboard.
  QTest::keyClick(player->cbxDrives, Qt::Key_Down);
  EXPECT_EQ(QStringLiteral("E:"), player->DefaultDrive.left(2));

  QTest::keyClick(player.get(), Qt::Key_F10);
  ASSERT_NE(nullptr, player->menuBar()->activeAction());
  EXPECT_EQ(player->menuBar()->actions().at(0), player->menuBar()->activeAction());
  // The open menu is a popup that holds the keyboard, so Escape goes to it and not to the window.
  // It closes the menu before the fixture takes the player down.
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

// Programs found on a search path of the test's own, on no desktop in particular.
class VolumeTest : public PlayerFixture {
 protected:
  // PATH is cut down to the test's own folder, so mixers installed on the machine cannot change a
  // result. The desktop variable is removed for the same reason, and a test sets the one it needs.
  void SetUp() override {
    PlayerFixture::SetUp();
    savedPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8());
    savedDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("XDG_CURRENT_DESKTOP");
  }
  void TearDown() override {
    qputenv("PATH", savedPath);
    // qgetenv gives a null array for a variable that was not set, as opposed to an empty one, so
    // the environment goes back to exactly what it was for later tests in the process.
    if (savedDesktop.isNull()) {
      qunsetenv("XDG_CURRENT_DESKTOP");
    } else {
      qputenv("XDG_CURRENT_DESKTOP", savedDesktop);
    }
    PlayerFixture::TearDown();
  }
  // Writes an executable shell script into the search folder. The interpreter is named by its full
  // path, and the scripts use only shell builtins, because nothing else can be found on this PATH.
  void AddProgram(const QString& name, const QByteArray& script) {
    QFile file(bin.file(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + script);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  }
  TempDir bin;
  // Holds what a started program writes, kept apart from the folder that is searched for programs.
  TempDir out;
  QByteArray savedPath;
  QByteArray savedDesktop;
};

TEST_F(VolumeTest, WithoutAMixerAMessageNamesWhatWasLookedFor) {
  AddDrive('D', std::nullopt);
  Start();
  player->VolMI->trigger();
  ASSERT_EQ(1u, messages.size());
  for (const char* name : {"pavucontrol", "kmix", "gnome-control-center", "alsamixer"}) {
    EXPECT_TRUE(messages[0].text.contains(QString::fromLatin1(name))) << name;
  }
}

// All the mixers are installed at once, so only the desktop's name decides which one FindMixer
// returns.
TEST_F(VolumeTest, TheRunningDesktopsOwnMixerComesFirst) {
  for (const char* name : {"kcmshell6", "kcmshell5", "kmix", "gnome-control-center",
                           "mate-volume-control", "cinnamon-settings", "xfce4-mixer"}) {
    AddProgram(QString::fromLatin1(name), "exit 0\n");
  }
  struct Case {
    const char* desktop;
    const char* mixer;
    QStringList arguments;
  };
  // The desktop variable may hold several names parted by colons: "ubuntu:GNOME" must be
  // recognised by its second one. With no desktop named, kcmshell6 is taken.
  const std::vector<Case> cases = {
      {"", "kcmshell6", {QStringLiteral("kcm_pulseaudio")}},
      {"KDE", "kcmshell6", {QStringLiteral("kcm_pulseaudio")}},
      {"ubuntu:GNOME", "gnome-control-center", {QStringLiteral("sound")}},
      {"MATE", "mate-volume-control", {}},
      {"X-Cinnamon", "cinnamon-settings", {QStringLiteral("sound")}},
      {"XFCE", "xfce4-mixer", {}},
  };
  for (const Case& c : cases) {
    qputenv("XDG_CURRENT_DESKTOP", c.desktop);
    QStringList lookedFor;
    QStringList arguments;
    EXPECT_EQ(bin.file(QString::fromLatin1(c.mixer)), player::FindMixer(lookedFor, arguments))
        << c.desktop;
    EXPECT_EQ(c.arguments, arguments) << c.desktop;
  }
  // A desktop's current mixer comes before the one it replaced.
  qputenv("XDG_CURRENT_DESKTOP", "KDE");
  // With kcmshell6 gone, kcmshell5 must come next under KDE, although kmix is still installed.
  QFile::remove(bin.file(QStringLiteral("kcmshell6")));
  QStringList lookedFor;
  QStringList arguments;
  EXPECT_EQ(bin.file(QStringLiteral("kcmshell5")), player::FindMixer(lookedFor, arguments));
}

TEST_F(VolumeTest, TheFirstMixerFoundIsStartedWithItsArguments) {
  AddProgram(QStringLiteral("kmix"), "exit 0\n");
  // The script writes the arguments it was given into a file, which is how the test sees both that
  // it was started and with what.
  AddProgram(QStringLiteral("gnome-control-center"),
             "echo \"$@\" > '" + out.file(QStringLiteral("started")).toUtf8() + "'\n");
  AddDrive('D', std::nullopt);
  Start();
  QStringList lookedFor;
  QStringList arguments;
  EXPECT_EQ(bin.file(QStringLiteral("kmix")), player::FindMixer(lookedFor, arguments));

  // While kmix is there it comes first. Removing it makes the menu command fall to
  // gnome-control-center, the one that leaves a trace.
  QFile::remove(bin.file(QStringLiteral("kmix")));
  player->VolMI->trigger();
  EXPECT_TRUE(messages.empty());
  QFile started(out.file(QStringLiteral("started")));
  // The program runs as a process of its own. The shell creates the file empty before echo fills
  // it, so waiting for its existence alone could read too early.
  EXPECT_TRUE(QTest::qWaitFor([&] { return started.exists() && started.size() > 0; }, 5000));
  ASSERT_TRUE(started.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray("sound\n"), started.readAll());
}

}  // namespace
}  // namespace sorvo::test
