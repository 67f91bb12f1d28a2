/*
 * Builds the five pages of the preferences dialog and carries out what their buttons do. The
 * constructors lay the controls out in one captioned group box and hand those that stand for a
 * setting to ShowsSetting with the setting's name, so no value is read or written here directly.
 * Fonts are the exception: the play list page writes a chosen font straight through its pointers.
 * File, font and format choices open further dialogs, and the shell buttons act on the system at
 * once. Some enabled states and the font labels follow the data only when UseNPCBClick,
 * RefreshFontTexts or RefreshShellButtons is called.
 */
#include "ui/prefpages.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

#include "platform/application.h"
#include "shell/shellregistration.h"
#include "ui/prefhelp.h"
#include "ui/prefmodal.h"
#include "ui/settingcontrol.h"

namespace sorvo::ui {

namespace {

// A page: one frame filling its place, one group box filling the frame.
QVBoxLayout* MakeGroup(QFrame* page, QGroupBox*& group, const QString& caption) {
  // The new box is handed back through `group`, normally the page's own GroupBox1, and the
  // returned layout belongs to that box. Controls created with the page as parent are moved under
  // the box when they are added, so help context lookup climbs from control to box to page.
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  group = new QGroupBox(caption, page);
  pageLayout->addWidget(group);
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(10, 8, 10, 8);
  layout->setSpacing(4);
  return layout;
}

// Gives back the control it was handed, with its own type, so that creating, binding and placing
// fit into one assignment. A context of 0 stores nothing, and the lookup then goes on to the
// enclosing widgets.
template <typename Control>
Control* Add(QBoxLayout* layout, Control* control, int helpContext = 0) {
  if (helpContext != 0) SetHelpContext(control, helpContext);
  layout->addWidget(control);
  return control;
}

QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// The row joins the parent layout before it is filled, so widgets added to it later find the group
// box as their parent. The indent, 18 on these pages, sets a dependent control off from the check
// box above it.
QHBoxLayout* Indented(QVBoxLayout* layout, int indent) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(indent, 0, 0, 0);
  layout->addLayout(row);
  return row;
}

// The standard file chooser of the now-playing page: an open-file dialog that asks before
// taking a name that does not exist yet, and stays open when the answer is No. It creates
// nothing itself.
class NpFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  // Runs when the user confirms a choice. Returning without calling the base class is what keeps
  // the dialog open. A folder counts as existing, so it raises no question and the base class
  // decides what to do with it.
  void accept() override {
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty() && !QFileInfo::exists(chosen.front())) {
      QMessageBox ask(QMessageBox::Question, windowTitle(),
                      QStringLiteral("Файл %1 не существует.\nСоздать его?")
                          .arg(QFileInfo(chosen.front()).fileName()),
                      QMessageBox::Yes | QMessageBox::No, this);
      // A message box gives the value of the pressed button, not QDialog::Accepted. A modal runner
      // that answers this question must therefore return QMessageBox::Yes to agree; any other
      // value means No.
      if (ExecModal(ask) != QMessageBox::Yes) return;
    }
    QFileDialog::accept();
  }
};

// Returns the chosen path, or an empty string on cancel, which the caller takes as "leave the
// field alone". The name may belong to a file that does not exist yet.
QString ChooseNpFile(const QString& folder, const QString& preset, QWidget* parent) {
  NpFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog is needed here: the file model looked up below is part of it, and a native
  // dialog would offer none to adjust.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(QStringLiteral("Произвольно (*.*)"));
  // The filter means any file; taken literally here it would hide the names without a dot.
  if (auto* model = dialog.findChild<QFileSystemModel*>()) {
    // Must come after setNameFilter, which hands its own pattern to the model. With "*.*" left in
    // place a file called "nowplaying" would not be listed.
    model->setNameFilters({QStringLiteral("*")});
  }
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  dialog.selectFile(preset);
  if (ExecModal(dialog) != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.front();
}

// Changes `font` only when the user confirms, and tells by its result whether that happened.
// QFontDialog::getFont runs the dialog itself, so a runner set with SetModalRunner is not asked;
// replace ChooseFont to answer in the user's place.
bool ChoosePlayListFont(QFont& font, QWidget* parent) {
  bool ok = false;
  const QFont chosen =
      QFontDialog::getFont(&ok, font, parent, QString(), QFontDialog::DontUseNativeDialog);
  if (ok) font = chosen;
  return ok;
}

}  // namespace

// Gives the family and whole point size, such as "Arial 10". QFont::pointSize is -1 for a font set
// in pixels, so the size then comes from QFontInfo: 16 pixels on a 96 dpi screen read as 12.
QString FontText(const QFont& font) {
  // A font sized in pixels shows the point size it comes to on this screen.
  const int size = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
  return font.family() + u' ' + QString::number(size);
}

// ---- General page.

TCommonFrm::TCommonFrm(QWidget* parent) : QFrame(parent) {
  QVBoxLayout* layout = MakeGroup(this, GroupBox1, QStringLiteral("Общие настройки"));
  AutoPlayCB =
      Add(layout,
          ShowsSetting(new QCheckBox(QStringLiteral("Автоматически воспроизводить диск"), this),
                       "Auto play"),
          20);
  ShuffleCB = Add(
      layout, ShowsSetting(new QCheckBox(QStringLiteral("Произвольный порядок"), this), "Shuffle"),
      200);
  NonStopCB = Add(
      layout,
      ShowsSetting(new QCheckBox(QStringLiteral("Непрерывное воспроизведение"), this), "Repeat"),
      300);
  ForcePlayCB = Add(
      layout, ShowsSetting(new QCheckBox(QStringLiteral("Режим ознакомления"), this), "Force play"),
      400);
  QHBoxLayout* preview = Indented(layout, 18);
  auto* previewLabel = new QLabel(QStringLiteral("Воспроизводить первые"), this);
  preview->addWidget(previewLabel);
  ForceLenSE = ShowsSetting(new WholeSpinBox(this), "Preview length");
  ForceLenSE->setFixedWidth(64);
  // A screen reader names the box by the text before it, and tells its unit after it.
  previewLabel->setBuddy(ForceLenSE);
  ForceLenSE->setAccessibleDescription(QStringLiteral("с"));
  preview->addWidget(ForceLenSE);
  preview->addWidget(new QLabel(QStringLiteral("с"), this));
  preview->addStretch(1);
  ShowPLCB = Add(
      layout, ShowsSetting(new QCheckBox(QStringLiteral("Показывать список воспроизведения"), this),
                           "Show playlist"));
  TimeRG = Add(
      layout,
      ShowsSetting(new RadioGroup(QStringLiteral("Показывать, сколько времени"),
                                  {QStringLiteral("Прошло"), QStringLiteral("Осталось")}, 2, this),
                   "Show time left"));
  AuotSaveCB = Add(
      layout,
      ShowsSetting(new QCheckBox(QStringLiteral("Запоминать состояние"), this), "Auto save state"),
      22);
  LookUpCB =
      Add(layout,
          ShowsSetting(new QCheckBox(QStringLiteral("Искать описание новых дисков в сети"), this),
                       "Look up new discs"));
  layout->addStretch(1);
}

// ---- Title page.

TTitleFrm::TTitleFrm(QWidget* parent) : QFrame(parent) {
  QVBoxLayout* layout = MakeGroup(this, GroupBox1, QStringLiteral("Заголовок"));
  TitleED = Add(layout, ShowsSetting(new QLineEdit(this), "Title format"), 30);
  layout->addWidget(new QLabel(QStringLiteral("Также включает в себя:"), this));
  ShowNumCB = Add(layout,
                  ShowsSetting(new QCheckBox(QStringLiteral("Номер композиции в списке"), this),
                               "Show number of track"),
                  31);
  ShowLengthCB = Add(
      layout,
      ShowsSetting(new QCheckBox(QStringLiteral("Длительность композиции"), this), "Show length"),
      32);
  layout->addWidget(Separator(this));
  // The placeholders stay literal because the texts go to the labels without arg(). The narrow
  // literals are decoded as UTF-8, so the source must be compiled with that encoding.
  for (const char* line : {"%1 - исполнитель", "%2 - название композиции", "%3 - альбом",
                           "%4 - год", "%5 - комментарий к альбому", "%6 - комментарий к песне"}) {
    layout->addWidget(new QLabel(QString::fromUtf8(line), this));
  }
  layout->addWidget(Separator(this));
  layout->addWidget(new QLabel(QStringLiteral("По умолчанию %2 (т.е. название песни)"), this));
  layout->addStretch(1);
}

// ---- Now-playing file page.

TNpPrefFrm::TNpPrefFrm(QWidget* parent) : QFrame(parent), ChooseFile(ChooseNpFile) {
  // ChooseFile starts as the standard chooser and can be replaced, since Button1Click looks it up
  // at the time of the click.
  QVBoxLayout* layout = MakeGroup(this, GroupBox1, QStringLiteral("Файл состояния"));
  auto* fileRow = new QHBoxLayout;
  layout->addLayout(fileRow);
  FNameED = ShowsSetting(new QLineEdit(this), "NP file name");
  SetHelpContext(FNameED, 40);
  fileRow->addWidget(FNameED, 1);
  Button1 = new QPushButton(QStringLiteral("..."), this);
  Button1->setFixedWidth(28);
  SetHelpContext(Button1, 41);
  fileRow->addWidget(Button1);

  auto* options = new QHBoxLayout;
  layout->addLayout(options);
  // Equal stretch on the two lines keeps the caption in the middle of the row whatever the page
  // width.
  options->addWidget(Separator(this), 1);
  options->addWidget(new QLabel(QStringLiteral("Параметры"), this));
  options->addWidget(Separator(this), 1);

  // The setting's name reads like a yes/no flag, but the group offers three encodings, so its
  // value must not be treated as a boolean.
  CodePageRG = Add(layout,
                   ShowsSetting(new RadioGroup(QStringLiteral("Кодировка"),
                                               {QStringLiteral("OEM (DOS)"),
                                                QStringLiteral("Windows"), QStringLiteral("UTF-8")},
                                               3, this),
                                "Use OEM codepage"),
                   45);
  ReplaceCB =
      Add(layout,
          ShowsSetting(new QCheckBox(QStringLiteral("Заменять русскую Н на английскую"), this),
                       "Replace russian H"),
          42);
  EraseCB = Add(
      layout, ShowsSetting(new QCheckBox(QStringLiteral("Удалять после выхода из программы"), this),
                           "Delete np file on exit"));
  IncludeLenCB =
      Add(layout,
          ShowsSetting(new QCheckBox(QStringLiteral("Указывать длительность композиции"), this),
                       "Include length in np"),
          43);
  auto* formatRow = new QHBoxLayout;
  layout->addLayout(formatRow);
  Button2 = new QPushButton(QStringLiteral("Формат..."), this);
  formatRow->addWidget(Button2);
  formatRow->addStretch(1);
  layout->addStretch(1);
  UseNPCB =
      Add(layout,
          ShowsSetting(new QCheckBox(QStringLiteral("Сохранять состояние в файл"), this), "Use NP"),
          44);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  // `clicked` comes from the user's action and not from setChecked. Code that fills the box itself
  // has to call UseNPCBClick afterwards, or the other controls keep their old enabled state.
  connect(UseNPCB, &QCheckBox::clicked, this, [this] { UseNPCBClick(); });
}

// For an existing "C:/np/now.txt" the chooser gets the folder "C:/np" and the full text as preset.
// For a missing file, a folder or an empty field the folder stays empty, while the typed text is
// still passed on.
void TNpPrefFrm::Button1Click() {
  const QString typed = FNameED->text();
  const QFileInfo file(typed);
  // The dialog opens in the folder of a file that exists; otherwise where it chooses.
  const QString folder = !typed.isEmpty() && file.isFile() ? file.absolutePath() : QString();
  const QString chosen = ChooseFile ? ChooseFile(folder, typed, this) : QString();
  if (!chosen.isEmpty()) FNameED->setText(chosen);
}

// The dialog works on Formats directly and its result is not looked at here. It lives on the
// stack, so it is gone before its parent window can delete it.
void TNpPrefFrm::Button2Click() {
  TNpFormatF NpFormatF(Formats, window());
  ExecModal(NpFormatF);
}

// Greys everything that matters only while the file is written. UseNPCB itself must stay out of
// the list, or the user could not switch the page on again.
void TNpPrefFrm::UseNPCBClick() {
  const bool used = UseNPCB->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{FNameED, Button1, CodePageRG, ReplaceCB,
                                                          EraseCB, IncludeLenCB, Button2}) {
    control->setEnabled(used);
  }
}

// ---- Play list page.

namespace {

// Hands the name label, the four style labels and the button back through its reference
// parameters. The label order is bold, italic, underlined, struck out, and ShowFont relies on it
// by index.
QGroupBox* MakeFontGroup(QWidget* parent, const QString& caption, QLabel*& name,
                         std::array<QLabel*, 4>& styles, QPushButton*& button, int helpContext) {
  auto* group = new QGroupBox(caption, parent);
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(10, 6, 10, 6);
  name = new QLabel(group);
  // The bold face belongs to the label itself and says nothing about the font it names.
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  layout->addWidget(name);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  auto* styleColumn = new QVBoxLayout;
  styleColumn->setSpacing(0);
  row->addLayout(styleColumn, 1);
  const std::array<const char*, 4> captions = {"Полужирный", "Курсивный", "Подчеркнутый",
                                               "Зачеркнутый"};
  for (std::size_t i = 0; i < styles.size(); ++i) {
    styles[i] = new QLabel(QString::fromUtf8(captions[i]), group);
    styleColumn->addWidget(styles[i]);
  }
  button = new QPushButton(QStringLiteral("Шрифт..."), group);
  SetHelpContext(button, helpContext);
  row->addWidget(button, 0, Qt::AlignBottom);
  return group;
}

// A null font leaves the labels as they were. For a bold italic font the first two style labels
// are enabled and the last two greyed.
void ShowFont(const QFont* font, QLabel* name, const std::array<QLabel*, 4>& styles) {
  if (font == nullptr) return;
  name->setText(FontText(*font));
  // Keep this order in step with the captions in MakeFontGroup; swapping one side alone would mark
  // the wrong style.
  const std::array<bool, 4> has = {font->bold(), font->italic(), font->underline(),
                                   font->strikeOut()};
  // A style the font has stands out; the others are greyed.
  for (std::size_t i = 0; i < styles.size(); ++i) styles[i]->setEnabled(has[i]);
}

}  // namespace

TPLPrefFrm::TPLPrefFrm(QWidget* parent) : QFrame(parent), ChooseFont(ChoosePlayListFont) {
  QVBoxLayout* layout = MakeGroup(this, GroupBox1, QStringLiteral("Список вопроизведения"));
  NormalGB =
      MakeFontGroup(this, QStringLiteral("Обычный шрифт"), NFNameL, NormalStyleL, Button1, 50);
  layout->addWidget(NormalGB);
  CurrentGB =
      MakeFontGroup(this, QStringLiteral("Текущая дорожка"), CTFNameST, CurrentStyleL, Button2, 51);
  layout->addWidget(CurrentGB);
  OddSelCB =
      Add(layout,
          ShowsSetting(new QCheckBox(QStringLiteral("Различать четные и нечетные трэки"), this),
                       "Playlist odd items"),
          52);
  layout->addStretch(1);

  // The font pointers are read at the click, not here, so they may be set after the page is built.
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TPLPrefFrm::Button1Click() {
  Choose(NormalFont);
}

void TPLPrefFrm::Button2Click() {
  Choose(SelectedFont);
}

// Shared by both font buttons. `font` points to the caller's own object, which has to outlive the
// page's use of it; a null pointer or an empty ChooseFont makes the click do nothing.
void TPLPrefFrm::Choose(QFont* font) {
  if (font == nullptr || !ChooseFont) return;
  // The chooser works on a copy, so a cancelled choice cannot leave the caller's font half
  // changed.
  QFont chosen = *font;
  if (!ChooseFont(chosen, this)) return;
  // Taken at once: cancelling the preferences later keeps it.
  *font = chosen;
  RefreshFontTexts();
  // Called last, so that the handler finds the new font already stored and the labels up to date.
  if (OnFontChanged) OnFontChanged();
}

// The labels do not follow the fonts by themselves. After the pointers are set, or a font is
// changed elsewhere, this has to be called.
void TPLPrefFrm::RefreshFontTexts() {
  ShowFont(NormalFont, NFNameL, NormalStyleL);
  ShowFont(SelectedFont, CTFNameST, CurrentStyleL);
}

// ---- Miscellaneous page.

TMiscPrefsFrm::TMiscPrefsFrm(QWidget* parent) : QFrame(parent) {
  QVBoxLayout* layout = MakeGroup(this, GroupBox1, QStringLiteral("Прочее"));
  StopBeforeSeekCB =
      Add(layout,
          ShowsSetting(new QCheckBox(QStringLiteral("Останавливать перед перемещением"), this),
                       "Stop before seek"),
          1000);
  StopOnExitCB = Add(layout,
                     ShowsSetting(new QCheckBox(QStringLiteral("Останавливать после выхода"), this),
                                  "Stop on exit"),
                     60);

  RereadCDCB =
      Add(layout,
          ShowsSetting(new QCheckBox(QStringLiteral("Опрашивать компакт диск каждые"), this),
                       "Enable auto CD Check"),
          61);
  QHBoxLayout* intervalRow = Indented(layout, 18);
  ReReadIntSE = ShowsSetting(new WholeSpinBox(this), "CD Check interval");
  ReReadIntSE->setFixedWidth(64);
  // Shares context 61 with the check box above, so F1 on either control shows the same help.
  SetHelpContext(ReReadIntSE, 61);
  intervalRow->addWidget(ReReadIntSE);
  // The check box before it says what the box is for, the text after it its unit.
  ReReadIntSE->setAccessibleName(RereadCDCB->text());
  ReReadIntSE->setAccessibleDescription(QStringLiteral("секунд во время простоя"));
  intervalRow->addWidget(new QLabel(QStringLiteral("секунд во время простоя"), this));
  intervalRow->addStretch(1);

  auto* scrollRow = new QHBoxLayout;
  layout->addLayout(scrollRow);
  // The check box has no caption of its own; the two-line label beside it carries the text, and
  // both use help context 63.
  AutoScrollCB = ShowsSetting(new QCheckBox(this), "Autoscroll songname");
  SetHelpContext(AutoScrollCB, 63);
  scrollRow->addWidget(AutoScrollCB, 0, Qt::AlignTop);
  Label1 = new ClickLabel(
      QStringLiteral("Прокручивать название композиции,\nесли оно слишком длинное"), this);
  SetHelpContext(Label1, 63);
  scrollRow->addWidget(Label1, 1);

  layout->addStretch(1);
  Button1 = Add(layout, new QPushButton(QStringLiteral("Встроить в оболочку"), this), 1100);
  btnUseAsDef =
      Add(layout, new QPushButton(QStringLiteral("По умолчанию для AudioCD"), this), 1200);
  btnUndo = Add(layout, new QPushButton(QStringLiteral("Вернуть исходное состояние"), this), 1300);

  Label1->OnClick = [this] { Label1Click(); };
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(btnUseAsDef, &QPushButton::clicked, this, [this] { btnUseAsDefClick(); });
  connect(btnUndo, &QPushButton::clicked, this, [this] { btnUndoClick(); });
}

// Makes a click on the label act like a click on the box. toggle() flips the state and emits
// toggled but not clicked, so anything that must notice this route has to listen to toggled.
void TMiscPrefsFrm::Label1Click() {
  AutoScrollCB->toggle();
}

// Each shell button changes its neighbour's state only when its registration went through; a
// failure is reported by the default error handler and leaves the buttons as they are.
void TMiscPrefsFrm::Button1Click() {
  // The enabling stands after the registration inside the same command, so an exception from
  // RegisterInShell skips it.
  platform::RunCommand([this] {
    shell::RegisterInShell();
    btnUseAsDef->setEnabled(true);
  });
}

// Once the default is taken over there is something to undo, so btnUndo becomes available. This
// button stays enabled and can be pressed again.
void TMiscPrefsFrm::btnUseAsDefClick() {
  platform::RunCommand([this] {
    shell::MakeDefaultForAudioCD();
    btnUndo->setEnabled(true);
  });
}

// Turns off its own button after a successful restore, so the same undo is not offered twice;
// after a failure it stays enabled for another try.
void TMiscPrefsFrm::btnUndoClick() {
  platform::RunCommand([this] {
    shell::RestoreOriginalState();
    btnUndo->setEnabled(false);
  });
}

// Sets both buttons from the state found now. They start out enabled, as Qt widgets do, so call
// this before the page is used. It does not go through RunCommand, so an exception here reaches
// the caller.
void TMiscPrefsFrm::RefreshShellButtons() {
  const shell::ShellButtonStates states = shell::RefreshShellButtonStates();
  btnUseAsDef->setEnabled(states.makeDefaultEnabled);
  btnUndo->setEnabled(states.restoreEnabled);
}

}  // namespace sorvo::ui
