#include "help/helpwindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace sorvo::help {
namespace {

constexpr int kTopicRole = Qt::UserRole;

// Russian writing often puts е for ё ("еще", "все"): a search treats the two as one letter.
QString WithoutYo(QString text) {
  return text.replace(u'ё', u'е').replace(u'Ё', u'Е');
}

bool HoldsEveryWord(const HelpTopic& topic, const QStringList& words) {
  const QString text = WithoutYo(topic.plainText);
  for (const QString& word : words) {
    if (!text.contains(WithoutYo(word), Qt::CaseInsensitive)) return false;
  }
  return true;
}

// The word as a pattern that finds it in the text with е or ё in either place.
QRegularExpression WordPattern(const QString& word) {
  QString pattern = QRegularExpression::escape(WithoutYo(word));
  pattern.replace(u'е', QStringLiteral("[её]")).replace(u'Е', QStringLiteral("[ЕЁ]"));
  return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

HelpTopicsWindow::HelpTopicsWindow(QWidget* owner)
    : QWidget(owner, Qt::Window),
      search_(new QLineEdit),
      contents_(new QListWidget),
      nothingFound_(new QLabel(QStringLiteral("Ничего не найдено."))),
      pane_(new QTextBrowser),
      back_(new QPushButton(QStringLiteral("&Назад"))) {
  setObjectName(QStringLiteral("HelpTopicsWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  // Help left open does not keep the program running once the player's window has closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(900, 580);

  auto* home = new QPushButton(QStringLiteral("&Содержание"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(home);
  buttons->addWidget(back_);
  buttons->addStretch();

  search_->setPlaceholderText(QStringLiteral("Поиск: введите слова"));
  search_->setClearButtonEnabled(true);
  nothingFound_->setObjectName(QStringLiteral("nothingFound"));
  nothingFound_->setWordWrap(true);
  nothingFound_->hide();

  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(new QLabel(QStringLiteral("Разделы справки:")));
  leftLayout->addWidget(search_);
  leftLayout->addWidget(nothingFound_);
  leftLayout->addWidget(contents_, 1);

  contents_->setWordWrap(true);
  contents_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pane_->setOpenLinks(false);
  auto* splitter = new QSplitter;
  splitter->addWidget(left);
  splitter->addWidget(pane_);
  // A narrower window narrows the contents column too, not the text alone.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 2);
  splitter->setSizes({300, 600});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(splitter, 1);

  connect(home, &QPushButton::clicked, this, [this] {
    if (!document_.topics.empty()) Display(document_.ContentsTopic().number, true);
  });
  connect(back_, &QPushButton::clicked, this, [this] { GoBack(); });
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { Search(text); });
  connect(search_, &QLineEdit::returnPressed, this, [this] { OpenFirstFound(); });
  connect(contents_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { Display(item->data(kTopicRole).toInt(), true); });
  connect(contents_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Display(item->data(kTopicRole).toInt(), true); });
  connect(pane_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    // The file's links were checked when it was read; other addresses are not followed.
    if (url.scheme() == QStringLiteral("topic")) ShowTopic(url.path().toInt());
  });
}

void HelpTopicsWindow::SetDocument(HelpDocument document) {
  document_ = std::move(document);
  setWindowTitle(document_.title.isEmpty() ? QStringLiteral("Справка")
                                           : QStringLiteral("Справка: ") + document_.title);
  contents_->clear();
  for (const HelpTopic& topic : document_.topics) {
    auto* item = new QListWidgetItem(topic.title, contents_);
    item->setData(kTopicRole, topic.number);
  }
  // Topics that are gone from the new file leave the history.
  std::erase_if(history_, [this](int number) { return !document_.FindTopic(number); });
  // The topic on screen stays the one to go back to, if the new file still has it.
  if (!document_.FindTopic(current_)) current_ = -1;
  // Help asked for again starts with every topic listed, not with the last search's filter.
  search_->clear();
  Search(QString());
}

bool HelpTopicsWindow::ShowTopic(int number) {
  if (!document_.FindTopic(number)) return false;
  Display(number, true);
  return true;
}

void HelpTopicsWindow::Display(int number, bool remember) {
  const HelpTopic* topic = document_.FindTopic(number);
  if (!topic) return;
  if (remember && current_ >= 0 && current_ != number) history_.push_back(current_);
  current_ = number;
  pane_->setHtml(topic->html);
  const QStringList words = search_->text().split(u' ', Qt::SkipEmptyParts);
  if (!words.isEmpty()) pane_->find(WordPattern(words.front()));  // where the word stands
  for (int row = 0; row < contents_->count(); ++row) {
    if (contents_->item(row)->data(kTopicRole).toInt() == number) {
      const QSignalBlocker quiet(contents_);
      contents_->setCurrentRow(row);
    }
  }
  back_->setEnabled(!history_.empty());
}

void HelpTopicsWindow::Search(const QString& text) {
  const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
  int shown = 0;
  for (int row = 0; row < contents_->count(); ++row) {
    QListWidgetItem* item = contents_->item(row);
    const HelpTopic* topic = document_.FindTopic(item->data(kTopicRole).toInt());
    const bool match = topic && HoldsEveryWord(*topic, words);
    item->setHidden(!match);
    shown += match ? 1 : 0;
  }
  nothingFound_->setVisible(shown == 0);
}

std::vector<int> HelpTopicsWindow::ListedTopics() const {
  std::vector<int> listed;
  for (int row = 0; row < contents_->count(); ++row) {
    if (!contents_->item(row)->isHidden()) {
      listed.push_back(contents_->item(row)->data(kTopicRole).toInt());
    }
  }
  return listed;
}

void HelpTopicsWindow::OpenFirstFound() {
  const std::vector<int> listed = ListedTopics();
  if (!listed.empty()) Display(listed.front(), true);
}

void HelpTopicsWindow::GoBack() {
  if (history_.empty()) return;
  const int previous = history_.back();
  history_.pop_back();
  Display(previous, false);
}

}  // namespace sorvo::help
