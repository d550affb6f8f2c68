#pragma once
// The used-device window of a project: a bar of device-kind buttons over a
// list that shows, for the chosen kind, which words and bits the program's
// instruction list uses and how (kv::UsedDeviceUsage). Kind "X" shows a
// second after the window opens. The list prints 40 rows a page.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "main/project/document_registry.h"
#include "main/views/used_device_usage.h"

class CVRKDocEntity;
class QDialog;
class QPushButton;
class QTableWidget;
class QTimer;

namespace kv {
class Painter;
}

// The document: the project the window shows (not owned) and its id.
class CVRKUsedDeviceDoc {
 public:
  CVRKDocEntity* project = nullptr;
  int projectID = 0;
};

class CVRKUsedDeviceView : public QWidget {
 public:
  // Device kinds of the buttons, 0 to 9 (8 has no button).
  static QString KindSymbol(int kind);
  static constexpr int kFirstButton = 1058;  // "X"; kind k has 1058 + k
  static constexpr int kRefreshButton = 1068;

  explicit CVRKUsedDeviceView(CVRKUsedDeviceDoc* doc, QWidget* parent = nullptr);
  ~CVRKUsedDeviceView() override;

  // Reads the project's used-device view records and starts timer 1.
  void OnInitialUpdate();
  // Timer 1 (once): shows kind "X".
  void OnTimer1();
  // A kind button: shows the kind (a kind without a symbol shows nothing).
  void ShowKind(int kind);
  // "Refresh": the current kind again.
  void OnRefresh();

  int GetCurrentKind() const { return currentKind_; }
  int GetColumnCount() const { return columnCount_; }
  QTableWidget* GetList() const { return list_; }
  QTimer* GetTimer() const { return timer_; }
  const UsedDeviceList& GetListData() const { return data_; }

  // Printing: 40 list rows a page, pages counted from 1.
  int GetPageCount() const { return kv::UsedDeviceUsage::PageCount(static_cast<int>(data_.rows.size())); }
  void DrawPage(kv::Painter& painter, int page) const;
  // Prints every page on the printer chosen in the print dialog (57607), or
  // shows the print preview (57609).
  void OnFilePrint();
  void OnFilePrintPreview();
  // Runs the print and preview dialogs in place of exec() and returns their
  // result (tests answer them); an empty runner restores exec().
  void SetDialogRunner(std::function<int(QDialog&)> runner) { dialogRunner_ = std::move(runner); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FillList();
  int RunDialog(QDialog& dialog);

  CVRKUsedDeviceDoc* doc_;
  QTableWidget* list_ = nullptr;
  QTimer* timer_ = nullptr;
  int columnCount_ = 0;
  int currentKind_ = -1;
  std::unique_ptr<kv::UsedDeviceUsage> usage_;
  UsedDeviceList data_;
  std::function<int(QDialog&)> dialogRunner_;
};

// The MDI child's content: the kind bar (control id 1025) over the view.
class CVRKUsedDeviceFrame : public QWidget, public kv::ProjectIdHolder {
 public:
  // The window of the project; the view's initial update runs here.
  CVRKUsedDeviceFrame(CVRKDocEntity* project, int projectId, QWidget* parent = nullptr);
  ~CVRKUsedDeviceFrame() override;

  CVRKUsedDeviceDoc& GetDocument() { return doc_; }
  // A save gave the project a new id: the document takes it.
  void TakeProjectID(int projectId) override { doc_.projectID = projectId; }
  CVRKUsedDeviceView* GetView() const { return view_; }
  QWidget* GetBar() const { return bar_; }
  // The button of a control id (1058-1065, 1067, 1068), or null.
  QPushButton* GetButton(int id) const;

 private:
  CVRKUsedDeviceDoc doc_;
  QWidget* bar_ = nullptr;
  CVRKUsedDeviceView* view_ = nullptr;
};
