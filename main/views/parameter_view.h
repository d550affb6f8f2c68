#pragma once
// The parameter window: the document CVRKKelvarionParamDoc, its frame
// CChildFrameParam and the tab view CVRKFlatTabbedParamView, which loads the
// project's parameter library, has it make the parameter data over the
// project's buffers and shows the library's forms as tabs.
//
// The view reaches the library only through ParamLibraryAccess (the plug-in
// loader in the program, a scripted table in tests) and the forms only
// through window messages and the small interfaces of
// VRKParamFormView.h / VRKParamMotionForm.h.

#include <QFunctionPointer>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>

#include <array>
#include <functional>
#include <memory>

#include "VRKTovicPlcParamForm.h"
#include "main/project/document_registry.h"
#include "main/views/print_page_frame.h"

class CVRKDeviceContainer;
class CVRKDocEntity;
class CVRKParamData;
class QCloseEvent;
class QDialog;
class QPagedPaintDevice;

namespace kv {

// Loads a library by its stored name, finds entry points, frees it.
class ParamLibraryAccess {
 public:
  virtual ~ParamLibraryAccess() = default;
  virtual bool Load(const QString& storedName) = 0;
  virtual QFunctionPointer Resolve(const char* name) = 0;
  virtual void Unload() = 0;
};

// The program's loader: kv::PluginLibrary.
std::unique_ptr<ParamLibraryAccess> MakePluginParamLibrary();

// What the view takes of the project.
struct ParamViewProject {
  QString libraryName;  // the device configuration's parameter library
  char* buffer = nullptr;
  char* buffer2 = nullptr;
  CVRKDeviceContainer* deviceMap = nullptr;
  int series = 0;
  int type = 0;
  int* modified = nullptr;
  PageFooter footer;  // the project's texts under every printed page
};

}  // namespace kv

class CVRKFlatTabbedParamView : public QTabWidget, public kv::ProjectParameterView {
  Q_OBJECT

 public:
  static constexpr int kMaxForms = 10;
  static constexpr int kMaxTabNameLength = 31;
  static constexpr int kLinesPerPage = 40;

  explicit CVRKFlatTabbedParamView(std::unique_ptr<kv::ParamLibraryAccess> library, QWidget* parent = nullptr);
  // Destroys the forms, hands a data object still held back and frees the
  // library, in this order.
  ~CVRKFlatTabbedParamView() override;
  CVRKFlatTabbedParamView(const CVRKFlatTabbedParamView&) = delete;
  CVRKFlatTabbedParamView& operator=(const CVRKFlatTabbedParamView&) = delete;

  // Loads the library and makes the tabs: 0, or -1 after a message box with
  // everything made so far undone (the library freed once).
  int Create(const kv::ParamViewProject& project);

  // The close check: every form writes back, then the data goes back to the
  // library. 1 when the window may close, 0 when it stays open.
  int ReleaseData();

  // Fills the print lines: the number of pages (40 lines a page), 0 when
  // there is nothing to print or no GetPrintData.
  int PreparePrinting();
  const QStringList& PrintLines() const { return printLines_; }
  // Before printing: the MOTION form writes its values into the data.
  void BeforePrint() { ReleaseMotionParamData(); }
  // Draws page `page` of `pages` (from 1) in 0.1 mm units: the page frame
  // titled "Parameter" and the page's 40 lines. Font restored afterwards.
  void PrintPage(kv::Painter* dc, int page, int pages) const;
  // Draws every page of the prepared lines on the device.
  void PrintTo(QPagedPaintDevice* device) const;
  // UM_PARAM_VIEW_PRINT / UM_PARAM_VIEW_PREVIEW after the MOTION form wrote
  // back: prepares the lines, then the print dialog and the printer, or the
  // print preview. Nothing opens without lines to print.
  void OnFilePrint();
  // Prints every form at once on the printer in use, without a dialog.
  void OnFilePrintDirect();
  void OnFilePrintPreview();
  // Runs the print and preview dialogs in place of exec() and returns their
  // result (tests answer them); an empty runner restores exec().
  void SetDialogRunner(std::function<int(QDialog&)> runner) { dialogRunner_ = std::move(runner); }

  // The project object's questions to the MOTION form (0 without one).
  int CheckMotionDownDataOption() override;
  int MakeMotionData() override;
  void ReleaseMotionParamData() override;
  void ReleaseSpeedCounterParamData() override;

  int TabCount() const { return tabCount_; }
  QWidget* Form(int index) const;
  CVRKParamData* ParamData() const { return paramData_; }
  bool LibraryLoaded() const { return loaded_; }

 protected:
  bool event(QEvent* event) override;

 private:
  template <typename F>
  F Entry(const char* name) {
    return reinterpret_cast<F>(library_->Resolve(name));
  }
  void Fail();
  void DestroyForms();
  void GiveDataBack();
  void FreeLibrary();
  int RunDialog(QDialog& dialog);

  std::unique_ptr<kv::ParamLibraryAccess> library_;
  bool loaded_ = false;
  int tabCount_ = 0;
  std::array<ParamFormFactory, kMaxForms> formClasses_{};
  // Children of the tab window; deleted before the library is freed.
  std::array<QPointer<QWidget>, kMaxForms> forms_{};
  std::array<QString, kMaxForms> tabNames_{};
  CVRKParamData* paramData_ = nullptr;  // the library's object, given back with DeleteParamData
  QStringList printLines_;
  kv::PageFooter footer_;
  std::function<int(QDialog&)> dialogRunner_;
};

// The parameter document: the project it shows (not owned) and its id.
struct CVRKKelvarionParamDoc {
  CVRKDocEntity* projectEntity = nullptr;
  int projectID = 0;
};

// The parameter window's frame: the document and its one tab view. Closing
// runs the document's close check; Print Project (57607) and Preview (57609)
// send UM_PARAM_VIEW_PRINT / UM_PARAM_VIEW_PREVIEW to the view.
class CChildFrameParam : public QWidget, public kv::ProjectIdHolder {
  Q_OBJECT

 public:
  CChildFrameParam(CVRKDocEntity* project, int projectId, std::unique_ptr<kv::ParamLibraryAccess> library,
                   QWidget* parent = nullptr);
  ~CChildFrameParam() override;
  CChildFrameParam(const CChildFrameParam&) = delete;
  CChildFrameParam& operator=(const CChildFrameParam&) = delete;

  // Makes the view over the project: 0, or -1 (the frame is then not shown).
  int Create();
  // The close check of the document: 1 when it may close.
  int SaveModified();

  CVRKKelvarionParamDoc& GetDocument() { return document_; }
  // A save gave the project a new id: the document takes it.
  void TakeProjectID(int projectId) override { document_.projectID = projectId; }
  CVRKFlatTabbedParamView* GetView() const { return view_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  CVRKKelvarionParamDoc document_;
  CVRKFlatTabbedParamView* view_;  // child
  QPointer<QWidget> activationChild_;  // the MDI child whose activation is followed
  bool closed_ = false;
};
