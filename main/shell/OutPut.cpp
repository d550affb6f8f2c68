/*
 * Builds a docked message list whose lines take their colour from their own text. Lines arrive one
 * by one through AddLine, called directly or by way of the sink, or in bulk through SetLines, and
 * both leave the last line selected. No colour is stored with an item: the delegate asks LineColor
 * whenever Qt prepares a line for drawing.
 */
#include "main/shell/OutPut.h"

#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "main/shell/Resource.h"

namespace {

// Draws each line in the colour of its text, also when it is selected.
class LineColorDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // The base call has to come first, since it fills in the text that the colour is chosen from.
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor color = CListBoxEx::LineColor(option->text);
    option->palette.setColor(QPalette::Text, color);
    option->palette.setColor(QPalette::HighlightedText, color);
  }
};

// The list as the message library sees it.
class OutputBarSink : public kv::OutputList {
 public:
  explicit OutputBarSink(CVRKOutPut* bar) : kv::OutputList(bar), bar_(bar) {}
  void addLine(const QString& line) override { bar_->AddLine(line); }

 private:
  CVRKOutPut* bar_;  // the parent
};

}  // namespace

CListBoxEx::CListBoxEx(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new LineColorDelegate(this));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setUniformItemSizes(true);
  // A pale selection keeps the coloured text of the newest line readable.
  QPalette p = palette();
  p.setColor(QPalette::Highlight, QColor(0xDD, 0xE8, 0xF5));
  setPalette(p);
}

QColor CListBoxEx::LineColor(const QString& text) {
  // The match is case-sensitive and "Error" wins: "0 Errors, 2 Warnings" is red, while "error"
  // alone stays black.
  if (text.contains(QLatin1String("Error"))) return QColor(255, 0, 0);
  if (text.contains(QLatin1String("Warning"))) return QColor(0, 0, 255);
  return QColor(0, 0, 0);
}

CVRKOutPut::CVRKOutPut(QWidget* parent)
    : QDockWidget(QStringLiteral("Output"), parent),
      tabs_(new QTabWidget(this)),
      list_(new CListBoxEx(tabs_)),
      second_(new QListWidget(this)),
      sink_(new OutputBarSink(this)) {
  setObjectName(QString::number(resource::ID_OUTPUT_BAR));
  tabs_->setObjectName(QString::number(resource::ID_OUTPUT_TAB));
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setDocumentMode(true);
  list_->setObjectName(QString::number(resource::ID_OUTPUT_LIST));
  second_->setObjectName(QString::number(resource::ID_OUTPUT_SECOND_LIST));
  second_->hide();
  tabs_->addTab(list_, QStringLiteral("Message"));
  setWidget(tabs_);
}

CVRKOutPut::~CVRKOutPut() = default;

void CVRKOutPut::AddLine(const QString& text) {
  if (tabs_->currentIndex() != 0) tabs_->setCurrentIndex(0);
  // The test runs before the append, so the list settles at 1001 lines. One line goes per call:
  // after SetLines with 1500, the count stays at 1500. takeItem hands over ownership, hence the
  // delete.
  if (list_->count() > kMaxLines) delete list_->takeItem(0);
  list_->addItem(text);
  list_->setCurrentRow(list_->count() - 1);
}

void CVRKOutPut::SetLines(const QStringList* lines) {
  tabs_->setCurrentIndex(0);
  list_->clear();
  if (lines == nullptr) return;
  list_->addItems(*lines);
  if (list_->count() > 0) list_->setCurrentRow(list_->count() - 1);
}
