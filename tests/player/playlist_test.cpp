// The play list window: rows and numbering, the length label, making a row current, the edits
// of the disc's order with the catalogue file after each, and the window's life and bounds.
#include <QAccessible>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "disc/timetext.h"
#include "transportfixture.h"

namespace sorvo::test {
namespace {

class PlayListTest : public TransportFixture {
 protected:
  ui::TPlayListF& Open(const std::vector<std::uint32_t>& lengths) {
    StartOn(lengths);
    player->ShowPlayList->trigger();
    EXPECT_TRUE(player->PlayListExists());
    return *player->PlayListF;
  }
  ui::TPlayListF& Window() { return *player->PlayListF; }

  // The rows as drawn, without the length part.
  std::vector<QString> Titles() {
    std::vector<QString> titles;
    for (int r = 0; r < Window().RowCount(); ++r) {
      titles.push_back(Window().RowLeftText(r));
    }
    return titles;
  }
  void Select(std::initializer_list<int> rows) {
    Window().PlayListLB->clearSelection();
    for (const int r : rows) {
      Window().PlayListLB->setCurrentRow(r, QItemSelectionModel::Select);
    }
  }
  QString Label() { return Window().LenST->text(); }
  std::string StoredOrder() {
    const std::string bytes = FileBytes(catalogue.file(player->CD->Ident));
    const auto at = bytes.find("Playlist=");
    if (at == std::string::npos) return "<none>";
    return bytes.substr(at + 9, bytes.find('\r', at) - at - 9);
  }
  std::vector<std::int8_t> Order() const { return player->CD->Order; }
};

TEST_F(PlayListTest, RowsAreNumberedByPositionWithTheirLengthsAndTheTotalOfListedEntries) {
  std::vector<std::uint32_t> lengths(11, 20000);
  lengths[9] = 245000;
  Open(lengths);
  ASSERT_EQ(11, Window().RowCount());
  const auto row = [this](int r) { return Window().RowLeftText(r); };
  EXPECT_TRUE(row(0).startsWith(QStringLiteral("01. "))) << row(0).toStdString();
  EXPECT_TRUE(row(8).startsWith(QStringLiteral("09. ")));
  EXPECT_TRUE(row(9).startsWith(QStringLiteral("10. ")));
  EXPECT_TRUE(row(10).startsWith(QStringLiteral("11. ")));
  EXPECT_EQ(QStringLiteral("4:05"), Window().RowLength(9));
  EXPECT_EQ(QStringLiteral("0:00/7:25"), Label());

  // Numbers are positions of the order, not track numbers; removed entries are not listed.
  SetOrder({3, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
  player->RefreshPlayList();
  ASSERT_EQ(2, Window().RowCount());
  EXPECT_EQ(QStringLiteral("01. ") + player->FormatTitle(3), Titles()[0]);
  EXPECT_EQ(QStringLiteral("02. ") + player->FormatTitle(1), Titles()[1]);
  EXPECT_EQ(QStringLiteral("0:40"), Window().ListLengthText);

  // A bar in a title is part of the title.
  player->CD->Tracks.Items(0).SetTitle(QStringLiteral("Вход | Выход"));
  player->RefreshPlayList();
  EXPECT_EQ(QStringLiteral("02. ") + player->FormatTitle(1), Titles()[1]);
  EXPECT_TRUE(Titles()[1].endsWith(QStringLiteral("Вход | Выход"))) << Titles()[1].toStdString();
  EXPECT_EQ(QStringLiteral("0:20"), Window().RowLength(1));
}

TEST_F(PlayListTest, TheLabelShowsTheSelectedLengthAgainstTheTotal) {
  Open({61000, 45000, 30000, 20000});
  EXPECT_EQ(QStringLiteral("0:00/2:36"), Label());
  EXPECT_FALSE(Window().Del->isEnabled());
  Select({1});
  EXPECT_EQ(QStringLiteral("0:45/2:36"), Label());
  EXPECT_TRUE(Window().Up->isEnabled());
  EXPECT_TRUE(Window().Down->isEnabled());
  EXPECT_TRUE(Window().Del->isEnabled());
  Select({0, 1, 3});
  EXPECT_EQ(QStringLiteral("2:06/2:36"), Label());
  EXPECT_FALSE(Window().Up->isEnabled());
  EXPECT_FALSE(Window().Down->isEnabled());
  EXPECT_TRUE(Window().Del->isEnabled());
  // A refill from outside clears the selection; the edit actions follow it.
  player->RefreshPlayList();
  EXPECT_TRUE(Window().SelectedRows().empty());
  EXPECT_FALSE(Window().Del->isEnabled());
  EXPECT_EQ(QStringLiteral("0:00/2:36"), Label());
}

TEST_F(PlayListTest, MovesSwapNeighboursKeepTheRowSelectedAndDoNothingAtTheEnds) {
  Open({20000, 20000, 20000});
  EXPECT_FALSE(QFile::exists(catalogue.file(player->CD->Ident)));
  Select({0});
  EXPECT_FALSE(Window().Up->isEnabled());
  player->UpBtnClick();
  Select({2});
  EXPECT_FALSE(Window().Down->isEnabled());
  player->DownBtnClick();
  EXPECT_EQ((std::vector<std::int8_t>{1, 2, 3}), Order());
  EXPECT_FALSE(QFile::exists(catalogue.file(player->CD->Ident)));

  // The current entry (position 1) moves down with its track; a disc never described gets a
  // catalogue file with the new order.
  Select({0});
  player->DownBtnClick();
  EXPECT_EQ((std::vector<std::int8_t>{2, 1, 3}), Order());
  EXPECT_EQ(2, player->CurrentIndex);
  EXPECT_EQ(1, CurrentTrack());
  EXPECT_EQ((std::vector<int>{1}), Window().SelectedRows());
  EXPECT_EQ(1, Window().CurrentRow());
  EXPECT_EQ("2 1 3", StoredOrder());
  EXPECT_TRUE(Window().Restore->isEnabled());

  player->UpBtnClick();
  EXPECT_EQ((std::vector<std::int8_t>{1, 2, 3}), Order());
  EXPECT_EQ(1, player->CurrentIndex);
  EXPECT_EQ((std::vector<int>{0}), Window().SelectedRows());
  EXPECT_EQ("1 2 3", StoredOrder());
}

// What the status tells of the steps follows the order's edits: the track after the current
// one removed, the current one is the last, and Next is offered no more; restored, it is again.
TEST_F(PlayListTest, TheStepsOfferedFollowTheEditsOfTheOrder) {
  Open({20000, 21000, 22000});
  player->GoToPosition(2);
  ASSERT_TRUE(player->Status->Can().canGoNext);
  Select({2});
  player->DelBtnClick();
  EXPECT_EQ(2, player->CurrentIndex);
  EXPECT_FALSE(player->Status->Can().canGoNext);
  EXPECT_TRUE(player->Status->Can().canGoPrevious);
  player->RetBtnClick();
  EXPECT_TRUE(player->Status->Can().canGoNext);

  // Every row removed: nothing to play, as the Play key says.
  Select({0, 1, 2});
  player->DelBtnClick();
  EXPECT_FALSE(player->Play->isEnabled());
  EXPECT_FALSE(player->Status->Can().canPlay);
  EXPECT_FALSE(player->Status->Can().canGoNext);
}

TEST_F(PlayListTest, RemovingAndRestoringRows) {
  Open({20000, 21000, 22000, 23000, 24000});
  // Two rows that are not neighbours: both go, and the row now at the lower index is selected.
  Select({1, 3});
  player->DelBtnClick();
  EXPECT_EQ((std::vector<std::int8_t>{1, 3, 5, -1, -1}), Order());
  EXPECT_EQ((std::vector<int>{1}), Window().SelectedRows());
  EXPECT_EQ(1, Window().CurrentRow());
  EXPECT_EQ(QStringLiteral("0:22/1:06"), Label());
  EXPECT_EQ("1 3 5 -1 -1", StoredOrder());

  // The last rows: the new last row takes their place.
  Select({1, 2});
  player->DelBtnClick();
  EXPECT_EQ((std::vector<std::int8_t>{1, -1, -1, -1, -1}), Order());
  EXPECT_EQ((std::vector<int>{0}), Window().SelectedRows());

  // Every row: an empty list without a current row.
  Select({0});
  player->DelBtnClick();
  EXPECT_EQ(0, Window().RowCount());
  EXPECT_EQ(-1, Window().CurrentRow());
  EXPECT_EQ(QStringLiteral("0:00/0:00"), Label());
  EXPECT_EQ("-1 -1 -1 -1 -1", StoredOrder());
  EXPECT_TRUE(Window().Restore->isEnabled());

  player->RetBtnClick();
  EXPECT_EQ((std::vector<std::int8_t>{1, 2, 3, 4, 5}), Order());
  EXPECT_FALSE(player->CD->CustomOrder);
  EXPECT_EQ(5, Window().RowCount());
  EXPECT_TRUE(Window().SelectedRows().empty());
  EXPECT_FALSE(Window().Restore->isEnabled());
  EXPECT_EQ("1 2 3 4 5", StoredOrder());
}

TEST_F(PlayListTest, AFailedCatalogueWriteIsShownOnceAndTheEditStays) {
  Open({20000, 20000, 20000});
  // A catalogue folder that cannot exist: its parent is a file.
  QFile blocker(catalogue.file(QStringLiteral("blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  disc::TCD::SetCatalogueFolder(catalogue.file(QStringLiteral("blocker/sub")));
  Select({0});
  Window().Down->trigger();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(platform::MessageKind::Error, messages[0].kind);
  EXPECT_EQ((std::vector<std::int8_t>{2, 1, 3}), Order());
  EXPECT_EQ((std::vector<int>{1}), Window().SelectedRows());
  EXPECT_TRUE(Window().Up->isEnabled());
}

TEST_F(PlayListTest, MakingARowCurrentGoesToItsPositionInTheActiveOrder) {
  Open({20000, 20000, 20000, 20000});
  Select({2});
  player->PlayListLBDblClick();
  EXPECT_EQ(3, player->CurrentIndex);
  EXPECT_EQ(2, player->PlayListCurrentRow());

  player->RandomSeed = [] { return 7u; };
  player->ShuffleExecute();
  ASSERT_TRUE(player->ShuffleOn);
  player->RefreshPlayList();
  Select({3});
  player->PlayListLBDblClick();
  EXPECT_EQ(4, CurrentTrack());
  // The current-track font marks the playing track's row wherever it stands in the disc order.
  EXPECT_EQ(3, Window().Look().currentRow);
  Select({0});
  player->DownBtnClick();
  EXPECT_EQ(3, Window().Look().currentRow);
  EXPECT_EQ(4, CurrentTrack());
  SetOrder({4, 1, 2, 3});
  EXPECT_EQ(0, Window().Look().currentRow);
}

TEST_F(PlayListTest, TheKeysReachTheEdits) {
  Open({20000, 20000, 20000});
  Window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  Select({0});
  QTest::keyClick(Window().PlayListLB, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ((std::vector<std::int8_t>{2, 1, 3}), Order());
  QTest::keyClick(Window().PlayListLB, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ((std::vector<std::int8_t>{1, 2, 3}), Order());
  QTest::keyClick(Window().PlayListLB, Qt::Key_Delete);
  EXPECT_EQ((std::vector<std::int8_t>{2, 3, -1}), Order());
  QTest::keyClick(Window().PlayListLB, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ((std::vector<std::int8_t>{1, 2, 3}), Order());
  Select({2});
  QTest::keyRelease(Window().PlayListLB, Qt::Key_Return);
  EXPECT_EQ(3, player->CurrentIndex);
}

TEST_F(PlayListTest, EditsThatChangeTheCurrentTrackShowItAtOnce) {
  Open({20000, 21000, 22000, 23000});
  player->GoToPosition(2);
  ASSERT_EQ(2, CurrentTrack());

  // A row moved above the current one: the current track stays current, one place lower.
  Select({0});
  player->DownBtnClick();
  EXPECT_EQ((std::vector<std::int8_t>{2, 1, 3, 4}), Order());
  EXPECT_EQ(2, CurrentTrack());
  EXPECT_EQ(0, Window().Look().currentRow);

  // The current track removed: the one now at its place is current and shown at once, and Play
  // plays it rather than the removed one.
  Select({0});
  player->DelBtnClick();
  EXPECT_EQ((std::vector<std::int8_t>{1, 3, 4, -1}), Order());
  EXPECT_EQ(1, CurrentTrack());
  EXPECT_EQ(QStringLiteral("1/4"), player->StatusText(player::kTrackPanel));
  EXPECT_TRUE(player->TitleST->text().contains(player->FormatTitle(1)))
      << player->TitleST->text().toStdString();
  player->PlayExecute();
  Tick();
  Tick();
  EXPECT_EQ(1, CurrentTrack());
  EXPECT_EQ(QStringLiteral("воспр."), player->StatusText(player::kStatePanel));

  // Removed while it plays: the next one plays in its place.
  Select({0});
  player->DelBtnClick();
  EXPECT_EQ(3, CurrentTrack());
  Tick();
  EXPECT_EQ(3, CurrentTrack());
  EXPECT_EQ(QStringLiteral("воспр."), player->StatusText(player::kStatePanel));

  // Every row removed: nothing plays, Play is disabled and the disc alone is shown.
  Select({0, 1});
  player->DelBtnClick();
  EXPECT_EQ(0, Window().RowCount());
  EXPECT_FALSE(player->Play->isEnabled());
  EXPECT_FALSE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("0/4"), player->StatusText(player::kTrackPanel));
  EXPECT_FALSE(player->TitleST->text().contains(player->FormatTitle(3)));

  // Restored: the first track is current and shown, and Play works again.
  player->RetBtnClick();
  EXPECT_TRUE(player->Play->isEnabled());
  EXPECT_EQ(QStringLiteral("1/4"), player->StatusText(player::kTrackPanel));
}

TEST_F(PlayListTest, UnderShuffleRemovedTracksArePlayedByNoOrderUntilRestored) {
  Open({20000, 20000, 20000, 20000, 20000, 20000});
  player->RandomSeed = [] { return 11u; };
  player->ShuffleExecute();
  ASSERT_TRUE(player->ShuffleOn);
  player->RefreshPlayList();
  // Rows 2 and 5 of the disc's order: tracks 2 and 5.
  Select({1, 4});
  player->DelBtnClick();
  ASSERT_EQ((std::vector<std::int8_t>{1, 3, 4, 6, -1, -1}), Order());
  player->RepeatOn = true;
  std::vector<int> played;
  for (int step = 0; step < 12; ++step) {
    played.push_back(CurrentTrack());
    player->NextExecute();
  }
  for (const int track : played) {
    EXPECT_NE(2, track);
    EXPECT_NE(5, track);
  }
  // Every listed track comes up.
  for (const int track : {1, 3, 4, 6}) {
    EXPECT_NE(played.end(), std::find(played.begin(), played.end(), track)) << track;
  }

  player->RetBtnClick();
  std::vector<int> restored;
  for (int step = 0; step < 12; ++step) {
    restored.push_back(CurrentTrack());
    player->NextExecute();
  }
  for (const int track : {2, 5}) {
    EXPECT_NE(restored.end(), std::find(restored.begin(), restored.end(), track)) << track;
  }
}

TEST_F(PlayListTest, TheMainWindowsKeysWorkWhileTheListHasTheFocus) {
  Open({20000, 20000, 20000});
  player->show();
  Window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  Window().PlayListLB->setFocus();
  Select({1});
  struct Case {
    QKeyCombination key;
    QAction* ui::MainFControls::*action;
  };
  using C = ui::MainFControls;
  const Case cases[] = {
      {Qt::Key_X, &C::Play},
      {Qt::Key_C, &C::Pause},
      {Qt::Key_V, &C::Stop},
      {Qt::Key_B, &C::Next},
      {Qt::Key_Z, &C::Previous},
      {Qt::Key_Right, &C::Fwd5Sec},
      {Qt::Key_Left, &C::Rew5Sec},
      {Qt::CTRL | Qt::Key_Z, &C::SeekToStart},
      {Qt::CTRL | Qt::Key_V, &C::StopAfterEnd},
  };
  for (const Case& c : cases) {
    QAction* action = player.get()->*c.action;
    QSignalSpy spy(action, &QAction::triggered);
    QTest::keyClick(Window().PlayListLB, c.key.key(), c.key.keyboardModifiers());
    EXPECT_EQ(1, spy.count()) << action->text().toStdString();
  }
  // The window's own keys still edit the order.
  Select({1});
  QTest::keyClick(Window().PlayListLB, Qt::Key_Delete);
  EXPECT_EQ((std::vector<std::int8_t>{1, 3, -1}), Order());
  // Ctrl+E closes the window from inside it.
  QTest::keyClick(Window().PlayListLB, Qt::Key_E, Qt::ControlModifier);
  EXPECT_FALSE(player->PlayListExists());
  EXPECT_FALSE(player->ShowPlayList->isChecked());
}

TEST_F(PlayListTest, TheWindowExistsExactlyWhileItsActionIsCheckedAndKeepsItsBounds) {
  Open({20000, 20000});
  EXPECT_TRUE(player->ShowPlayList->isChecked());
  Window().move(120, 140);
  Window().resize(300, 250);
  player->ShowPlayList->trigger();
  EXPECT_FALSE(player->PlayListExists());
  EXPECT_FALSE(player->ShowPlayList->isChecked());
  EXPECT_EQ(120, player->PlaylistLeft);
  EXPECT_EQ(140, player->PlaylistTop);
  EXPECT_EQ(300, player->PlaylistWidth);
  EXPECT_EQ(250, player->PlaylistHeight);

  // Shown again: a new window, at the kept bounds, with its edit actions disabled.
  player->ShowPlayList->trigger();
  ASSERT_TRUE(player->PlayListExists());
  EXPECT_EQ(QRect(120, 140, 300, 250), QRect(Window().pos(), Window().size()));
  EXPECT_FALSE(Window().Up->isEnabled());

  // Its own close button unchecks the action too.
  Window().Button2->click();
  EXPECT_FALSE(player->PlayListExists());
  EXPECT_FALSE(player->ShowPlayList->isChecked());
  ProcessEvents();

  // A restart opens it where it stood when the program closed.
  player->ShowPlayList->trigger();
  Window().move(200, 210);
  Window().resize(280, 240);
  player->ShowPlayList->trigger();
  player->ShowPlayList->trigger();
  player->close();
  player.reset();
  Start();
  ASSERT_TRUE(player->PlayListExists());
  EXPECT_TRUE(player->ShowPlayList->isChecked());
  EXPECT_EQ(QRect(200, 210, 280, 240), QRect(Window().pos(), Window().size()));
  EXPECT_EQ(2, Window().RowCount());
}

TEST_F(PlayListTest, WithoutADiscTheListIsEmpty) {
  AddDrive('D', std::nullopt);
  Start();
  player->ShowPlayList->trigger();
  ASSERT_TRUE(player->PlayListExists());
  EXPECT_EQ(0, Window().RowCount());
  EXPECT_EQ(QStringLiteral("0:00/00:00"), Label());
  EXPECT_FALSE(Window().Restore->isEnabled());
  player->RetBtnClick();
  player->DelBtnClick();
  player->PlayListLBDblClick();
  EXPECT_TRUE(messages.empty());
}

TEST_F(PlayListTest, AScreenReaderMeetsAFrameWithNamedButtons) {
  ui::TPlayListF& window = Open({60000, 60000});
  QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&window);
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(QAccessible::Window, frame->role());
  EXPECT_EQ(window.windowTitle(), frame->text(QAccessible::Name));
  EXPECT_GT(frame->childCount(), 0) << "its controls are reached through it";
  for (QToolButton* button :
       {window.UpBtn, window.DownBtn, window.DelBtn, window.RetBtn, window.HelpTB}) {
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(nullptr, described);
    EXPECT_FALSE(described->text(QAccessible::Name).isEmpty()) << button->toolTip().toStdString();
  }
  EXPECT_EQ(QStringLiteral("Справка к этому окну"),
            QAccessible::queryAccessibleInterface(window.HelpTB)->text(QAccessible::Name));
}

}  // namespace
}  // namespace sorvo::test
