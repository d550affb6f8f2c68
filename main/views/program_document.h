#pragma once
// The program window of a project: the document CVRKTovicLadderDoc, the
// MDI child CChildFrame, its 2 x 2 splitter CFlatSplitterWnd and in each
// pane a CVRKFlatTabbedViewView with the tabs "Ladder" and "Mnemonic".
//
// The document keeps its views in the order they were made: tab view, its
// ladder view, its mnemonic view, the next tab view, and so on.
//
// GUI thread only.

#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

#include "main/project/document_registry.h"

class CDocument;
class CLadderDocData;
class CVRKLadderEntityContainer;
class CVRKTovicLadderView;
class CVRKTovicNmemonicFormView;
class CVRKFlatTabbedViewView;
class QTabWidget;

class CVRKTovicLadderDoc {
 public:
  CVRKTovicLadderDoc();
  ~CVRKTovicLadderDoc();
  CVRKTovicLadderDoc(const CVRKTovicLadderDoc&) = delete;
  CVRKTovicLadderDoc& operator=(const CVRKTovicLadderDoc&) = delete;

  CVRKLadderEntityContainer* GetProgramContainer() const { return programContainer; }
  void SetProgramContainer(CVRKLadderEntityContainer* container) { programContainer = container; }
  int GetProjectID() const { return projectID; }
  void SetProjectID(int id) { projectID = id; }
  CLadderDocData* GetDocData() const { return docData.get(); }
  // The handle the program container carries to name this document in
  // its view-update requests; only compared, never followed.
  CDocument* Handle() { return reinterpret_cast<CDocument*>(this); }

  // The views, in the order they were made.
  const std::vector<QWidget*>& GetViews() const { return views; }
  void AddView(QWidget* view) { views.push_back(view); }
  void RemoveView(QWidget* view);

 private:
  CVRKLadderEntityContainer* programContainer = nullptr;  // the project's
  int projectID = 0;
  std::unique_ptr<CLadderDocData> docData;
  std::vector<QWidget*> views;
};

// Nested splitters in the place of a static 2 x 2 splitter: the two rows
// share their column sizes, so moving one column divider moves both. The
// first row and column start at 0; the last take the rest on resize.
class CFlatSplitterWnd : public QWidget {
 public:
  static constexpr int kBarWidth = 4;

  explicit CFlatSplitterWnd(QWidget* parent = nullptr);

  // Puts the widget into the pane (row and column 0 or 1).
  void SetPane(int row, int column, QWidget* widget);
  QWidget* GetPane(int row, int column) const;
  QList<int> RowSizes() const;
  QList<int> ColumnSizes() const;
  // Moves a divider to the position (pixels from the left or top), as a
  // drag of the bar does.
  void MoveColumnDivider(int position);
  void MoveRowDivider(int position);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class Splitter;
  void CopyColumns(QSplitter* from, QSplitter* to);
  Splitter* rows_;
  Splitter* top_;
  Splitter* bottom_;
  bool copying_ = false;
};

class CChildFrame : public QWidget, public kv::ProjectIdHolder {
 public:
  static constexpr int kActivateTimer = 2;
  static constexpr int kActivateDelayMs = 1000;
  static constexpr int kRepaintTimer = 7;
  static constexpr int kRepaintDelayMs = 100;

  // A program window of the project, with its document.
  explicit CChildFrame(int projectId, QWidget* parent = nullptr);
  ~CChildFrame() override;

  CVRKTovicLadderDoc* GetDocument() const { return doc_.get(); }
  // A save gave the project a new id: the document takes it.
  void TakeProjectID(int projectId) override { doc_->SetProjectID(projectId); }
  CFlatSplitterWnd* GetSplitter() const { return splitter_; }
  // The four tab views, row by row (empty once the window closed).
  std::vector<CVRKFlatTabbedViewView*> TabViews() const;
  std::vector<CVRKTovicLadderView*> LadderViews() const;
  std::vector<CVRKTovicNmemonicFormView*> MnemonicViews() const;

  // The view the frame's commands go to first.
  QWidget* GetActiveView() const { return activeView_; }
  void SetActiveView(QWidget* view, bool focus = false);

  // A tab view's tab changed: 0 Ladder, 1 Mnemonic.
  void ActivateTab(int index, CVRKFlatTabbedViewView* tabView);
  // Every ladder view clears its cell selection.
  void ClearLadderSelection();
  // Invalidates every view of the document.
  void RepaintViews();

  const QTimer& ActivateTimer() const { return activateTimer_; }
  const QTimer& RepaintTimer() const { return repaintTimer_; }
  // What each timer does when it fires (once).
  void OnTimer(int id);

  // Destroys the views now (the window is going); the document stays.
  void DestroyViews();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The window is always shown maximised in its MDI child.
  void showEvent(QShowEvent* event) override;

 private:
  void OnFocusChanged(QWidget* now);

  std::unique_ptr<CVRKTovicLadderDoc> doc_;
  CFlatSplitterWnd* splitter_ = nullptr;
  QPointer<QWidget> activeView_;
  QTimer activateTimer_;
  QTimer repaintTimer_;
  bool closed_ = false;
  QPointer<QWidget> activationChild_;  // the MDI child whose activation is followed
};

class CVRKFlatTabbedViewView : public QWidget {
 public:
  CVRKFlatTabbedViewView(CVRKTovicLadderDoc* doc, QWidget* parent = nullptr);
  ~CVRKFlatTabbedViewView() override;

  CVRKTovicLadderView* GetLadderView() const { return ladderView_; }
  CVRKTovicNmemonicFormView* GetMnemonicView() const { return mnemonicView_; }
  int CurrentTab() const;
  // Selects a tab as the user does (the frame is told).
  void SelectTab(int index);
  QTabWidget* Tabs() const { return tabs_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void OnTabChanged(int index);

  CVRKTovicLadderDoc* doc_;
  QTabWidget* tabs_;
  CVRKTovicLadderView* ladderView_ = nullptr;
  CVRKTovicNmemonicFormView* mnemonicView_ = nullptr;
};

namespace kv {

// Invalidates an editor window as a project's windows give it (a ladder or
// an instruction-list editor): the editor is painted when the event loop
// next runs. Any other window is updated as a whole.
void InvalidateEditorWindow(QWidget* window);

}  // namespace kv
