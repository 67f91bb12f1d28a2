// The preferences command: the player state into the dialog and back on OK, the actions that
// act at once, and what the unbounded numbers do to the CD check and intro mode.
#include <QRegularExpression>
#include <functional>
#include <limits>
#include <utility>

#include "player/settingstable.h"
#include "transportfixture.h"
#include "ui/about.h"
#include "ui/npformat.h"
#include "ui/preff.h"
#include "ui/prefmodal.h"
#include "ui/prefradiogroup.h"
#include "ui/settingcontrol.h"

namespace sorvo::test {
namespace {

using player::TMainF;
using ui::TPrefF;

// Every setting and the play order of the player, one line each, for comparing whole states.
QStringList Settings(const TMainF& p, bool withFontsAndFormats = true) {
  // Flags become 1 or 0, so a whole state is a list of texts that can be joined and compared at
  // once.
  const auto b = [](bool v) { return QString::number(v ? 1 : 0); };
  QStringList s = {
      b(p.AutoPlay),
      b(p.AutoSaveState),
      b(p.ShuffleOn),
      b(p.RepeatOn),
      b(p.ForcePlay),
      QString::number(p.PreviewLength),
      b(p.ShowPlaylist),
      b(p.ShowTimeLeft),
      p.TitleFormat,
      b(p.ShowTrackNumber),
      b(p.ShowLength),
      p.NpFileName,
      b(p.UseOemCodepage),
      b(p.ReplaceRussianH),
      b(p.DeleteNpOnExit),
      b(p.IncludeLengthInNp),
      b(p.UseNp),
      b(p.PlaylistOddItems),
      b(p.StopOnExit),
      b(p.CdCheckEnabled()),
      QString::number(p.CdCheckInterval()),
      b(p.AutoscrollSongname),
      b(p.StopBeforeSeek),
      b(p.SavedShowTimeLeft),
      b(p.SavedForcePlay),
      b(p.SavedShuffle),
      b(p.SavedRepeat),
      QString::number(p.CurrentIndex),
      p.DefaultDrive,
      b(p.NpInUtf8),
  };
  // The order follows the fixed lines, because its length depends on the disc; placed earlier it
  // would move the lines that are found by number.
  for (const std::int8_t e : p.ShuffleOrder) s << QString::number(e);
  // Left out on request, because fonts and formats confirmed in their own dialogs stay even when
  // the preferences are cancelled.
  if (withFontsAndFormats) {
    s << p.PlaylistNormalFont->toString() << p.PlaylistSelectedFont->toString() << p.NpWhilePlaying
      << p.NpWhenPaused << p.NpWhenStopped << p.NpOnExit;
  }
  return s;
}

// Runs the dialogs without a user. A modal runner installed through ui::SetModalRunner is handed
// the dialog and returns its result, so a test can read and edit the controls in the runner and
// then answer OK or Cancel.
class PreferencesTest : public TransportFixture {
 protected:
  void SetUp() override {
    TransportFixture::SetUp();
    // SetModalRunner hands back the runner it replaces; it is kept here for TearDown.
    previousRunner = ui::SetModalRunner({});
  }
  void TearDown() override {
    // Comes before the base class takes the player down. A test may leave its own runner
    // installed, as the about box test does, and that runner refers to variables of the finished
    // test body.
    ui::SetModalRunner(previousRunner);
    TransportFixture::TearDown();
  }

  // Opens the preferences; `answer` plays the user and gives the dialog's result.
  void OpenPreferences(const std::function<int(TPrefF&)>& answer) {
    // Set by the runner and checked after the click. Without it a command that opened no dialog
    // would pass unnoticed, since the expectations inside the answer would never run.
    bool opened = false;
    ui::SetModalRunner([&](QDialog& dialog) {
      // The runner receives whichever dialog is opened, so the class decides. A dialog of another
      // class fails the test and is rejected, which lets the command return instead of waiting for
      // a user.
      if (auto* pref = qobject_cast<TPrefF*>(&dialog)) {
        opened = true;
        return answer(*pref);
      }
      ADD_FAILURE() << "unexpected dialog";
      // Spelled as an int because both returns of the lambda must deduce the same type, and the
      // answer returns int.
      return int{QDialog::Rejected};
    });
    player->N11Click();
    // The runner holds references to the local flag and to the answer, so it must not stay
    // installed after this call. This also removes a runner that the answer itself put in its
    // place.
    ui::SetModalRunner({});
    EXPECT_TRUE(opened);
  }
  // Edits the dialog and presses OK. The edit runs before the result is returned, so the player
  // takes back what the edit left in the controls; expectations on how the dialog was filled
  // belong at the start of the edit.
  void Confirm(const std::function<void(TPrefF&)>& edit) {
    OpenPreferences([&](TPrefF& d) {
      edit(d);
      return int{QDialog::Accepted};
    });
  }

  // A player on a disc of these track lengths whose now-playing file lies in a private folder.
  void Open(const std::vector<std::uint32_t>& lengths) {
    // Has to come first, since the file name is set on the player that this call starts.
    StartOn(lengths);
    player->NpFileName = catalogue.file(QStringLiteral("np.txt"));
  }

  ui::ModalRunner previousRunner;
};

// One control, the state it shows and takes back, with a way to set either side.
struct RoundTrip {
  const char* name;
  // Functions rather than a plain member pointer, because some rows have no bool field and check
  // box to point at: TimeRG is a radio group, and RereadCDCB goes through SetCdCheck.
  std::function<void(TMainF&, bool)> setState;
  std::function<bool(const TMainF&)> state;
  std::function<bool(TPrefF&)> control;
  std::function<void(TPrefF&, bool)> setControl;
};

// Builds the row for a bool field shown by a check box. The box is looked up in the dialog passed
// in at each use, so no pointer to a control is kept from one opening to the next.
RoundTrip Box(const char* name, bool TMainF::*field, QCheckBox* (*box)(TPrefF&)) {
  return {name, [field](TMainF& p, bool v) { p.*field = v; },
          [field](const TMainF& p) { return p.*field; },
          [box](TPrefF& d) { return box(d)->isChecked(); },
          [box](TPrefF& d, bool v) { box(d)->setChecked(v); }};
}

// Each value the dialog shows has exactly one control, named after its key, and every control
// so named shows a value of the table: a new check box is declared on its page alone.
TEST_F(PreferencesTest, EachShownSettingHasOneControlNamedAfterItsKey) {
  StartOn({180000});
  TPrefF dialog(player.get());
  QStringList keys;
  // Checks from the table to the dialog: a shown setting must have one control and a setting not
  // shown must have none. The names of both kinds are collected for the opposite check below.
  for (const player::Setting& setting : player::Settings()) {
    const QString name = ui::SettingControlName(setting.key);
    // findChildren searches the whole tree below the dialog, so controls on the pages are found as
    // well.
    const auto controls = dialog.findChildren<QWidget*>(name);
    EXPECT_EQ(setting.shown ? 1 : 0, controls.size()) << setting.key;
    keys << name;
  }
  // Checks from the dialog to the table. Widgets without the prefix, such as labels and the inner
  // parts of other controls, make no claim to a setting and are passed over.
  for (const QWidget* control : dialog.findChildren<QWidget*>()) {
    if (control->objectName().startsWith(QStringLiteral("kcfg_"))) {
      EXPECT_TRUE(keys.contains(control->objectName())) << control->objectName().toStdString();
    }
  }
}

TEST_F(PreferencesTest, EveryControlShowsItsStateAndTakesItBackOnOk) {
  Open({30000, 30000, 30000});
  const std::vector<RoundTrip> rows = {
      Box("AutoPlayCB", &TMainF::AutoPlay, [](TPrefF& d) { return d.CommonFrm->AutoPlayCB; }),
      Box("AuotSaveCB", &TMainF::AutoSaveState, [](TPrefF& d) { return d.CommonFrm->AuotSaveCB; }),
      Box("NonStopCB", &TMainF::RepeatOn, [](TPrefF& d) { return d.CommonFrm->NonStopCB; }),
      Box("ForcePlayCB", &TMainF::ForcePlay, [](TPrefF& d) { return d.CommonFrm->ForcePlayCB; }),
      Box("ShowPLCB", &TMainF::ShowPlaylist, [](TPrefF& d) { return d.CommonFrm->ShowPLCB; }),
      Box("LookUpCB", &TMainF::LookUpNewDiscs, [](TPrefF& d) { return d.CommonFrm->LookUpCB; }),
      Box("ShowNumCB", &TMainF::ShowTrackNumber, [](TPrefF& d) { return d.TitleFrm->ShowNumCB; }),
      Box("ShowLengthCB", &TMainF::ShowLength, [](TPrefF& d) { return d.TitleFrm->ShowLengthCB; }),
      Box("ReplaceCB", &TMainF::ReplaceRussianH, [](TPrefF& d) { return d.NpPrefFrm->ReplaceCB; }),
      Box("EraseCB", &TMainF::DeleteNpOnExit, [](TPrefF& d) { return d.NpPrefFrm->EraseCB; }),
      Box("IncludeLenCB", &TMainF::IncludeLengthInNp,
          [](TPrefF& d) { return d.NpPrefFrm->IncludeLenCB; }),
      Box("UseNPCB", &TMainF::UseNp, [](TPrefF& d) { return d.NpPrefFrm->UseNPCB; }),
      Box("OddSelCB", &TMainF::PlaylistOddItems, [](TPrefF& d) { return d.PLPrefFrm->OddSelCB; }),
      Box("StopOnExitCB", &TMainF::StopOnExit,
          [](TPrefF& d) { return d.MiscPrefsFrm->StopOnExitCB; }),
      Box("AutoScrollCB", &TMainF::AutoscrollSongname,
          [](TPrefF& d) { return d.MiscPrefsFrm->AutoScrollCB; }),
      Box("StopBeforeSeekCB", &TMainF::StopBeforeSeek,
          [](TPrefF& d) { return d.MiscPrefsFrm->StopBeforeSeekCB; }),
      {"TimeRG", [](TMainF& p, bool v) { p.ShowTimeLeft = v; },
       [](const TMainF& p) { return p.ShowTimeLeft; },
       [](TPrefF& d) { return d.CommonFrm->TimeRG->ItemIndex() == 1; },
       [](TPrefF& d, bool v) { d.CommonFrm->TimeRG->SetItemIndex(v ? 1 : 0); }},
      {"RereadCDCB", [](TMainF& p, bool v) { p.SetCdCheck(v, 5000); },
       [](const TMainF& p) { return p.CdCheckEnabled(); },
       [](TPrefF& d) { return d.MiscPrefsFrm->RereadCDCB->isChecked(); },
       [](TPrefF& d, bool v) { d.MiscPrefsFrm->RereadCDCB->setChecked(v); }},
  };
  // Each row runs from both states, so neither a control that ignores the state nor an OK that
  // drops the edit can pass. With the state on, the box must show on, is switched off, and the
  // state must be off afterwards; then the reverse. The second pass leaves the setting on for the
  // rows that follow.
  for (const RoundTrip& row : rows) {
    for (const bool value : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (value ? " on" : " off"));
      row.setState(*player, value);
      Confirm([&](TPrefF& d) {
        // Read before the control is changed, as this is the moment when it still shows what the
        // dialog was filled with.
        EXPECT_EQ(value, row.control(d)) << "filled from the state";
        row.setControl(d, !value);
      });
      EXPECT_EQ(!value, row.state(*player)) << "taken back on OK";
    }
  }

  // The now-playing file's encodings, each shown by its item and taken back from another.
  using player::NpEncoding;
  const std::vector<std::pair<NpEncoding, QString>> encodings = {
      {NpEncoding::Oem, QStringLiteral("OEM (DOS)")},
      {NpEncoding::Windows, QStringLiteral("Windows")},
      {NpEncoding::Utf8, QStringLiteral("UTF-8")},
  };
  // Shows each encoding and chooses the next one, wrapping at the end: Oem to Windows, Windows to
  // Utf8, Utf8 to Oem. The choice thus differs from what is shown, and each encoding is both shown
  // and taken back once.
  for (std::size_t i = 0; i < encodings.size(); ++i) {
    // Plain names, not structured bindings: the lambda below captures them.
    const NpEncoding shown = encodings[i].first;
    const QString& label = encodings[i].second;
    const NpEncoding chosen = encodings[(i + 1) % encodings.size()].first;
    const QString& chosenLabel = encodings[(i + 1) % encodings.size()].second;
    SCOPED_TRACE(label.toStdString());
    player->SetNowPlayingEncoding(shown);
    Confirm([&](TPrefF& d) {
      ui::RadioGroup& group = *d.NpPrefFrm->CodePageRG;
      // Without a chosen item the index is -1 and there is no text to read. The assertion leaves
      // just this lambda; the dialog is still answered with OK.
      ASSERT_NE(-1, group.ItemIndex());
      EXPECT_EQ(label, group.Item(group.ItemIndex())->text()) << "filled from the state";
      // The item is found by its label, so the test does not depend on the order of the items in
      // the group.
      for (int item = 0; item < 3; ++item) {
        if (group.Item(item)->text() == chosenLabel) group.SetItemIndex(item);
      }
    });
    EXPECT_EQ(chosen, player->NowPlayingEncoding()) << "taken back on OK";
  }

  // The texts and numbers.
  player->TitleFormat = QStringLiteral("%1 - %2");
  // The blank at the end is also the end of the whole path, so trimming the text on OK would show
  // in the comparison below.
  const QString typedName = catalogue.file(QStringLiteral(" a b "));
  player->NpFileName = catalogue.file(QStringLiteral("a b.txt"));
  player->PreviewLength = 12;
  // The player keeps this interval in milliseconds and the dialog shows seconds: 7000 appears as
  // 7, and the 3 entered below comes back as 3000.
  player->SetCdCheck(true, 7000);
  Confirm([&](TPrefF& d) {
    EXPECT_EQ(QStringLiteral("%1 - %2"), d.TitleFrm->TitleED->text());
    EXPECT_EQ(catalogue.file(QStringLiteral("a b.txt")), d.NpPrefFrm->FNameED->text());
    EXPECT_EQ(12, d.CommonFrm->ForceLenSE->Value());
    EXPECT_EQ(7, d.MiscPrefsFrm->ReReadIntSE->Value());
    d.TitleFrm->TitleED->setText(QString());
    d.NpPrefFrm->FNameED->setText(typedName);
    d.CommonFrm->ForceLenSE->SetValue(25);
    d.MiscPrefsFrm->ReReadIntSE->SetValue(3);
  });
  EXPECT_EQ(QString(), player->TitleFormat) << "as typed, empty too";
  EXPECT_EQ(typedName, player->NpFileName);
  EXPECT_EQ(25, player->PreviewLength);
  EXPECT_EQ(3000, player->CdCheckInterval());
  EXPECT_EQ(3000, player->Timer4->interval());
  EXPECT_TRUE(player->Timer4->isActive());
}

TEST_F(PreferencesTest, OkTakesTheSavedPreferencesAndAppliesTheSettings) {
  Open({30000, 30000});
  // Starts switched on so that unticking it in the dialog is a real change. With it off, the
  // toggle made later in the main window does not reach the stored settings.
  player->AutoSaveState = true;
  Confirm([](TPrefF& d) {
    d.CommonFrm->AuotSaveCB->setChecked(false);
    d.CommonFrm->TimeRG->SetItemIndex(1);
    d.CommonFrm->ForcePlayCB->setChecked(true);
    d.CommonFrm->NonStopCB->setChecked(true);
    d.MiscPrefsFrm->AutoScrollCB->setChecked(true);
  });
  EXPECT_TRUE(player->SavedShowTimeLeft);
  // Nothing has played yet, so the whole first track of 30 seconds is left.
  EXPECT_EQ(QStringLiteral("-0:30"), player->Label1->text()) << "the time left shows at once";
  EXPECT_TRUE(player->SavedForcePlay);
  EXPECT_TRUE(player->SavedRepeat);
  EXPECT_FALSE(player->SavedShuffle);
  // The main window's marks follow at once.
  EXPECT_TRUE(player->TimeLeftMI->isChecked());
  EXPECT_TRUE(player->RezhOznak->isChecked());
  EXPECT_TRUE(player->RepeatAction->isChecked());
  EXPECT_TRUE(player->AutoScrollMI->isChecked());

  // Toggled in the main window afterwards, the confirmed preference is what is written at exit.
  player->TimeElapsedMIClick();
  // Closing and then destroying the player completes the exit before the registry is read.
  player->close();
  player.reset();
  platform::Registry registry;
  ASSERT_TRUE(registry.OpenKey("Software\\SorvoSoftware\\CDPlayer\\1.0", false));
  // The main window went back to elapsed time just before the exit, so true can come from
  // SavedShowTimeLeft but not from ShowTimeLeft.
  EXPECT_EQ(std::optional<bool>(true), registry.ReadBool("Show time left"));
}

TEST_F(PreferencesTest, CancelKeepsEverythingButConfirmedFontsAndFormats) {
  Open({30000, 30000, 30000});
  player->UseNp = true;
  player->ShuffleExecute();
  // Taken after UseNp and the shuffle are set, as both are part of the list. The shuffled order is
  // in it too, so a Cancel that shuffled again or restored the plain order would show.
  const std::string before = Settings(*player, false).join(u'|').toStdString();
  const QString normalFont = player->PlaylistNormalFont->toString();

  bool formatOpened = false;
  OpenPreferences([&](TPrefF& d) {
    // Every page changed, then the font and format dialogs confirmed, then Cancel.
    for (QCheckBox* box : d.findChildren<QCheckBox*>()) box->toggle();
    d.CommonFrm->TimeRG->SetItemIndex(1);
    d.NpPrefFrm->CodePageRG->SetItemIndex(1);
    d.CommonFrm->ForceLenSE->SetValue(99);
    d.MiscPrefsFrm->ReReadIntSE->SetValue(99);
    d.TitleFrm->TitleED->setText(QStringLiteral("x"));
    d.NpPrefFrm->FNameED->setText(QStringLiteral("y"));
    // Stands in for the font dialog: it fills in the font and returns true, as a confirmed choice
    // does. It must be in place before the button is clicked.
    d.PLPrefFrm->ChooseFont = [](QFont& font, QWidget*) {
      font = QFont(QStringLiteral("Courier New"), 21);
      return true;
    };
    d.PLPrefFrm->Button1Click();
    // The format dialog opens while the preferences are still open, and the runner installed by
    // OpenPreferences would report it as unexpected. This one takes over before the button that
    // opens it is clicked.
    ui::SetModalRunner([&](QDialog& dialog) {
      auto* format = qobject_cast<ui::TNpFormatF*>(&dialog);
      if (format == nullptr) return int{QDialog::Rejected};
      formatOpened = true;
      format->PlayED->setText(QStringLiteral("play %1"));
      // One text is changed, one is emptied and the pause text is left alone, so the checks at the
      // end can tell a stored empty text from an untouched one.
      format->ExitED->clear();
      format->Button1Click();
      return format->result();
    });
    d.NpPrefFrm->Button2Click();
    return int{QDialog::Rejected};
  });
  EXPECT_TRUE(formatOpened);
  // The Cancel dropped the edits on the pages, although the two inner dialogs had been confirmed
  // before it.
  EXPECT_EQ(before, Settings(*player, false).join(u'|').toStdString());
  EXPECT_NE(normalFont, player->PlaylistNormalFont->toString());
  EXPECT_EQ(QStringLiteral("Courier New"), player->PlaylistNormalFont->family());
  EXPECT_EQ(QStringLiteral("play %1"), player->NpWhilePlaying);
  EXPECT_EQ(QString(), player->NpOnExit);
  EXPECT_EQ(QStringLiteral(" np: %1 [пауза]"), player->NpWhenPaused);
}

TEST_F(PreferencesTest, ShuffleTickedBehavesAsTheShuffleCommand) {
  // The command and the dialog from the same start with the same seed.
  const auto run = [&](bool throughDialog, bool on) {
    // Each run starts from no stored settings, not from what the previous one wrote at exit.
    QFile::remove(config.file(QStringLiteral("sorvocdplayer/registry.reg")));
    // Starts a new player, which reads the stored settings; the file therefore has to be removed
    // before this line.
    Open({20000, 20000, 20000, 20000, 20000});
    // A fixed seed makes the shuffled order repeatable. It is set before the first shuffle, or the
    // two ways could give different orders and not be comparable.
    player->RandomSeed = [] { return 7u; };
    player->GoToPosition(3);
    // The command is a toggle. To test switching off, the run first switches shuffle on, and the
    // second use of the command or the unticked box switches it off again.
    if (!on) player->ShuffleExecute();
    if (throughDialog) {
      Confirm([&](TPrefF& d) { d.CommonFrm->ShuffleCB->setChecked(on); });
    } else {
      player->ShuffleExecute();
    }
    QStringList result = Settings(*player);
    // Added at the end, so the numbered lines keep their places. The track is compared as well as
    // the position, since the same position can hold another track after a shuffle.
    result << QString::number(player->CurrentTrackIndex())
           << QString::number(player->Shuffle->isChecked());
    player.reset();
    return result;
  };
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "switched on" : "switched off");
    const QStringList command = run(false, on);
    const QStringList dialog = run(true, on);
    // The dialog also takes the saved shuffle preference; the rest is the command's result.
    constexpr int kSavedShuffleLine = 25;
    EXPECT_EQ(on ? "1" : "0", dialog[kSavedShuffleLine]);
    // Takes its list by value, so removing the line does not change the lists of the two runs.
    const auto without = [](QStringList lines) {
      lines.removeAt(kSavedShuffleLine);
      return lines.join(u'|').toStdString();
    };
    EXPECT_EQ(without(command), without(dialog));
  }

  // Unchanged: the order and the current position stay.
  Open({20000, 20000, 20000, 20000, 20000});
  player->ShuffleExecute();
  player->GoToPosition(4);
  const std::vector<std::int8_t> order = player->ShuffleOrder;
  // An OK with nothing changed. Running the shuffle toggle here regardless would switch shuffle
  // off and lose the order and position 4.
  Confirm([](TPrefF&) {});
  EXPECT_EQ(order, player->ShuffleOrder);
  EXPECT_EQ(4, player->CurrentIndex);
}

TEST_F(PreferencesTest, ShuffleWithoutADiscWaitsForTheNextDisc) {
  // A drive without a disc, so the player is started directly and the file name is set here
  // instead of through Open.
  AddDrive('D', std::nullopt);
  Start();
  player->NpFileName = catalogue.file(QStringLiteral("np.txt"));
  ASSERT_EQ(nullptr, player->CD);
  Confirm([](TPrefF& d) { d.CommonFrm->ShuffleCB->setChecked(true); });
  EXPECT_TRUE(player->ShuffleOn);
  EXPECT_TRUE(player->Shuffle->isChecked());
  // With no tracks there is nothing to put in order; the wish is held by the flag alone until a
  // disc arrives.
  EXPECT_TRUE(player->ShuffleOrder.empty());
  EXPECT_TRUE(player->SavedShuffle);
}

TEST_F(PreferencesTest, TheFileSettingsFollowUseOfTheFileRightAfterOpening) {
  Open({30000});
  for (const bool used : {false, true}) {
    player->UseNp = used;
    OpenPreferences([&](TPrefF& d) {
      // The list type is spelled out because the controls are of different classes, from which no
      // common element type could be deduced.
      for (QWidget* control : std::initializer_list<QWidget*>{
               d.NpPrefFrm->FNameED, d.NpPrefFrm->Button1, d.NpPrefFrm->CodePageRG,
               d.NpPrefFrm->ReplaceCB, d.NpPrefFrm->EraseCB, d.NpPrefFrm->IncludeLenCB,
               d.NpPrefFrm->Button2}) {
        // The page itself is disabled until its node is chosen.
        EXPECT_EQ(used, control->isEnabledTo(d.NpPrefFrm)) << control->metaObject()->className();
      }
      return int{QDialog::Rejected};
    });
  }
}

TEST_F(PreferencesTest, CheckIntervalsOfAnySizeStayOnWithoutFiringTooOften) {
  Open({30000});
  struct Case {
    std::int32_t seconds;
    bool timerRuns;
    int timerInterval;
  };
  // A QTimer interval is an int of milliseconds. 3000000 seconds are 3000000000 ms, above the
  // limit of 2147483647, so the timer is expected to run at the limit.
  const int longest = std::numeric_limits<int>::max();
  for (const Case& c : std::vector<Case>{{0, false, 0},
                                         {-5, false, 0},
                                         {2, true, 2000},
                                         {3000000, true, longest},
                                         {std::numeric_limits<std::int32_t>::max(), true, longest},
                                         {std::numeric_limits<std::int32_t>::min(), false, 0}}) {
    SCOPED_TRACE(c.seconds);
    Confirm([&](TPrefF& d) {
      d.MiscPrefsFrm->RereadCDCB->setChecked(true);
      d.MiscPrefsFrm->ReReadIntSE->SetValue(c.seconds);
    });
    // The setting and the timer are separate: at 0 or a negative interval the check stays switched
    // on for the user while the timer stands still.
    EXPECT_TRUE(player->CdCheckEnabled());
    // Widened before the multiplication, which would overflow 32 bits for the largest cases. The
    // player keeps the full value; just the timer's interval is cut to the limit.
    EXPECT_EQ(std::int64_t{c.seconds} * 1000, player->CdCheckInterval());
    EXPECT_EQ(c.timerRuns, player->Timer4->isActive());
    if (c.timerRuns) {
      EXPECT_EQ(c.timerInterval, player->Timer4->interval());
    }
    // Reopened: the box shows the same value, still ticked.
    OpenPreferences([&](TPrefF& d) {
      EXPECT_TRUE(d.MiscPrefsFrm->RereadCDCB->isChecked());
      // Cutting the stored interval to what the timer can take would show up here as a different
      // number of seconds.
      EXPECT_EQ(c.seconds, d.MiscPrefsFrm->ReReadIntSE->Value());
      return int{QDialog::Rejected};
    });
  }
}

TEST_F(PreferencesTest, IntroModeWithoutAPositivePreviewAdvancesAtTheNextPoll) {
  // One tick means one second played, which is already past a preview of 0, -3 or the lowest
  // number, so the first poll moves on.
  for (const std::int32_t preview : {0, -3, std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(preview);
    Open({30000, 30000, 30000});
    Confirm([&](TPrefF& d) {
      d.CommonFrm->ForcePlayCB->setChecked(true);
      d.CommonFrm->ForceLenSE->SetValue(preview);
    });
    player->PlayExecute();
    Tick();
    EXPECT_EQ(2, player->CurrentIndex);
    EXPECT_EQ(TrackStart(2), drive->CurrentPositionMs()) << "the next track from its start";
    EXPECT_TRUE(drive->Playing());
    player.reset();
  }

  Open({30000, 30000});
  Confirm([](TPrefF& d) {
    d.CommonFrm->ForcePlayCB->setChecked(true);
    d.CommonFrm->ForceLenSE->SetValue(std::numeric_limits<std::int32_t>::max());
  });
  player->PlayExecute();
  // Twenty seconds stay well inside the 30-second track, so a move to position 2 could come from
  // the preview length but not from the end of the track.
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ(1, player->CurrentIndex) << "a huge preview plays the track on";
}

TEST_F(PreferencesTest, AboutBoxOpensFromItsMenuItem) {
  Open({30000});
  bool shown = false;
  ui::SetModalRunner([&](QDialog& dialog) {
    shown = qobject_cast<ui::TAboutF*>(&dialog) != nullptr;
    return int{QDialog::Accepted};
  });
  // Goes through the menu item instead of calling a handler, so the connection between the two is
  // tested as well.
  player->N14->trigger();
  EXPECT_TRUE(shown);
}

// Continuous play switched off in the dialog within the last track: the wrap the device was
// asked for is taken back, and the run ends with the disc.
TEST_F(PreferencesTest, ContinuousPlaySwitchedOffTakesBackTheAskedWrap) {
  Open({10000, 10000});
  player->RepeatOn = true;
  player->GoToPosition(2);
  player->PlayExecute();
  // Nine of the ten seconds of the last track have played, so the request to go on from track 1 is
  // already with the device when the dialog opens.
  Tick(9000);
  Confirm([](TPrefF& d) { d.CommonFrm->NonStopCB->setChecked(false); });
  EXPECT_FALSE(player->RepeatOn);
  // This second brings the device to the end of the disc. Had the request stayed in force, it
  // would now be playing track 1.
  Tick();
  EXPECT_FALSE(player->Timer1->isActive()) << "the run ended";
  EXPECT_FALSE(drive->Playing()) << "the device did not wrap by itself";
}

}  // namespace
}  // namespace sorvo::test
