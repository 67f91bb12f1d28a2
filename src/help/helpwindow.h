#pragma once
// The help topics window: the contents with a search field on the left, the topic on the right.
#include <QWidget>
#include <vector>

#include "help/helpfile.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace sorvo::help {

class HelpTopicsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpTopicsWindow(QWidget* owner = nullptr);

  // Takes a freshly read file; the topic shown is chosen by ShowTopic.
  void SetDocument(HelpDocument document);
  // Shows a topic the document holds; false for a number it does not hold.
  bool ShowTopic(int number);
  int CurrentTopic() const { return current_; }
  // Narrows the contents to the topics holding every word of `text`; empty shows them all.
  void Search(const QString& text);
  // The topic numbers the contents list now, in order.
  std::vector<int> ListedTopics() const;

 private:
  void Display(int number, bool remember);
  void OpenFirstFound();
  void GoBack();

  HelpDocument document_;
  int current_ = -1;
  std::vector<int> history_;
  QLineEdit* search_;
  QListWidget* contents_;
  QLabel* nothingFound_;
  QTextBrowser* pane_;
  QPushButton* back_;
};

}  // namespace sorvo::help
