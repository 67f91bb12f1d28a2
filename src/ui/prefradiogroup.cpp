#include "ui/prefradiogroup.h"

#include <QGridLayout>

namespace sorvo::ui {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group_->addButton(button, i);
    // Items fill the first column top to bottom, then the next.
    layout->addWidget(button, i % rows, i / rows);
    items_.push_back(button);
  }
}

int RadioGroup::ItemIndex() const {
  return group_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
  if (index >= 0 && index < static_cast<int>(items_.size())) {
    items_[static_cast<std::size_t>(index)]->setChecked(true);
    return;
  }
  // No item chosen: the group must let go of its exclusive choice to clear it.
  group_->setExclusive(false);
  for (QRadioButton* item : items_) item->setChecked(false);
  group_->setExclusive(true);
}

}  // namespace sorvo::ui
