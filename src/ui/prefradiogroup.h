#pragma once
// A framed group of radio buttons laid out in columns, chosen by index.
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>
#include <vector>

namespace sorvo::ui {

class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  RadioGroup(const QString& caption, const QStringList& items, int columns,
             QWidget* parent = nullptr);

  // The index of the chosen item, -1 when none is chosen.
  int ItemIndex() const;
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }

 private:
  QButtonGroup* group_;
  std::vector<QRadioButton*> items_;
};

}  // namespace sorvo::ui
