#pragma once
// The monitoring window of a project: the document
// CVRKKelvarionMonitoringDoc, the MDI child CChildFrmMonitoring with a 2 x 2
// splitter and in each pane a CVRKKelvarionMonitorView of the document.
//
// The list shows the project's monitoring list, at most 60 devices sorted by
// name, with their present values in the document's number format while a
// connection for the project exists. Enter, a double-click or "Add & Revise
// Device " register devices through CVRKDialogMonitorDeviceReg; Delete
// removes them after message 9152. The rows live in kv::MonitorRows; the
// table widget shows them.
//
// GUI thread only.

#include <QPointer>
#include <QTableWidget>
#include <QWidget>

#include <memory>
#include <vector>

#include "main/project/document_registry.h"
#include "main/views/ladder_view_commands.h"
#include "main/views/monitoring_rows.h"

class CFlatSplitterWnd;
class CVRKDataArray;
class CVRKDeviceContainer;
class CVRKKelvarionMonitorView;
class QMdiSubWindow;
class QMenu;

class CVRKKelvarionMonitoringDoc {
 public:
  int GetProjectID() const { return projectID; }
  void SetProjectID(int id) { projectID = id; }
  CVRKDeviceContainer* GetDeviceContainer() const { return deviceContainer; }
  void SetDeviceContainer(CVRKDeviceContainer* map) { deviceContainer = map; }
  CVRKDataArray* GetMonitorList() const { return monitorList; }
  void SetMonitorList(CVRKDataArray* list) { monitorList = list; }
  int GetNumberFormat() const { return numberFormat; }
  void SetNumberFormat(int format) { numberFormat = format; }

  // The views, in the order they were made.
  const std::vector<CVRKKelvarionMonitorView*>& GetViews() const { return views; }
  void AddView(CVRKKelvarionMonitorView* view) { views.push_back(view); }
  void RemoveView(CVRKKelvarionMonitorView* view);

 private:
  int projectID = 0;
  CVRKDeviceContainer* deviceContainer = nullptr;  // the project's
  CVRKDataArray* monitorList = nullptr;            // the project's
  int numberFormat = 16;
  std::vector<CVRKKelvarionMonitorView*> views;
};

class CVRKKelvarionMonitorView : public QTableWidget {
 public:
  explicit CVRKKelvarionMonitorView(CVRKKelvarionMonitoringDoc* doc, QWidget* parent = nullptr);
  ~CVRKKelvarionMonitorView() override;

  CVRKKelvarionMonitoringDoc* GetDocument() const { return doc_; }
  const kv::MonitorRows& Rows() const { return rows_; }

  // Binds the document to the active project and fills the rows.
  void OnInitialUpdate();
  // UM_MONITOR_VALUES: writes the values that changed.
  void OnMonitorValues();
  // Rewrites the rows from their entries (focus, format commands).
  void RewriteRows();
  // Rebuilds the rows from the list.
  void RebuildRows();
  // Registers or revises entries through the dialog; edit mode when
  // exactly one row is selected.
  void OnRegister();
  // Deletes the selected rows after message 9152.
  void OnDelete();
  // "Change Present value": the first selected row's device.
  void OnChangePresentValue();

  // The view's commands: true when it took the command.
  bool OnCommand(int id);
  kv::LadderCommandState CommandState(int id) const;
  // The context menu (not yet shown): 33091 and 32895.
  std::unique_ptr<QMenu> MakeContextMenu();

  // Table cell writes since the last reset (only changed texts are
  // written).
  int TableWrites() const { return tableWrites_; }
  void ResetTableWrites() { tableWrites_ = 0; }

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  kv::MonitorListContext Context();
  bool Connected() const;
  bool MonitoringOn() const;
  // The table's selection into the rows, and the rows into the table.
  void TakeSelection();
  void Render();
  void RebuildOtherViews();

  CVRKKelvarionMonitoringDoc* doc_;
  kv::MonitorRows rows_;
  int tableWrites_ = 0;
};

class CChildFrmMonitoring : public QWidget, public kv::ProjectIdHolder {
 public:
  // A monitoring window of the project, with its document and four views
  // whose initial update runs here. Only the view in the sized pane shows
  // at first; it is the document's first view.
  explicit CChildFrmMonitoring(int projectId, QWidget* parent = nullptr);
  ~CChildFrmMonitoring() override;

  // The window inside an MDI child, or null.
  static CChildFrmMonitoring* Of(QMdiSubWindow* child);

  CVRKKelvarionMonitoringDoc* GetDocument() const { return doc_.get(); }
  // A save gave the project a new id: the document takes it.
  void TakeProjectID(int projectId) override { doc_->SetProjectID(projectId); }
  CFlatSplitterWnd* GetSplitter() const { return splitter_; }
  std::vector<CVRKKelvarionMonitorView*> Views() const;

  // The view the commands go to first (the last one focused).
  CVRKKelvarionMonitorView* GetActiveView() const { return activeView_; }
  void SetActiveView(CVRKKelvarionMonitorView* view) { activeView_ = view; }

  // A command: the active view's, else the frame's own "Decimal View" and
  // "Hexadecimal View". True when taken.
  bool OnCommand(int id);
  kv::LadderCommandState CommandState(int id) const;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void OnFrameNumberFormat(int format);
  void OnFocusChanged(QWidget* now);
  void DestroyViews();

  std::unique_ptr<CVRKKelvarionMonitoringDoc> doc_;
  CFlatSplitterWnd* splitter_ = nullptr;
  CVRKKelvarionMonitorView* activeView_ = nullptr;
  QPointer<QWidget> activationChild_;  // the MDI child whose activation is followed
  bool closed_ = false;
};
