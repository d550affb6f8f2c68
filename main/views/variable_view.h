#pragma once
// The variable window of a project (document kind 3): a list of the
// devices that carry a variable name or a comment, "Device", "Variable" and
// "Comment", with a last "*" row for new entries. Enter or a double-click
// edits entries through the "Device" dialog, Delete removes the selected
// devices after message 9154, and each change goes to the main window
// (1476, 1477). The list prints 31 rows a page.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "main/project/document_registry.h"
#include "main/views/variable_document.h"

class CVRKVarDescDialog;
class QDialog;
class QTableWidget;

namespace kv {
class Painter;
struct FontSpec;
}

class CVRKKelvarionVariableView : public QWidget, public kv::ProjectVariableView {
 public:
  static constexpr int kDeviceWidth = 100;
  static constexpr int kVariableWidth = 200;
  static constexpr int kCommentWidth = 400;

  explicit CVRKKelvarionVariableView(CVRKKelvarionVarDoc* doc, QWidget* parent = nullptr);
  ~CVRKKelvarionVariableView() override;

  // Binds the document to the active project and shows its variable list.
  void OnInitialUpdate();

  // Enter or a double-click on the list: the edit series.
  void OnEditVariable();
  // The Delete key: deletes the selected devices after message 9154.
  void OnDeleteVariables();

  // The project's own changes.
  void UpdateDeviceRow(CVRKDeviceEntity* device) override;
  void DeleteDeviceRow(CVRKDeviceEntity* device) override;

  QTableWidget* GetList() const { return list_; }
  const kv::VariableRows& GetRows() const { return rows_; }
  CVRKKelvarionVarDoc* GetDocument() const { return doc_; }

  // Runs the edit dialog, prepared, in place of exec() and returns its
  // result (tests fill and answer it); an empty runner restores exec().
  void SetEditDialogRunner(std::function<int(CVRKVarDescDialog&)> runner) { editRunner_ = std::move(runner); }

  // Printing (57607 print, 57609 preview).
  int GetPageCount() const { return rows_.PageCount(); }
  void DrawPage(kv::Painter& painter, int page) const;
  void OnFilePrint();
  void OnFilePrintPreview();
  // Runs the print and preview dialogs in place of exec() (tests).
  void SetPrintDialogRunner(std::function<int(QDialog&)> runner) { printRunner_ = std::move(runner); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The list's selection into the rows, and the rows into the list.
  void ReadSelection();
  void ShowRows();
  bool RunEditDialog(kv::VariableEntry& entry);

  CVRKKelvarionVarDoc* doc_;
  QTableWidget* list_ = nullptr;
  kv::VariableRows rows_;
  std::function<int(CVRKVarDescDialog&)> editRunner_;
  std::function<int(QDialog&)> printRunner_;
};

// The MDI child's content: the document and its view, whose initial update
// runs here.
class CChildFrmVar : public QWidget, public kv::ProjectIdHolder {
 public:
  explicit CChildFrmVar(QWidget* parent = nullptr);
  ~CChildFrmVar() override;

  CVRKKelvarionVarDoc& GetDocument() { return doc_; }
  // A save gave the project a new id: the document takes it.
  void TakeProjectID(int projectId) override { doc_.projectID = projectId; }
  CVRKKelvarionVariableView* GetView() const { return view_; }

 protected:
  // As the other project frames: an activated MDI child has the main window
  // bring it to the front, and a closed one leaves the tab bar.
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  CVRKKelvarionVarDoc doc_;
  CVRKKelvarionVariableView* view_ = nullptr;
  QPointer<QWidget> activationChild_;  // the MDI child whose activation is followed
  bool closed_ = false;
};
