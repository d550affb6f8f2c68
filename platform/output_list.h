#pragma once
// The main window's output list as the libraries see it: a sink for lines.
// The message catalogue asks the main window for it with the numbered
// message UM_SET_OUTPUT_LISTBOX; the main window hands over its list (see
// platform/gui/list_widget_output.h for the one over a QListWidget). It is a
// QObject so a holder can tell when the list is gone.

#include <QObject>
#include <QString>

namespace kv {

class OutputList : public QObject {
 public:
  using QObject::QObject;
  virtual void addLine(const QString& line) = 0;
};

}  // namespace kv
