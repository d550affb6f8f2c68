#include "main/views/VRKTovicNmemonicFormView.h"

#include "VRKNmemonicEditor.h"
#include "main/views/program_document.h"

CVRKTovicNmemonicFormView::CVRKTovicNmemonicFormView(CVRKTovicLadderDoc* doc, QWidget* parent)
    : QWidget(parent), doc_(doc), editor_(std::make_unique<CVRKNmemonicEditor>()) {
  doc_->AddView(this);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
}

CVRKTovicNmemonicFormView::~CVRKTovicNmemonicFormView() {
  editor_.reset();
  doc_->RemoveView(this);
}

void CVRKTovicNmemonicFormView::SetLadderEditor(CVRKLadderEditor* editor) {
  ladderEditor_ = editor;
  editor_->SetLadderEditor(editor);
}

void CVRKTovicNmemonicFormView::RebuildList() {
  ++rebuilds_;
  editor_->RebuildDataListForLadder();
}
