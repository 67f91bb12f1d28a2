#pragma once
// The five pages of the preferences dialog. Each page only shows and edits its controls; the
// preferences command fills them from the player state and reads them back. The actions that
// work at once (fonts, formats, shell registration) act through what the command hands the
// pages: the play list fonts, the four now-playing formats and the shell registration.
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <functional>

#include "ui/clicklabel.h"
#include "ui/npformat.h"
#include "ui/prefradiogroup.h"
#include "ui/prefspinbox.h"

namespace sorvo::ui {

// General page.
class TCommonFrm : public QFrame {
  Q_OBJECT

 public:
  explicit TCommonFrm(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QCheckBox* AutoPlayCB;
  QCheckBox* ShuffleCB;
  QCheckBox* NonStopCB;
  QCheckBox* ForcePlayCB;
  WholeSpinBox* ForceLenSE;
  QCheckBox* ShowPLCB;
  RadioGroup* TimeRG;
  QCheckBox* AuotSaveCB;
  QCheckBox* LookUpCB;  // look new discs up online
};

// Title page.
class TTitleFrm : public QFrame {
  Q_OBJECT

 public:
  explicit TTitleFrm(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QLineEdit* TitleED;
  QCheckBox* ShowNumCB;
  QCheckBox* ShowLengthCB;
};

// Now-playing file page.
class TNpPrefFrm : public QFrame {
  Q_OBJECT

 public:
  explicit TNpPrefFrm(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QLineEdit* FNameED;
  QPushButton* Button1;
  RadioGroup* CodePageRG;
  QCheckBox* ReplaceCB;
  QCheckBox* EraseCB;
  QCheckBox* IncludeLenCB;
  QPushButton* Button2;
  QCheckBox* UseNPCB;

  // The formats that "Формат..." edits; set by whoever opens the dialog.
  NpFormatFields Formats;
  // Asks for a file: the folder to open in (empty: the dialog's choice), the name preset in it.
  // Gives the chosen full path, or an empty text when the user cancels.
  std::function<QString(const QString& folder, const QString& preset, QWidget* parent)> ChooseFile;

  void Button1Click();
  void Button2Click();
  // The enabling rule: the file's settings are enabled exactly while the file is used.
  void UseNPCBClick();
};

// Play list page.
class TPLPrefFrm : public QFrame {
  Q_OBJECT

 public:
  explicit TPLPrefFrm(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QGroupBox* NormalGB;
  QLabel* NFNameL;
  std::array<QLabel*, 4> NormalStyleL;  // bold, italic, underline, strike-out
  QPushButton* Button1;
  QGroupBox* CurrentGB;
  QLabel* CTFNameST;
  std::array<QLabel*, 4> CurrentStyleL;
  QPushButton* Button2;
  QCheckBox* OddSelCB;

  // The two fonts of the play list; set by whoever opens the dialog.
  QFont* NormalFont = nullptr;
  QFont* SelectedFont = nullptr;
  // Runs after a confirmed font choice, so that an open play list can repaint at once.
  std::function<void()> OnFontChanged;
  // Asks for a font, preset to `font`; true with the choice in `font` when the user confirms.
  std::function<bool(QFont& font, QWidget* parent)> ChooseFont;

  void Button1Click();
  void Button2Click();
  void RefreshFontTexts();

 private:
  void Choose(QFont* font);
};

// Miscellaneous page.
class TMiscPrefsFrm : public QFrame {
  Q_OBJECT

 public:
  explicit TMiscPrefsFrm(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QCheckBox* StopBeforeSeekCB;
  QCheckBox* StopOnExitCB;
  QCheckBox* RereadCDCB;
  WholeSpinBox* ReReadIntSE;
  QCheckBox* AutoScrollCB;
  ClickLabel* Label1;
  QPushButton* Button1;
  QPushButton* btnUseAsDef;
  QPushButton* btnUndo;

  void Label1Click();
  void Button1Click();
  void btnUseAsDefClick();
  void btnUndoClick();
  // Enables the last two shell buttons as the shell's entries say.
  void RefreshShellButtons();
};

// The font text of a group: "Times New Roman 12".
QString FontText(const QFont& font);

}  // namespace sorvo::ui
