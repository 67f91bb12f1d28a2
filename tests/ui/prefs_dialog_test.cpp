// The preferences dialog's own behaviour: the page tree, the enabling rule, the spin boxes,
// context help, the font and file choices and the shell buttons.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHelpEvent>
#include <QMessageBox>
#include <QTest>
#include <QWhatsThis>
#include <limits>
#include <vector>

#include "support/tempdir.h"
#include "ui/preff.h"
#include "ui/prefmodal.h"

namespace sorvo::ui {
namespace {

// Looks through the whole tree at every depth and returns the first node whose caption equals
// `text`, or null if there is none. The tests find pages by their visible captions, so a changed
// caption in the dialog must be changed here as well.
QTreeWidgetItem* Node(TPrefF& dialog, const QString& text) {
  const auto found = dialog.TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

// The dialog is never shown here, so its caption, its size, the expanded node and the current page
// must all be in place once the constructor returns.
TEST(PrefDialog, OpensExpandedOnTheGeneralPage) {
  TPrefF dialog;
  EXPECT_EQ(QStringLiteral("Настройки"), dialog.windowTitle());
  EXPECT_EQ(QSize(542, 339), dialog.size());
  ASSERT_NE(nullptr, Node(dialog, QStringLiteral("Заголовок")));
  EXPECT_TRUE(Node(dialog, QStringLiteral("Заголовок"))->isExpanded());
  EXPECT_EQ(QStringLiteral("Общие"), dialog.TreeView1->currentItem()->text(0));
  EXPECT_EQ(dialog.CommonFrm, dialog.CurrentPage());
}

TEST(PrefDialog, EachNodeShowsItsPageAndDisablesTheOthers) {
  TPrefF dialog;
  // The general page comes last because the dialog opens on it. Listed first, it would select the
  // node that is already current and no change of page would be tested.
  const std::vector<std::pair<QString, QFrame*>> cases = {
      {QStringLiteral("Заголовок"), dialog.TitleFrm},
      {QStringLiteral("Файл состояния"), dialog.NpPrefFrm},
      {QStringLiteral("Список воспроизведения"), dialog.PLPrefFrm},
      {QStringLiteral("Прочее"), dialog.MiscPrefsFrm},
      {QStringLiteral("Общие"), dialog.CommonFrm},
  };
  const std::vector<QFrame*> pages = {dialog.CommonFrm, dialog.TitleFrm, dialog.NpPrefFrm,
                                      dialog.PLPrefFrm, dialog.MiscPrefsFrm};
  for (const auto& [node, page] : cases) {
    SCOPED_TRACE(node.toStdString());
    dialog.TreeView1->setCurrentItem(Node(dialog, node));
    for (QFrame* other : pages) {
      // Exactly one page may be enabled at a time. Visibility is asked relative to the dialog,
      // since the dialog itself is not shown and isVisible() would be false for every page.
      EXPECT_EQ(other == page, other->isEnabled());
      EXPECT_EQ(other == page, other->isVisibleTo(&dialog));
    }
  }
}

TEST(PrefDialog, PagesGoByIndexWithinTheParent) {
  TPrefF dialog;
  struct Case {
    int level, index;
    QFrame* page;
  };
  // The level matters at index 0: level 0 gives the general page, while levels 1 and 2 give the
  // state file page. Index 1 gives the title page at both levels tried, and an index past the last
  // top node, 4 here, gives null.
  for (const Case& c : std::vector<Case>{{0, 0, dialog.CommonFrm},
                                         {1, 0, dialog.NpPrefFrm},
                                         {2, 0, dialog.NpPrefFrm},
                                         {0, 1, dialog.TitleFrm},
                                         {1, 1, dialog.TitleFrm},
                                         {1, 2, dialog.PLPrefFrm},
                                         {3, 3, dialog.MiscPrefsFrm},
                                         {0, 4, nullptr}}) {
    EXPECT_EQ(c.page, dialog.PageFor(c.level, c.index)) << c.level << "/" << c.index;
  }
}

TEST(PrefDialog, UsingTheFileEnablesItsSettings) {
  TPrefF dialog;
  TNpPrefFrm& np = *dialog.NpPrefFrm;
  // The page has to be the current one first: the other pages are disabled, and a control inside a
  // disabled parent reports itself disabled and takes no clicks.
  dialog.TreeView1->setCurrentItem(Node(dialog, QStringLiteral("Файл состояния")));
  dialog.show();
  const std::vector<QWidget*> ruled = {np.FNameED, np.Button1,      np.CodePageRG, np.ReplaceCB,
                                       np.EraseCB, np.IncludeLenCB, np.Button2};
  for (const bool used : {true, false}) {
    // The box is set to the opposite state so that the click brings it to `used`. For `used` true
    // it goes from unchecked to checked, then the second pass clears it again.
    np.UseNPCB->setChecked(!used);
    // The click lands near the left edge at half height, on the box's mark. A check box answers
    // only over its mark and text, so the middle of a wide one could miss.
    QTest::mouseClick(np.UseNPCB, Qt::LeftButton, {}, QPoint(8, np.UseNPCB->height() / 2));
    ASSERT_EQ(used, np.UseNPCB->isChecked());
    for (QWidget* control : ruled) EXPECT_EQ(used, control->isEnabled());
    // The ruling box must stay enabled in both states, or the settings could not be turned on
    // again once it was cleared.
    EXPECT_TRUE(np.UseNPCB->isEnabled());
  }
}

TEST(PrefDialog, ClickingTheScrollLabelTogglesItsBox) {
  TPrefF dialog;
  dialog.TreeView1->setCurrentItem(Node(dialog, QStringLiteral("Прочее")));
  dialog.show();
  TMiscPrefsFrm& misc = *dialog.MiscPrefsFrm;
  // The box has no text of its own, so the label beside it serves as its caption and has to pass
  // clicks on. Two clicks must take the box to checked and back.
  EXPECT_TRUE(misc.AutoScrollCB->text().isEmpty());
  for (const bool expected : {true, false}) {
    QTest::mouseClick(misc.Label1, Qt::LeftButton);
    EXPECT_EQ(expected, misc.AutoScrollCB->isChecked());
  }
}

TEST(PrefSpinBox, PassesAnyWholeNumberAndReadsOtherTextAsZero) {
  WholeSpinBox box;
  // Text that is not a whole 32-bit number reads as 0 and is not clamped: 2147483648 is one past
  // the maximum and gives 0, not 2147483647.
  const std::vector<std::pair<QString, std::int32_t>> cases = {
      {QStringLiteral("15"), 15},
      {QStringLiteral("0"), 0},
      {QStringLiteral("-7"), -7},
      {QStringLiteral("2147483647"), std::numeric_limits<std::int32_t>::max()},
      {QStringLiteral("-2147483648"), std::numeric_limits<std::int32_t>::min()},
      {QStringLiteral("2147483648"), 0},
      {QStringLiteral("abc"), 0},
      {QStringLiteral("1.5"), 0},
      {QString(), 0},
  };
  for (const auto& [text, value] : cases) {
    // Starting from 123 tells a real 0 from input that was ignored. Selecting all makes the typed
    // text replace the 123 instead of being inserted into it.
    box.SetValue(123);
    box.selectAll();
    QTest::keyClicks(&box, text);
    // Typing an empty string sends no keys and would leave the 123 standing, so the empty case has
    // to clear the box itself.
    if (text.isEmpty()) box.clear();
    // Value() is read while the text is still as typed; interpretText() then makes the spin box
    // commit it, and Qt's own value() must come to the same number.
    EXPECT_EQ(value, box.Value()) << text.toStdString();
    box.interpretText();
    EXPECT_EQ(value, box.value()) << text.toStdString();
  }
  for (const std::int32_t value : {std::numeric_limits<std::int32_t>::min(), -1, 0,
                                   std::numeric_limits<std::int32_t>::max()}) {
    box.SetValue(value);
    EXPECT_EQ(value, box.Value()) << box.text().toStdString();
  }
  // Two steps up from -1 go through 0 to 1, so stepping works across zero and from a negative
  // value.
  box.SetValue(-1);
  box.stepUp();
  box.stepUp();
  EXPECT_EQ(1, box.Value());
}

TEST(PrefHelp, ControlsUseTheirOwnOrTheNearestEnclosingContext) {
  TPrefF dialog;
  struct Case {
    const char* name;
    QWidget* control;
    int context;
  };
  // A 0 means that neither the control nor anything around it has a context. The tree's viewport
  // is listed because it, not the tree, is the widget under the mouse; it must answer with the
  // tree's 10.
  const std::vector<Case> cases = {
      {"tree", dialog.TreeView1, 10},
      {"tree's inner area", dialog.TreeView1->viewport(), 10},
      {"auto play", dialog.CommonFrm->AutoPlayCB, 20},
      {"shuffle", dialog.CommonFrm->ShuffleCB, 200},
      {"auto save", dialog.CommonFrm->AuotSaveCB, 22},
      {"preview length", dialog.CommonFrm->ForceLenSE, 0},
      {"time group item", dialog.CommonFrm->TimeRG->Item(1), 0},
      {"title format", dialog.TitleFrm->TitleED, 30},
      {"np file button", dialog.NpPrefFrm->Button1, 41},
      {"use np", dialog.NpPrefFrm->UseNPCB, 44},
      {"encoding item", dialog.NpPrefFrm->CodePageRG->Item(2), 45},
      {"erase", dialog.NpPrefFrm->EraseCB, 0},
      {"current font button", dialog.PLPrefFrm->Button2, 51},
      {"odd items", dialog.PLPrefFrm->OddSelCB, 52},
      {"stop before seek", dialog.MiscPrefsFrm->StopBeforeSeekCB, 1000},
      {"interval", dialog.MiscPrefsFrm->ReReadIntSE, 61},
      {"scroll label", dialog.MiscPrefsFrm->Label1, 63},
      {"undo", dialog.MiscPrefsFrm->btnUndo, 1300},
      {"OK", dialog.Button1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.context, HelpContextOf(c.control)) << c.name;
}

TEST(PrefHelp, F1AndWhatsThisClicksShowTheContext) {
  TPrefF dialog;
  std::vector<int> shown;
  // The recorder takes the place of the real help display, so `shown` holds one entry, in order,
  // for each context the dialog decides to show.
  dialog.ShowContextHelp = [&](int context, const QPoint&) { shown.push_back(context); };
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  dialog.activateWindow();
  dialog.CommonFrm->ShuffleCB->setFocus();
  QTest::keyClick(dialog.CommonFrm->ShuffleCB, Qt::Key_F1);
  dialog.CommonFrm->ForceLenSE->setFocus();
  QTest::keyClick(dialog.CommonFrm->ForceLenSE, Qt::Key_F1);
  EXPECT_EQ(std::vector<int>{200}, shown) << "a control without a context shows nothing";

  // What the caption bar's "?" sends to the control under the next click.
  shown.clear();
  for (QWidget* target :
       {dialog.TreeView1->viewport(), static_cast<QWidget*>(dialog.CommonFrm->ForceLenSE)}) {
    // The event goes straight to the widget under the pointer, which for the tree is its viewport.
    // The second target has context 0 and must add nothing to `shown`.
    QHelpEvent event(QEvent::WhatsThis, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(target, &event);
  }
  EXPECT_EQ(std::vector<int>{10}, shown);
}

TEST(PrefHelp, TheWhatsThisModeEndsWithTheClickItAnswers) {
  TPrefF dialog;
  std::vector<int> shown;
  dialog.ShowContextHelp = [&](int context, const QPoint&) { shown.push_back(context); };
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QCheckBox* shuffle = dialog.CommonFrm->ShuffleCB;
  // The state at the start is kept so that the later checks hold whatever the box's default is.
  const bool checked = shuffle->isChecked();
  for (QWidget* target :
       {static_cast<QWidget*>(shuffle), static_cast<QWidget*>(dialog.CommonFrm->ForceLenSE)}) {
    SCOPED_TRACE(target->metaObject()->className());
    // Shift+F1 enters the mode again on each pass, because the click of the pass before must have
    // ended it, even over a control that has no help to show.
    QTest::keyClick(&dialog, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode()) << "the mode goes on after the click";
  }
  EXPECT_EQ(std::vector<int>{200}, shown) << "a control without a context shows nothing";
  EXPECT_EQ(checked, shuffle->isChecked()) << "the click in the mode is no click on the box";
  // The next click is an ordinary one again.
  QTest::mouseClick(shuffle, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_NE(checked, shuffle->isChecked());
  // The count is still the one entry from the mode, so an ordinary click toggles the box without
  // asking for help.
  EXPECT_EQ(1u, shown.size());
}

TEST(PrefFonts, AConfirmedFontIsTakenAtOnceAndShown) {
  TPrefF dialog;
  dialog.TreeView1->setCurrentItem(Node(dialog, QStringLiteral("Список воспроизведения")));
  TPLPrefFrm& page = *dialog.PLPrefFrm;
  QFont normal(QStringLiteral("Arial"), 9);
  QFont selected(QStringLiteral("Arial"), 9);
  selected.setBold(true);
  // The page works on the caller's fonts through these pointers, so a confirmed choice is read
  // back from the two local fonts and not from the page.
  page.NormalFont = &normal;
  page.SelectedFont = &selected;
  int repaints = 0;
  page.OnFontChanged = [&] { ++repaints; };
  page.RefreshFontTexts();
  EXPECT_EQ(QStringLiteral("Arial 9"), page.NFNameL->text());
  // A style's label is enabled while the font has that style. The order is bold, italic,
  // underline, strike out; the selected font is only bold so far, so label 0 is enabled and label
  // 1 is not.
  EXPECT_TRUE(page.CurrentStyleL[0]->isEnabled());
  EXPECT_FALSE(page.CurrentStyleL[1]->isEnabled());

  // Cancelled: nothing changes.
  page.ChooseFont = [](QFont& font, QWidget*) {
    // The stub changes the font it was handed and then refuses. If the page let that font through
    // before looking at the answer, `normal` would end up at 30 points instead of 9.
    font.setPointSize(30);
    return false;
  };
  page.Button1Click();
  EXPECT_EQ(9, normal.pointSize());
  EXPECT_EQ(0, repaints);

  QFont preset;
  // This stub first keeps the font it receives, then replaces it with one built without bold,
  // which is why the first of the expected styles below is false and the other three are true.
  page.ChooseFont = [&](QFont& font, QWidget*) {
    preset = font;
    font = QFont(QStringLiteral("Times New Roman"), 12);
    font.setItalic(true);
    font.setUnderline(true);
    font.setStrikeOut(true);
    return true;
  };
  page.Button2Click();
  EXPECT_TRUE(preset.bold()) << "the font dialog starts from the group's font";
  EXPECT_EQ(QStringLiteral("Times New Roman"), selected.family());
  EXPECT_EQ(1, repaints);
  EXPECT_EQ(QStringLiteral("Times New Roman 12"), page.CTFNameST->text());
  const std::array<bool, 4> styles = {false, true, true, true};
  for (std::size_t i = 0; i < styles.size(); ++i) {
    EXPECT_EQ(styles[i], page.CurrentStyleL[i]->isEnabled()) << i;
  }
  EXPECT_EQ(QStringLiteral("Arial 9"), page.NFNameL->text());
}

TEST(PrefNpFile, TheChooserStartsAtTheTypedFileAndFillsTheEdit) {
  test::TempDir folder;
  const QString existing = folder.file(QStringLiteral("now.txt"));
  {
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TNpPrefFrm page;
  QString askedFolder, askedPreset;
  QString answer;
  // The stub reads `answer` by reference at the time of the call, so each step sets the next reply
  // just before pressing the button. An empty reply stands for cancel.
  page.ChooseFile = [&](const QString& f, const QString& preset, QWidget*) {
    askedFolder = f;
    askedPreset = preset;
    return answer;
  };

  page.FNameED->setText(existing);
  answer = folder.file(QStringLiteral("other.txt"));
  page.Button1Click();
  EXPECT_EQ(folder.path(), askedFolder);
  EXPECT_EQ(existing, askedPreset);
  EXPECT_EQ(answer, page.FNameED->text());
  EXPECT_FALSE(QFile::exists(answer)) << "choosing creates nothing";

  const QString missing = folder.file(QStringLiteral("missing.txt"));
  page.FNameED->setText(missing);
  answer.clear();
  // `askedFolder` still holds the folder of the first call, so finding it empty shows that this
  // call passed an empty one, although the missing file's folder does exist.
  page.Button1Click();
  EXPECT_TRUE(askedFolder.isEmpty()) << "a name that is no file opens where the dialog chooses";
  EXPECT_EQ(missing, askedPreset);
  EXPECT_EQ(missing, page.FNameED->text()) << "cancelled: the edit stays";
}

TEST(PrefNpFile, TheStandardChooserAsksBeforeTakingANameThatDoesNotExist) {
  test::TempDir folder;
  const QString existing = folder.file(QStringLiteral("now.txt"));
  {
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString fresh = folder.file(QStringLiteral("new.txt"));
  TNpPrefFrm page;
  page.FNameED->setText(existing);

  // In each file dialog the user presses Open on each name of `picks` in turn, until the
  // dialog closes; no names: the user cancels. The question is answered No first, then Yes.
  std::vector<QString> picks;
  int questions = 0;
  QStringList filters, listed;
  QString startFolder;
  // The runner answers every modal dialog in place of a user. Accepting the file dialog can bring
  // up the question, which comes back through this same runner while the file dialog's branch is
  // still on the stack.
  const ModalRunner previous = SetModalRunner([&](QDialog& dialog) {
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
      filters = files->nameFilters();
      if (auto* model = files->findChild<QFileSystemModel*>()) listed = model->nameFilters();
      startFolder = files->directory().absolutePath();
      for (const QString& pick : picks) {
        files->selectFile(pick);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own handling still runs, including a refusal that leaves
        // the result unaccepted.
        static_cast<QDialog*>(files)->accept();  // the Open button
        if (files->result() == QDialog::Accepted) return int{QDialog::Accepted};
        // Reached only after a refusal: the dialog must still be in the same folder before the
        // next name is tried.
        EXPECT_EQ(QDir(folder.path()).absolutePath(), files->directory().absolutePath());
      }
      return int{QDialog::Rejected};
    }
    ++questions;
    return int{questions == 1 ? QMessageBox::No : QMessageBox::Yes};
  });

  // The same name is picked twice: the first try is answered No and the dialog stays open, the
  // second is answered Yes and the name is taken, which makes two questions.
  picks = {fresh, fresh};
  page.Button1Click();
  EXPECT_EQ(QStringList{QStringLiteral("Произвольно (*.*)")}, filters);
  EXPECT_EQ(QStringList{QStringLiteral("*")}, listed) << "names without a dot are listed too";
  EXPECT_EQ(QDir(folder.path()).absolutePath(), startFolder);
  EXPECT_EQ(2, questions) << "after No the file dialog stays open";
  EXPECT_EQ(fresh, page.FNameED->text());
  EXPECT_FALSE(QFile::exists(fresh));

  questions = 0;
  picks = {existing};
  page.Button1Click();
  EXPECT_EQ(0, questions) << "an existing file is taken without asking";
  EXPECT_EQ(existing, page.FNameED->text());

  picks.clear();
  page.Button1Click();
  EXPECT_EQ(existing, page.FNameED->text());
  // The runner refers to this test's local variables, so the earlier one has to be back before
  // they go out of scope.
  SetModalRunner(previous);
}

TEST(PrefShell, ButtonsEnableTheirNeighboursAfterEachStep) {
  test::TempDir config;
  const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
  // The registration is looked up under the configuration folder, and a new temporary one makes
  // the page start as never registered, whatever the desktop running the test has.
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  {
    TMiscPrefsFrm page;
    page.RefreshShellButtons();
    EXPECT_FALSE(page.btnUseAsDef->isEnabled()) << "never registered";
    EXPECT_FALSE(page.btnUndo->isEnabled());
    EXPECT_TRUE(page.Button1->isEnabled());
    // Each step opens the next: registering enables the choice as default, and that enables undo.
    // Undo then disables itself, since nothing is left to take back.
    page.Button1Click();
    EXPECT_TRUE(page.btnUseAsDef->isEnabled());
    page.btnUseAsDefClick();
    EXPECT_TRUE(page.btnUndo->isEnabled());
    page.btnUndoClick();
    EXPECT_FALSE(page.btnUndo->isEnabled());
  }
  qputenv("XDG_CONFIG_HOME", previous);
}

TEST(PrefDialog, AScreenReaderNamesTheNumberBoxesByTheTextBeforeThemWithTheirUnit) {
  TPrefF dialog;
  struct Case {
    QWidget* box;
    const char* name;
    const char* unit;
  };
  for (const Case& c : {Case{dialog.CommonFrm->ForceLenSE, "Воспроизводить первые", "с"},
                        Case{dialog.MiscPrefsFrm->ReReadIntSE, "Опрашивать компакт диск каждые",
                             "секунд во время простоя"}}) {
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(c.box);
    ASSERT_NE(nullptr, described);
    EXPECT_EQ(QString::fromUtf8(c.name), described->text(QAccessible::Name));
    // The text after the box, its unit, is reported as the description, so the name stays just the
    // text before the box.
    EXPECT_EQ(QString::fromUtf8(c.unit), described->text(QAccessible::Description));
  }
}

}  // namespace
}  // namespace sorvo::ui
