/*
 * Builds the preferences dialog and keeps the page on the right in step with the tree on the left.
 * The constructor creates the tree, the five pages and the connections, then FormCreate selects
 * the first node. From there each change of node goes through TreeView1Change, which works out the
 * node's level and index, asks PageFor for the page and shows that one alone. The dialog stores no
 * settings: it only closes with accept or reject.
 */
#include "ui/preff.h"
#include "ui/centre.h"
#include "ui/fonts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "help/help.h"

namespace sorvo::ui {

TPrefF::TPrefF(QWidget* parent)
    : QDialog(parent),
      ShowContextHelp([](int context, const QPoint& at) { help::ShowHelpContext(context, at); }) {
  setWindowTitle(QStringLiteral("Настройки"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(542, 339);
  // Laid out for the dialog font, whatever font and size the desktop uses.
  setFont(DialogFont());

  TreeView1 = new QTreeWidget(this);
  TreeView1->setHeaderHidden(true);
  TreeView1->setRootIsDecorated(true);
  SetHelpContext(TreeView1, 10);
  // The order of creation sets the indexes PageFor works with: 0 to 3 at the top level, and 0 at
  // level 1 for the child of the second node. Moving a node here means changing PageFor too.
  auto* general = new QTreeWidgetItem(TreeView1, {QStringLiteral("Общие")});
  auto* title = new QTreeWidgetItem(TreeView1, {QStringLiteral("Заголовок")});
  new QTreeWidgetItem(title, {QStringLiteral("Файл состояния")});
  new QTreeWidgetItem(TreeView1, {QStringLiteral("Список воспроизведения")});
  new QTreeWidgetItem(TreeView1, {QStringLiteral("Прочее")});
  (void)general;

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Отмена"), this);

  auto* left = new QWidget(this);
  left->setFixedWidth(209);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(TreeView1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  leftLayout->addLayout(buttons);

  // The pages lie on top of one another in one place.
  auto* pageArea = new QWidget(this);
  auto* stack = new QStackedLayout(pageArea);
  // In this mode the layout does not hide pages by itself, which leaves showing and hiding to
  // TreeView1Change.
  stack->setStackingMode(QStackedLayout::StackAll);
  CommonFrm = new TCommonFrm(pageArea);
  TitleFrm = new TTitleFrm(pageArea);
  NpPrefFrm = new TNpPrefFrm(pageArea);
  PLPrefFrm = new TPLPrefFrm(pageArea);
  MiscPrefsFrm = new TMiscPrefsFrm(pageArea);
  pages_ = {CommonFrm, TitleFrm, NpPrefFrm, PLPrefFrm, MiscPrefsFrm};
  for (QFrame* page : pages_) stack->addWidget(page);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(left);
  layout->addWidget(pageArea, 1);

  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // Connected before FormCreate, so the selection made there already comes through this slot.
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });

  // The member is read at each request, so a replacement set later takes effect, and an empty one
  // shows nothing.
  InstallContextHelp(this, [this](int context, const QPoint& at) {
    if (ShowContextHelp) ShowContextHelp(context, at);
  });

  FormCreate();
}

void TPrefF::FormCreate() {
  TreeView1->expandAll();
  TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
  // Called directly as well, because no signal comes if the first node was current already.
  TreeView1Change();
  TreeView1->setFocus();
}

QFrame* TPrefF::PageFor(int level, int index) const {
  // The rule goes by the index within the parent: index 0 is the general page at the top level
  // and the now-playing page below it.
  switch (index) {
    case 0:
      // The cast gives both branches a common type, as the two page classes are unrelated to each
      // other. Level matters only for index 0; the other cases ignore it.
      return level == 0 ? static_cast<QFrame*>(CommonFrm) : NpPrefFrm;
    case 1:
      return TitleFrm;
    case 2:
      return PLPrefFrm;
    case 3:
      return MiscPrefsFrm;
    default:
      return nullptr;
  }
}

QFrame* TPrefF::CurrentPage() const {
  for (QFrame* page : pages_) {
    // isVisibleTo asks whether the page would show if the dialog were shown, so the answer is
    // right before the dialog opens too, when isVisible would be false for all pages.
    if (page->isEnabled() && page->isVisibleTo(const_cast<TPrefF*>(this))) return page;
  }
  return nullptr;
}

void TPrefF::TreeView1Change() {
  QTreeWidgetItem* node = TreeView1->currentItem();
  if (node == nullptr) return;
  int level = 0;
  // Counts the ancestors: a top-level node has none and gets level 0, its child level 1.
  for (const QTreeWidgetItem* up = node->parent(); up != nullptr; up = up->parent()) ++level;
  const int index = node->parent() != nullptr ? node->parent()->indexOfChild(node)
                                              : TreeView1->indexOfTopLevelItem(node);
  QFrame* shown = PageFor(level, index);
  // A node without a page leaves the previous page in place.
  if (shown == nullptr) return;
  for (QFrame* page : pages_) {
    const bool chosen = page == shown;
    // Both states are set together because CurrentPage tests both.
    page->setEnabled(chosen);
    page->setVisible(chosen);
  }
  shown->raise();
}

// Runs at each show, so a dialog that was moved and closed is centred again when reopened.
void TPrefF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the desktop, whatever window opened it.
  CentreOnDesktop(*this);
}

}  // namespace sorvo::ui
