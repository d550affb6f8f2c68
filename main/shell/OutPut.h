#pragma once
// The "Output" bar: one tab, "Message", holding the report list of the
// system (program checks, connection and online results, save reports,
// conversion logs). Lines with "Error" in them are drawn red, lines with
// "Warning" blue, the rest black.
//
//   CVRKOutPut bar(mainWindow);
//   bar.AddLine(QStringLiteral("The project has been saved.( Line1 )"));

#include <QColor>
#include <QDockWidget>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include "platform/output_list.h"

class QTabWidget;

// The message list: its lines are coloured by their text.
class CListBoxEx : public QListWidget {
 public:
  explicit CListBoxEx(QWidget* parent = nullptr);

  // The colour a line is drawn in: red when "Error" occurs anywhere in it,
  // else blue when "Warning" does, else black.
  static QColor LineColor(const QString& text);
};

class CVRKOutPut : public QDockWidget {
 public:
  // The list keeps at most this many lines before AddLine drops the oldest.
  static constexpr int kMaxLines = 1000;

  explicit CVRKOutPut(QWidget* parent = nullptr);
  ~CVRKOutPut() override;

  // Brings the message tab to the front, drops the oldest line when the
  // list holds more than kMaxLines, appends the text and selects it.
  void AddLine(const QString& text);
  // Brings the message tab to the front and replaces the lines by `lines`
  // (no limit), selecting the last; null empties the list.
  void SetLines(const QStringList* lines);

  CListBoxEx* GetMessageList() const { return list_; }
  QListWidget* GetSecondList() const { return second_; }
  QTabWidget* GetTabWindow() const { return tabs_; }
  // The list as the message library writes into it (through AddLine).
  kv::OutputList* GetOutputSink() const { return sink_; }

 private:
  QTabWidget* tabs_;
  CListBoxEx* list_;
  QListWidget* second_;  // created, hidden and unused
  kv::OutputList* sink_;
};
