#pragma once
// The play list window: the disc's own play order, one row per listed entry, with the tool bar,
// popup menu and keys that edit it. The rows hold "title|length" texts and are drawn by the
// window: number, title cut with an ellipsis, length at the right edge, the current track's row
// in a font of its own. The player fills the list and binds the handlers.
#include <QAction>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <functional>

namespace sorvo::ui {

inline const QString kPlayListCaption = QStringLiteral("Список воспроизведения");

// What the rows are drawn with, asked of the player whenever rows are measured or drawn.
struct PlayListLook {
  QFont normalFont;
  QFont selectedFont;
  QColor normalColor;
  QColor selectedColor;
  bool oddItems = false;
  int currentRow = -1;  // the row in the current-track font; -1: none
};

class TPlayListF : public QWidget {
  Q_OBJECT

 public:
  explicit TPlayListF(QWidget* parent = nullptr);

  QListWidget* PlayListLB = nullptr;
  QWidget* Panel1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* UpBtn = nullptr;
  QToolButton* DownBtn = nullptr;
  QToolButton* DelBtn = nullptr;
  QToolButton* RetBtn = nullptr;
  QToolButton* HelpTB = nullptr;
  QFrame* Bevel1 = nullptr;
  QLabel* LenST = nullptr;
  QPushButton* Button2 = nullptr;  // "&Закрыть"
  QMenu* PopupMenu1 = nullptr;
  QAction* MakeCurrentMI = nullptr;  // "Сделать &текущей"
  QAction* HelpMI = nullptr;         // "&Справка"

  QAction* Up = nullptr;
  QAction* Down = nullptr;
  QAction* Del = nullptr;
  QAction* Restore = nullptr;

  // The total length of the listed entries, shown after the "/" of the length label.
  QString ListLengthText;

  // Empties the list; filling clears the selection.
  void ClearRows();
  // Adds a row, measured with the look of this moment: the title at the left, the length at the
  // right edge. The two stay apart, so a title may hold any character.
  void AddRow(const QString& title, const QString& length);
  int RowCount() const { return PlayListLB->count(); }
  // Rows selected, in ascending order.
  std::vector<int> SelectedRows() const;
  bool IsSelected(int row) const;
  // Makes the row the list's current one and selects it alone; -1 leaves no current row.
  void SelectRow(int row);
  int CurrentRow() const { return PlayListLB->currentRow(); }

  // A row's two parts as drawn: the left one is "0" before numbers below 10, the number, ". "
  // and the title; the right one is the length.
  QString RowLeftText(int row) const;
  QString RowLength(int row) const;

  std::function<PlayListLook()> Look;
  // Handlers the player binds. OnClick runs when the selection or the current row changes.
  std::function<void()> OnClick;
  std::function<void()> OnMakeCurrent;  // double click, "Сделать &текущей", Enter released
  std::function<void()> OnUp;
  std::function<void()> OnDown;
  std::function<void()> OnDel;
  std::function<void()> OnRestore;
  std::function<void()> OnHelp;
  std::function<void()> OnShow;
  std::function<void()> OnClose;  // the window is closing, by its button or its close box

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Run(const std::function<void()>& handler);
  PlayListLook CurrentLook() const;
  friend class PlayListRowDelegate;
};

}  // namespace sorvo::ui
