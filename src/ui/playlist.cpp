/*
 * Builds the play list window, a list above a bottom panel with tool bar and close button, and
 * passes what the user does to handlers set from outside, so it holds no playback logic of its
 * own. A row stores its title, its length and its measured height; number, fonts and colours are
 * worked out by the delegate while painting, from the look of that moment. The owner refills the
 * list with ClearRows, one AddRow per track and SelectRow, which block the list's signals so that
 * OnClick does not run during the refill.
 */
#include "ui/playlist.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "platform/application.h"
#include "ui/fonts.h"
#include "ui/pictures.h"

namespace sorvo::ui {

namespace {

constexpr int kPanelHeight = 75;
constexpr int kButtonRightGap = 6;
constexpr int kBevelLeft = 4;
// Where a row keeps its length beside the title.
constexpr int kLengthRole = Qt::UserRole + 1;

// A screen reader meets the play list as a window of its own (a frame), as it meets the main
// window, not as a filler inside one: a plain widget made a window is described as the latter.
QAccessibleInterface* DescribePlayListWindow(const QString& /*className*/, QObject* object) {
  if (auto* window = qobject_cast<TPlayListF*>(object)) {
    return new QAccessibleWidget(window, QAccessible::Window);
  }
  // Qt offers the factory objects of other classes too; null lets it go on to its other factories.
  return nullptr;
}

}  // namespace

// Draws every row as the window asks: its own background, font and the two parts of its text.
class PlayListRowDelegate : public QStyledItemDelegate {
 public:
  // The window is both parent and reference, so the delegate goes when the window goes.
  explicit PlayListRowDelegate(TPlayListF& window)
      : QStyledItemDelegate(&window), window_(window) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int row = index.row();
    // The look is fetched anew for every row painted, so a Look handler has to be quick.
    const PlayListLook look = window_.CurrentLook();
    const QPalette& palette = window_.PlayListLB->palette();
    const bool selected = option.state.testFlag(QStyle::State_Selected);

    QColor background = palette.color(QPalette::Base);
    if (selected) {
      background = palette.color(QPalette::Highlight);
    } else if (look.oddItems && row % 2 == 1) {
      // Rows count from 0 here, so the shaded ones are those numbered 02, 04 and so on.
      background = palette.color(QPalette::Midlight);
    }
    const bool current = row == look.currentRow;
    const QFont& font = current ? look.selectedFont : look.normalFont;
    QColor colour = current ? look.selectedColor : look.normalColor;
    // Selection overrides the colour of the current row but not its font, so a selected current
    // row can still be told apart.
    if (selected) colour = palette.color(QPalette::HighlightedText);

    // The view paints all rows with one painter; font and pen set here must not leak into the next
    // row.
    painter->save();
    painter->fillRect(option.rect, background);
    const QString left = window_.RowLeftText(row);
    const QString right = window_.RowLength(row);
    const QRect area = option.rect.adjusted(2, 0, -2, 0);
    painter->setFont(font);
    painter->setPen(colour);
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance(right);
    // The length gets its full width and the title is elided in what remains, less a gap of 5. In
    // a row 341 wide starting at 0, the area runs from 2 to 338; a length 30 wide leaves the title
    // 302 pixels, 2 to 303, and itself takes 309 to 338.
    const QRect leftArea(area.left(), area.top(), std::max(area.width() - w - 5, 0), area.height());
    painter->drawText(leftArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(left, Qt::ElideRight, leftArea.width()));
    const QRect rightArea(area.right() - w + 1, area.top(), w, area.height());
    painter->drawText(rightArea, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, right);
    if (option.state.testFlag(QStyle::State_HasFocus)) {
      // Where the keyboard stands in the list.
      painter->setPen(QPen(colour, 1, Qt::DotLine));
      // A one-pixel pen draws a rectangle one pixel beyond its width and height, hence the -1:
      // otherwise the frame would spill into the next row.
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Rows keep the height measured when they were added.
    const QVariant measured = index.data(Qt::SizeHintRole);
    if (measured.isValid()) return measured.toSize();
    return QStyledItemDelegate::sizeHint(option, index);
  }

 private:
  TPlayListF& window_;
};

TPlayListF::TPlayListF(QWidget* parent) : QWidget(parent, Qt::Window) {
  // The static makes the factory register once, however many windows are built. installFactory
  // returns nothing, so the comma supplies the value.
  static const bool described = (QAccessible::installFactory(DescribePlayListWindow), true);
  (void)described;
  setWindowTitle(kPlayListCaption);
  // The play list has a task-bar entry of its own, which names the program too.
  platform::ShowApplicationTitleIn(*this);
  // Closing only hides the window; its rows and handlers are kept for the next showing.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Closing the main window ends the program also while this window is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(NamedFont(QStringLiteral("MS Sans Serif"), 13));
  setMinimumWidth(200);
  // The window is still hidden, so Qt holds the resize event back until the first showing. By then
  // the children that resizeEvent places exist.
  resize(341, 363);

  const auto makeAction = [this](const char* caption, const char* hint, const QKeySequence& key,
                                 PlayListPictureId picture) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    if (hint != nullptr) action->setToolTip(QString::fromUtf8(hint));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setIcon(PlayListPicture(picture));
    // While an action is disabled, its button, its menu entry and its shortcut are all dead.
    action->setEnabled(false);
    // Shortcuts work only for actions that belong to a widget; added to the window itself, they do
    // not depend on the menu or the tool bar.
    addAction(action);
    return action;
  };
  Up = makeAction("Вв&ерх", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Up), PlayListPictureId::Up);
  Down =
      makeAction("Вн&из", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Down), PlayListPictureId::Down);
  Del = makeAction("&Удалить", nullptr, QKeySequence(Qt::Key_Delete), PlayListPictureId::Delete);
  Restore = makeAction("&Восстановить", "Восстановить список воспроизведения",
                       QKeySequence(Qt::CTRL | Qt::Key_R), PlayListPictureId::Restore);
  // The lambda reads the handler when the action fires, so handlers may be set or replaced after
  // construction.
  connect(Up, &QAction::triggered, this, [this] { Run(OnUp); });
  connect(Down, &QAction::triggered, this, [this] { Run(OnDown); });
  connect(Del, &QAction::triggered, this, [this] { Run(OnDel); });
  connect(Restore, &QAction::triggered, this, [this] { Run(OnRestore); });

  PlayListLB = new QListWidget(this);
  PlayListLB->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The current row may have a larger font and so a different height.
  PlayListLB->setUniformItemSizes(false);
  PlayListLB->setItemDelegate(new PlayListRowDelegate(*this));
  PlayListLB->setContextMenuPolicy(Qt::CustomContextMenu);
  PlayListLB->installEventFilter(this);
  connect(PlayListLB, &QListWidget::itemSelectionChanged, this, [this] { Run(OnClick); });
  // One click can change both the selection and the current row, so OnClick may run twice for it
  // and has to bear repetition.
  connect(PlayListLB, &QListWidget::currentRowChanged, this, [this] { Run(OnClick); });
  connect(PlayListLB, &QListWidget::itemDoubleClicked, this, [this] { Run(OnMakeCurrent); });

  MakeCurrentMI = new QAction(QStringLiteral("Сделать &текущей"), this);
  HelpMI = new QAction(QStringLiteral("&Справка"), this);
  connect(MakeCurrentMI, &QAction::triggered, this, [this] { Run(OnMakeCurrent); });
  connect(HelpMI, &QAction::triggered, this, [this] { Run(OnHelp); });
  PopupMenu1 = new QMenu(this);
  PopupMenu1->addAction(MakeCurrentMI);
  PopupMenu1->addSeparator();
  PopupMenu1->addActions({Up, Down, Del, Restore});
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(HelpMI);
  connect(PlayListLB, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(PlayListLB->viewport()->mapToGlobal(at)); });

  Panel1 = new QWidget(this);
  ToolBar1 = new QToolBar(Panel1);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->layout()->setSpacing(0);
  ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
  const auto addButton = [this](QAction* action) {
    ToolBar1->addAction(action);
    auto* button = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(action));
    button->setFixedSize(23, 22);
    button->setAutoRaise(true);
    return button;
  };
  UpBtn = addButton(Up);
  DownBtn = addButton(Down);
  DelBtn = addButton(Del);
  RetBtn = addButton(Restore);
  ToolBar1->addSeparator();
  auto* help = new QAction(PlayListPicture(PlayListPictureId::Help), QString(), this);
  help->setToolTip(QStringLiteral("Справка к этому окну"));
  connect(help, &QAction::triggered, this, [this] { Run(OnHelp); });
  HelpTB = addButton(help);
  // A button with a picture alone is named by its hint.
  HelpTB->setAccessibleName(help->toolTip());
  ToolBar1->adjustSize();

  Bevel1 = new QFrame(Panel1);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Raised);

  LenST = new QLabel(Panel1);
  Button2 = new QPushButton(QStringLiteral("&Закрыть"), Panel1);
  Button2->setFixedSize(75, 25);
  connect(Button2, &QPushButton::clicked, this, &QWidget::close);
}

void TPlayListF::Run(const std::function<void()>& handler) {
  if (handler) handler();
}

PlayListLook TPlayListF::CurrentLook() const {
  if (Look) return Look();
  PlayListLook look;
  look.normalFont = font();
  look.selectedFont = font();
  look.normalColor = palette().color(QPalette::Text);
  look.selectedColor = look.normalColor;
  return look;
}

void TPlayListF::ClearRows() {
  const QSignalBlocker quiet(PlayListLB);
  PlayListLB->clear();
}

void TPlayListF::AddRow(const QString& title, const QString& length) {
  const PlayListLook look = CurrentLook();
  const int row = PlayListLB->count();
  // The new row's index equals the count before it is added. The look must already name the
  // current row at this point, or that row is measured with the normal font.
  const QFont& font = row == look.currentRow ? look.selectedFont : look.normalFont;
  auto* item = new QListWidgetItem(title);
  item->setData(kLengthRole, length);
  // Width 0 keeps long titles from making the list scroll sideways: the view stretches rows to its
  // own width and the delegate elides.
  item->setSizeHint(QSize(0, QFontMetrics(font).height()));
  const QSignalBlocker quiet(PlayListLB);
  PlayListLB->addItem(item);
}

std::vector<int> TPlayListF::SelectedRows() const {
  std::vector<int> rows;
  for (int r = 0; r < PlayListLB->count(); ++r) {
    if (PlayListLB->item(r)->isSelected()) rows.push_back(r);
  }
  return rows;
}

// A row outside the list gives a null item and counts as not selected.
bool TPlayListF::IsSelected(int row) const {
  const QListWidgetItem* item = PlayListLB->item(row);
  return item != nullptr && item->isSelected();
}

// Makes the given row the only selected one; a row out of range, such as -1, leaves nothing
// selected and no current row.
void TPlayListF::SelectRow(int row) {
  const QSignalBlocker quiet(PlayListLB);
  if (row < 0 || row >= PlayListLB->count()) {
    PlayListLB->clearSelection();
    PlayListLB->setCurrentRow(-1);
  } else {
    PlayListLB->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  }
  // The look may have changed without the list widget knowing, so all visible rows are repainted,
  // not just those whose selection changed.
  PlayListLB->viewport()->update();
}

QString TPlayListF::RowLeftText(int row) const {
  const QListWidgetItem* item = PlayListLB->item(row);
  if (item == nullptr) return {};
  // Numbers have at least two digits: row 8 gives "09. ", row 9 gives "10. ".
  return (row < 9 ? QStringLiteral("0") : QString()) + QString::number(row + 1) +
         QStringLiteral(". ") + item->text();
}

QString TPlayListF::RowLength(int row) const {
  const QListWidgetItem* item = PlayListLB->item(row);
  return item == nullptr ? QString() : item->data(kLengthRole).toString();
}

void TPlayListF::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Run(OnShow);
  // Checked after OnShow, since that handler may enable or disable the list.
  if (PlayListLB->isEnabled()) PlayListLB->setFocus();
}

void TPlayListF::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // At the starting size of 341 by 363 the list is 288 high and the panel begins at 288. A window
  // lower than the panel gives the list height 0 instead of a negative one.
  PlayListLB->setGeometry(0, 0, width(), std::max(height() - kPanelHeight, 0));
  Panel1->setGeometry(0, height() - kPanelHeight, width(), kPanelHeight);
  ToolBar1->move(kBevelLeft, 4);
  Bevel1->setGeometry(kBevelLeft, 32, std::max(Panel1->width() - 2 * kBevelLeft, 0), 2);
  Button2->move(Panel1->width() - Button2->width() - kButtonRightGap,
                kPanelHeight - Button2->height() - 8);
  // At width 341 the button stands at x 260, so the label is 244 wide and ends 8 pixels before it.
  LenST->setGeometry(8, kPanelHeight - 8 - 25, std::max(Button2->x() - 16, 0), 25);
  PlayListLB->viewport()->update();
}

void TPlayListF::closeEvent(QCloseEvent* event) {
  event->accept();
  // The handler runs while the window is still on screen, as Qt hides it after this event, and it
  // gets no event with which to refuse the closing.
  Run(OnClose);
}

bool TPlayListF::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PlayListLB && event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // A held key can send repeated releases; only the real one counts, so OnMakeCurrent runs once
    // per press.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
      Run(OnMakeCurrent);
    }
  }
  // The key is not consumed, so the list still handles it as usual.
  return QWidget::eventFilter(watched, event);
}

}  // namespace sorvo::ui
