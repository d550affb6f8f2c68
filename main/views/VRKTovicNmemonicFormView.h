#pragma once
// The "Mnemonic" tab of a program window. It owns the instruction-list
// editor of the tab and is bound to the ladder view of the same tab.
//
// GUI thread only.

#include <QWidget>

#include <memory>

class CVRKLadderEditor;
class CVRKNmemonicEditor;
class CVRKTovicLadderDoc;
class CVRKTovicLadderView;

class CVRKTovicNmemonicFormView : public QWidget {
 public:
  CVRKTovicNmemonicFormView(CVRKTovicLadderDoc* doc, QWidget* parent = nullptr);
  ~CVRKTovicNmemonicFormView() override;

  CVRKTovicLadderDoc* GetDocument() const { return doc_; }
  CVRKNmemonicEditor* GetNmemonicEditor() const { return editor_.get(); }
  void SetLadderView(CVRKTovicLadderView* view) { ladderView_ = view; }
  CVRKTovicLadderView* GetLadderView() const { return ladderView_; }
  // Hands the ladder editor to the instruction-list editor.
  void SetLadderEditor(CVRKLadderEditor* editor);
  CVRKLadderEditor* GetLadderEditor() const { return ladderEditor_; }
  // The editor rebuilds its list from the ladder.
  void RebuildList();
  int GetRebuildCount() const { return rebuilds_; }

 private:
  CVRKTovicLadderDoc* doc_;
  std::unique_ptr<CVRKNmemonicEditor> editor_;
  CVRKTovicLadderView* ladderView_ = nullptr;
  CVRKLadderEditor* ladderEditor_ = nullptr;
  int rebuilds_ = 0;
};
