/*
 * Lays out a tabbed dialog in its constructor, then reads the option lists and builds the pages on
 * the first show. The record, the map, the file path and the capability must be set before that,
 * because OnInitDialog hands them on once. Pages are owned by pages_ in tab order, while slots_
 * borrows the same pointers by kind. Tab changes go through the first, and the OK check and the
 * port conflict check through the second. Closing and destruction both end in Release.
 */
#include "param_form/forms/ParamIOSetDialog.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>

#include "VRKSlotInfo.h"
#include "param_form/forms/ParamFilterDialog.h"
#include "param_form/forms/ParamIOInterruptDialog.h"
#include "param_form/forms/ParamIORegisterPages.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/message_box.h"

namespace io = kv::io_contact;

namespace {

constexpr int kDialogWidth = 510;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;

// A null result makes OnInitDialog skip the kind before it adds a tab, so tab numbers and
// positions in pages_ stay equal.
std::unique_ptr<CParamIOPage> MakePage(io::PageKind kind, QWidget* parent) {
  switch (kind) {
    case io::PageKind::Filter: return std::make_unique<CParamFilterDialog>(parent);
    case io::PageKind::Interrupt: return std::make_unique<CParamIOInterruptDialog>(parent);
    case io::PageKind::Matrix: return std::make_unique<CParamIOMatrix>(parent);
    case io::PageKind::SevenSeg: return std::make_unique<CParamIO7Seg>(parent);
    case io::PageKind::Sio: return std::make_unique<CParamIOSyncSIO>(parent);
    default: return nullptr;  // the pulse, encoder, counter and pattern pages are not built
  }
}

}  // namespace

CParamIOSetDialog::CParamIOSetDialog(QWidget* parent, int typeCode) : QDialog(parent), typeCode_(typeCode) {
  setObjectName(QString::number(kIdd));
  setWindowTitle(QStringLiteral("I/O Contact Setting"));
  setModal(true);
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setGeometry(kPageX - 5, kPageY - 4, kPageWidth + 10, kPageHeight + 8);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QString::number(kTab));
  tabs_->setDrawBase(false);
  tabs_->setGeometry(kPageX - 5, kPageY - 26, kPageWidth + 10, 24);
  // With the present constants this is 30 + 335 + 12 = 377, which gives a dialog height of 377 +
  // 26 + 10 = 413.
  const int buttonsY = kPageY + kPageHeight + 12;
  const kv::OkCancelButtons buttons =
      kv::MakeOkCancelButtons(this, {.okDefault = false, .autoDefault = false, .okAccepts = false});
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  cancel_->setGeometry(kDialogWidth - 10 - kButtonWidth, buttonsY, kButtonWidth, kButtonHeight);
  ok_->setGeometry(kDialogWidth - 20 - 2 * kButtonWidth, buttonsY, kButtonWidth, kButtonHeight);
  setFixedSize(kDialogWidth, buttonsY + kButtonHeight + 10);
  connect(ok_, &QPushButton::clicked, this, &CParamIOSetDialog::OnOK);
  connect(tabs_, &QTabBar::currentChanged, this, &CParamIOSetDialog::ShowPage);
}

CParamIOSetDialog::~CParamIOSetDialog() { Release(); }

void CParamIOSetDialog::SetIOFile(const QString& storedPath, int capability) {
  ioFile_ = storedPath;
  capability_ = capability;
}

void CParamIOSetDialog::OnInitDialog() {
  // The flag stays set after Release has emptied the pages, so one dialog object serves one
  // opening.
  if (initialised_) return;
  initialised_ = true;
  CVRKXMLParamIO reader;
  reader.SetIOFile(ioFile_);
  reader.SetTargetLists(lists_.data());
  reader.LoadXMLData();  // a failure has shown its message; the lists stay empty

  for (const io::PageSpec& spec : io::PagesToBuild(capability_, typeCode_)) {
    std::unique_ptr<CParamIOPage> page = MakePage(spec.kind, this);
    if (!page) continue;
    const int tab = tabs_->addTab(QString::fromLatin1(spec.tabText));
    page->setGeometry(kPageX, kPageY, kPageWidth, kPageHeight);
    page->hide();
    page->SetTabIndex(tab);
    page->Attach(record_, map_, &lists_, this);
    // The borrowed pointer must be taken before the move below, which leaves `page` null.
    slots_[static_cast<std::size_t>(spec.kind)] = page.get();
    pages_.push_back(std::move(page));
  }
  // Adding the first tab already raised currentChanged, but pages_ was still empty then and
  // nothing was shown, so the current page is shown here.
  if (!pages_.empty()) ShowPage(tabs_->currentIndex());
}

void CParamIOSetDialog::showEvent(QShowEvent* event) {
  OnInitDialog();
  QDialog::showEvent(event);
}

CParamIOPage* CParamIOSetDialog::Page(int tab) const {
  // A tab bar without tabs reports index -1, which must be caught before the cast to an unsigned
  // index.
  if (tab < 0 || tab >= PageCount()) return nullptr;
  return pages_[static_cast<std::size_t>(tab)].get();
}

CParamIOPage* CParamIOSetDialog::PageOf(io::PageKind kind) const {
  const auto index = static_cast<std::size_t>(kind);
  return index < slots_.size() ? slots_[index] : nullptr;
}

void CParamIOSetDialog::ShowPage(int tab) {
  for (const auto& page : pages_) page->hide();
  if (CParamIOPage* page = Page(tab)) page->show();
}

void CParamIOSetDialog::OnOK() {
  // Every kind in checking order; a kind without a page is valid.
  for (CParamIOPage* page : slots_) {
    if (page == nullptr || page->CheckValid()) continue;
    // The page is brought forward before the box opens, so the user sees the field that the text
    // is about.
    tabs_->setCurrentIndex(page->GetTabIndex());
    ShowPage(page->GetTabIndex());
    kv::showMessageBox(page->GetErrorText());
    return;
  }
  accept();
}

// Makes one part per output function from its used flag in the record and the entry selected on
// its page, then lets PortConflict compare them for `asking`.
int CParamIOSetDialog::CheckPortConflict(int asking) {
  if (record_ == nullptr) return io::kNoConflict;
  auto selected = [this](io::PageKind kind) -> const CVRKTagInfo* {
    // The cast holds just for Matrix, SevenSeg and Sio, whose pages derive from
    // CParamIORegisterPage; Filter and Interrupt must not be passed in.
    const auto* page = static_cast<const CParamIORegisterPage*>(PageOf(kind));
    return page != nullptr ? page->SelectedOutputEntry() : nullptr;
  };
  return io::PortConflict(asking, io::PartOf(record_->Get10KeyUsedFlag() != 0, selected(io::PageKind::Matrix)),
                          io::PartOf(record_->Get7SegUsedFlag() != 0, selected(io::PageKind::SevenSeg)),
                          io::PartOf(record_->GetSIOUsedFlag() != 0, selected(io::PageKind::Sio)));
}

void CParamIOSetDialog::keyPressEvent(QKeyEvent* event) {
  if (!io::HandleEnterEscape(this, event)) QDialog::keyPressEvent(event);
}

// Both accept() and reject() arrive here. The base call comes first, so slots connected to its
// signals still find the pages.
void CParamIOSetDialog::done(int result) {
  QDialog::done(result);
  Release();
}

// The borrowed pointers go first, then the pages, then the lists the pages were attached to. A
// second call, from the destructor after done(), finds nothing left to delete.
void CParamIOSetDialog::Release() {
  slots_.fill(nullptr);
  pages_.clear();
  for (CObjArray& list : lists_) list.DeleteAll();
}
