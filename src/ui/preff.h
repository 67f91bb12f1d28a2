#pragma once
// The preferences dialog "Настройки": a tree of five pages on the left, the chosen page on the
// right, OK and "Отмена" under the tree.
#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <array>

#include "ui/prefhelp.h"
#include "ui/prefpages.h"

namespace sorvo::ui {

class TPrefF : public QDialog {
  Q_OBJECT

 public:
  explicit TPrefF(QWidget* parent = nullptr);

  QTreeWidget* TreeView1;
  QPushButton* Button1;  // "OK"
  QPushButton* Button2;  // "Отмена"
  TCommonFrm* CommonFrm;
  TTitleFrm* TitleFrm;
  TNpPrefFrm* NpPrefFrm;
  TPLPrefFrm* PLPrefFrm;
  TMiscPrefsFrm* MiscPrefsFrm;

  // Shows a control's help context; the program's help unless replaced.
  ContextHelpShower ShowContextHelp;

  // Expands the tree and selects its first node.
  void FormCreate();
  // Shows the page of the selected node and disables the others.
  void TreeView1Change();
  // The page shown for a node at this level and index within its parent.
  QFrame* PageFor(int level, int index) const;
  // The page shown now.
  QFrame* CurrentPage() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::array<QFrame*, 5> pages_{};
};

}  // namespace sorvo::ui
