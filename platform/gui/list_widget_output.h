#pragma once
// An output list over a QListWidget: each line becomes one item. It is a
// child of the list widget, so it goes with it.

#include <QListWidget>

#include "platform/output_list.h"

namespace kv {

class ListWidgetOutput : public OutputList {
 public:
  explicit ListWidgetOutput(QListWidget* list) : OutputList(list), list_(list) {}
  void addLine(const QString& line) override { list_->addItem(line); }

 private:
  QListWidget* list_;  // the parent
};

}  // namespace kv
