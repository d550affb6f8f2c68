/*
 * Runs a project's parameter window on top of a library loaded at run time. The frame gathers the
 * project's buffers and settings; the tab view resolves the library's entry points by name, lets
 * Init make the data object and puts the library's forms in tabs. The code behind forms and data
 * lives in the library, so teardown goes forms, data, library. Closing first asks the forms to
 * write back, and a refusal keeps the window open. Printing fetches text lines from the library,
 * then draws them in pages of 40.
 */
#include "main/views/parameter_view.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include "VRKParamData.h"
#include "VRKParamFormView.h"
#include "VRKParamMotionForm.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/editor/QtPainter.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/views/program_view_services.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/message_traits.h"
#include "platform/plugin_library.h"

namespace kv {

namespace {

class PluginParamLibrary : public ParamLibraryAccess {
 public:
  bool Load(const QString& storedName) override { return library_.load(storedName); }
  QFunctionPointer Resolve(const char* name) override { return library_.resolve(name); }
  void Unload() override { library_.unload(); }

 private:
  PluginLibrary library_;
};

}  // namespace

std::unique_ptr<ParamLibraryAccess> MakePluginParamLibrary() { return std::make_unique<PluginParamLibrary>(); }

}  // namespace kv

namespace {

void FunctionNotFound() { kv::showMessageBox(QStringLiteral("Function not found in DLL")); }

void NumberedBox(int id) {
  CVRKMessageStr().VRKMessageBox(id, VRKMessageMessages::kCaption);
}

// The plug-in's Init and the first update of its forms mark the parameters
// not modified; the window keeps the state the project had before it opened,
// so edits of an earlier opening still ask to be saved.
class ParamViewKeepsModified {
 public:
  explicit ParamViewKeepsModified(int* flag) : flag_(flag), before_(flag != nullptr ? *flag : 0) {}
  ~ParamViewKeepsModified() {
    // With a null flag there is nothing to restore. Otherwise a flag that was 1 and was cleared to
    // 0 goes back to 1, and the main window is told only when the value really differed.
    if (flag_ == nullptr || *flag_ == before_) return;
    *flag_ = before_;
    kv::sendToMain<kv::wm::UM_PROGRAM_CHANGED>();
  }
  ParamViewKeepsModified(const ParamViewKeepsModified&) = delete;
  ParamViewKeepsModified& operator=(const ParamViewKeepsModified&) = delete;

 private:
  int* flag_;
  int before_;
};

}  // namespace

CVRKFlatTabbedParamView::CVRKFlatTabbedParamView(std::unique_ptr<kv::ParamLibraryAccess> library, QWidget* parent)
    : QTabWidget(parent), library_(std::move(library)) {}

CVRKFlatTabbedParamView::~CVRKFlatTabbedParamView() {
  // The forms are children of this widget, so Qt would delete them only after this body, when the
  // library is already unloaded. They have to go here, while their code can still run.
  DestroyForms();
  GiveDataBack();
  FreeLibrary();
}

QWidget* CVRKFlatTabbedParamView::Form(int index) const {
  if (index < 0 || index >= kMaxForms) return nullptr;
  return forms_[static_cast<std::size_t>(index)].data();
}

void CVRKFlatTabbedParamView::DestroyForms() {
  for (QPointer<QWidget>& form : forms_) {
    // The QPointer is null when the form was already deleted elsewhere, and deleting null does
    // nothing, so a repeated call is harmless.
    delete form.data();
    form = nullptr;
  }
}

void CVRKFlatTabbedParamView::GiveDataBack() {
  if (paramData_ == nullptr) return;
  CVRKParamData* held = paramData_;
  // Cleared before the object is handed over, so a second call, such as the destructor's after
  // Fail, finds nothing to give back.
  paramData_ = nullptr;
  if (loaded_) {
    if (const auto remove = Entry<ParamDeleteDataFn>("DeleteParamData")) {
      remove(held);
      return;
    }
  }
  // Without DeleteParamData the object goes through its virtual destructor,
  // whose code is still loaded (reached through the base the program knows).
  delete static_cast<CObject*>(held);
}

void CVRKFlatTabbedParamView::FreeLibrary() {
  if (!loaded_) return;
  // The flag limits Unload to one call for each successful Load.
  loaded_ = false;
  library_->Unload();
}

void CVRKFlatTabbedParamView::Fail() {
  DestroyForms();
  GiveDataBack();
  FreeLibrary();
}

int CVRKFlatTabbedParamView::Create(const kv::ParamViewProject& project) {
  // A view holds one library at a time; a second call while it is loaded returns -1 without a
  // message box and leaves the present tabs alone.
  if (!library_ || loaded_) return -1;
  footer_ = project.footer;
  if (!library_->Load(project.libraryName)) {
    NumberedBox(VRKKelvarionMessages::kParamWindowLibraryNotLoaded);
    return -1;
  }
  loaded_ = true;
  const auto init = Entry<ParamInitFn>("Init");
  if (init == nullptr) {
    FunctionNotFound();
    Fail();
    return -1;
  }
  // Must stand before Init, which gets the same flag pointer. It is destroyed on each return
  // below, after Fail where that ran, so failed openings restore the flag too.
  const ParamViewKeepsModified keep(project.modified);
  paramData_ = init(project.buffer, project.buffer2, project.deviceMap, project.series, project.type,
                    project.modified);
  const auto count = Entry<ParamGetTabCountFn>("GetParamTabCount");
  if (count == nullptr) {
    FunctionNotFound();
    Fail();
    return -1;
  }
  // A library that reports 12 tabs gets the first 10, the size of the form arrays.
  tabCount_ = std::min(count(), static_cast<int>(kMaxForms));
  // No tabs is not a failure: the window opens empty, with the library and its data still held
  // until close or destruction.
  if (tabCount_ < 1) {
    tabCount_ = 0;
    return 0;
  }
  for (int i = 0; i < tabCount_; ++i) {
    const auto getName = Entry<ParamGetNameFn>("GetParamName");
    const auto getClass = getName != nullptr ? Entry<ParamGetRunTimeClassFn>("GetRunTimeClass") : nullptr;
    if (getName == nullptr || getClass == nullptr) {
      FunctionNotFound();
      Fail();
      return -1;
    }
    // Starts as null so that a library that writes no name gives an empty tab title.
    const char* name = nullptr;
    getName(i, &name);
    const auto slot = static_cast<std::size_t>(i);
    tabNames_[slot] = name != nullptr ? WideFromMultiByte(QByteArray(name)) : QString();
    ParamFormFactory factory = nullptr;
    getClass(i, &factory);
    formClasses_[slot] = factory;
    QWidget* form = factory != nullptr ? factory(this) : nullptr;
    if (form == nullptr) {
      kv::showMessageBox(QStringLiteral("Create View Error"));
      Fail();
      return -1;
    }
    // Stored before the form receives its messages, so Fail also destroys the forms of earlier
    // turns when a later one cannot be made.
    forms_[slot] = form;
    // The form gets the data (0) and the device map (1) before its initial update, which can then
    // rely on both. Forms without the IVRKParamFormView interface skip that update.
    kv::send<kv::wm::UM_PARAM_SET_DATALIST>(form, 0, paramData_);
    kv::send<kv::wm::UM_PARAM_SET_DATALIST_DEVICE_MAP>(form, 1, project.deviceMap);
    if (auto* view = qobject_cast<IVRKParamFormView*>(form)) view->OnInitialUpdate();
    addTab(form, tabNames_[slot]);
  }
  return 0;
}

int CVRKFlatTabbedParamView::ReleaseData() {
  for (int i = 0; i < tabCount_; ++i) {
    QWidget* form = Form(i);
    // A reply of 0 means the form refuses its values. Its tab is brought to the front and the
    // release stops; forms before it have already been asked, later ones have not.
    if (form != nullptr && kv::send<kv::wm::UM_PARAM_RELEASE_DATA>(form) == 0) {
      NumberedBox(VRKKelvarionMessages::kParamFormValueInvalid);
      setCurrentIndex(indexOf(form));
      return 0;
    }
  }
  // Both entry points are looked up before either is called, so a missing one leaves data and
  // forms untouched.
  const auto release = loaded_ ? Entry<ParamReleaseDataFn>("ReleaseParamData") : nullptr;
  const auto remove = loaded_ ? Entry<ParamDeleteDataFn>("DeleteParamData") : nullptr;
  if (release == nullptr || remove == nullptr) {
    FunctionNotFound();
    return 0;
  }
  release();
  CVRKParamData* held = paramData_;
  // Cleared so that the destructor does not give the same object back again. The library itself
  // stays loaded until then.
  paramData_ = nullptr;
  // The forms keep their pointer to the data; they go with it.
  DestroyForms();
  remove(held);
  return 1;
}

int CVRKFlatTabbedParamView::PreparePrinting() {
  const auto print = loaded_ ? Entry<ParamGetPrintDataFn>("GetPrintData") : nullptr;
  if (print == nullptr) {
    FunctionNotFound();
    return 0;
  }
  printLines_.clear();
  print(paramData_, &printLines_);
  // Rounds up to whole pages: 80 lines give 119 / 40 = 2, 81 give 120 / 40 = 3, and none give 39 /
  // 40 = 0, which callers take as nothing to print.
  return static_cast<int>((printLines_.size() + kLinesPerPage - 1) / kLinesPerPage);
}

void CVRKFlatTabbedParamView::PrintPage(kv::Painter* dc, int page, int pages) const {
  if (dc == nullptr) return;
  const kv::FontSpec oldFont = dc->Font();
  dc->SetTransparentBackground();
  dc->SetFont(kv::PrintPageFrame::PageFont());
  kv::PrintPageFrame::Draw(dc, QStringLiteral("Parameter"), footer_, page, pages);
  // Page 2 starts at line index 40. With 81 lines, page 3 draws index 80 and stops at the next
  // one.
  const qsizetype first = static_cast<qsizetype>(page - 1) * kLinesPerPage;
  for (int k = 0; k < kLinesPerPage; ++k) {
    const qsizetype line = first + k;
    if (line < 0 || line >= printLines_.size()) break;
    // y grows upward, so rows go down in negative steps of 50 (5 mm): the first has its top at
    // -350, the fortieth at -350 - 50 * 39 = -2300.
    const int top = -350 - 50 * k;
    dc->DrawText(printLines_[line], CellRect(200, top, 2300, top - 45),
                 kv::kTextLeft | kv::kTextVCenter | kv::kTextSingleLine);
  }
  dc->SetFont(oldFont);
}

void CVRKFlatTabbedParamView::PrintTo(QPagedPaintDevice* device) const {
  if (device == nullptr || device->logicalDpiX() <= 0) return;
  const int pages = static_cast<int>((printLines_.size() + kLinesPerPage - 1) / kLinesPerPage);
  if (pages < 1) return;
  QPainter painter;
  if (!painter.begin(device)) return;
  // Page units of 0.1 mm, y growing upward.
  const double perTenthMm = device->logicalDpiX() / 254.0;
  painter.scale(perTenthMm, -perTenthMm * device->logicalDpiY() / device->logicalDpiX());
  kv::QtPainter dc(&painter);
  for (int page = 1; page <= pages; ++page) {
    // The device already stands on its first page after begin, so a new one is needed only from
    // page 2 on.
    if (page > 1) device->newPage();
    PrintPage(&dc, page, pages);
  }
  painter.end();
}

int CVRKFlatTabbedParamView::RunDialog(QDialog& dialog) {
  return dialogRunner_ ? dialogRunner_(dialog) : dialog.exec();
}

void CVRKFlatTabbedParamView::OnFilePrint() {
  if (PreparePrinting() < 1) return;
  kv::PrinterInUse inUse;
  QPrinter& printer = inUse.get();
  QPrintDialog dialog(&printer, this);
  if (RunDialog(dialog) == QDialog::Accepted) PrintTo(&printer);
}

void CVRKFlatTabbedParamView::OnFilePrintDirect() {
  // Done here because this path does not come through event(), which does it for the dialog and
  // the preview.
  BeforePrint();
  if (PreparePrinting() < 1) return;
  kv::PrinterInUse inUse;
  PrintTo(&inUse.get());
}

void CVRKFlatTabbedParamView::OnFilePrintPreview() {
  if (PreparePrinting() < 1) return;
  kv::PrinterInUse inUse;
  QPrinter& printer = inUse.get();
  QPrintPreviewDialog dialog(&printer, this);
  // The preview can ask for painting repeatedly, for instance after a change of page setup. Each
  // time the lines prepared above are drawn again, without another call to the library.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { PrintTo(target); });
  RunDialog(dialog);
}

int CVRKFlatTabbedParamView::CheckMotionDownDataOption() {
  // The MOTION form is expected in the third tab. The cast gives null for a missing form as well
  // as for one without the interface, and both answer 0.
  auto* motion = qobject_cast<IVRKParamMotionForm*>(Form(2));
  return motion != nullptr ? motion->CheckMotionDownDataOption() : 0;
}

int CVRKFlatTabbedParamView::MakeMotionData() {
  auto* motion = qobject_cast<IVRKParamMotionForm*>(Form(2));
  return motion != nullptr ? motion->MakeMotionData() : 0;
}

void CVRKFlatTabbedParamView::ReleaseMotionParamData() {
  // Unlike ReleaseData, this ignores the form's reply, so a refused value neither shows a message
  // nor stops the caller.
  if (QWidget* form = Form(2)) kv::send<kv::wm::UM_PARAM_RELEASE_DATA>(form);
}

void CVRKFlatTabbedParamView::ReleaseSpeedCounterParamData() {
  if (QWidget* form = Form(3)) kv::send<kv::wm::UM_PARAM_RELEASE_DATA>(form);
}

bool CVRKFlatTabbedParamView::event(QEvent* event) {
  // The type check makes the cast below valid; other events, and window messages not handled here,
  // go to the base class.
  if (event->type() != kv::WindowMessageEvent::eventType()) return QTabWidget::event(event);
  auto* message = static_cast<kv::WindowMessageEvent*>(event);
  if (message->message() == kv::UM_PARAM_VIEW_PRINT || message->message() == kv::UM_PARAM_VIEW_PREVIEW) {
    BeforePrint();
    if (message->message() == kv::UM_PARAM_VIEW_PRINT) {
      OnFilePrint();
    } else {
      OnFilePrintPreview();
    }
    message->setResult(0);
    message->accept();
    return true;
  }
  if (message->message() == kv::UM_PARAM_VIEW_REPARSE) {
    for (int i = 0; i < tabCount_; ++i) {
      if (QWidget* form = Form(i)) kv::send<kv::wm::UM_PARAM_PARSE_UPLOAD>(form);
    }
    message->setResult(0);
    message->accept();
    return true;
  }
  return QTabWidget::event(event);
}

// ---------------------------------------------------------------------------
// The frame

CChildFrameParam::CChildFrameParam(CVRKDocEntity* project, int projectId,
                                   std::unique_ptr<kv::ParamLibraryAccess> library, QWidget* parent)
    : QWidget(parent), view_(new CVRKFlatTabbedParamView(std::move(library), this)) {
  document_.projectEntity = project;
  document_.projectID = projectId;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  const std::pair<int, void (*)(QObject*)> commands[] = {
      {57607, [](QObject* view) { kv::send<kv::wm::UM_PARAM_VIEW_PRINT>(view); }},
      {57609, [](QObject* view) { kv::send<kv::wm::UM_PARAM_VIEW_PREVIEW>(view); }}};
  for (const auto& [id, send] : commands) {
    auto* action = new QAction(this);
    action->setObjectName(QString::number(id));
    // The sender is copied into the lambda because the command table is local to the constructor,
    // while the action lives as long as the frame.
    connect(action, &QAction::triggered, this, [this, s = send] { s(view_); });
    addAction(action);
  }

}

CChildFrameParam::~CChildFrameParam() = default;

int CChildFrameParam::Create() {
  CVRKDocEntity* project = document_.projectEntity;
  kv::ParamViewProject p;
  if (project != nullptr) {
    p.libraryName = project->GetParamLibraryName();
    p.buffer = reinterpret_cast<char*>(project->GetParamBuffer());
    p.buffer2 = reinterpret_cast<char*>(project->GetParamBuffer2());
    p.deviceMap = project->GetDeviceContainer();
    // Without project information the series and type stay 0 and the footer stays empty.
    if (const CVRKProjectInfo* info = project->GetProjectInfo()) {
      p.series = info->property->seriesCode;
      p.type = info->property->typeCode;
      const CVRKProjectProperty& property = *info->property;
      p.footer = {property.title, property.company, property.writer, property.writtenDate};
    }
    p.modified = project->GetModifiedFlag();
  }
  return view_->Create(p);
}

int CChildFrameParam::SaveModified() { return view_ != nullptr ? view_->ReleaseData() : 1; }

void CChildFrameParam::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  kv::FollowChildActivation(this, activationChild_, closed_);
}

void CChildFrameParam::closeEvent(QCloseEvent* event) {
  // The check comes before anything is marked closed, so a refused close leaves the window usable
  // and the user can correct the value and close again.
  if (SaveModified() == 0) {
    event->ignore();
    return;
  }
  event->accept();
  // Keeps the tab from being removed twice when a further close event arrives.
  if (closed_) return;
  closed_ = true;
  kv::programViewServices().RemoveChildTab(this);
}
