/*
 * Describes three register pages, for the key matrix, the 7-segment output and the SIO, as tables
 * of ids, texts, option lists and record members that the shared base turns into controls. The
 * matrix and SIO pages add only their validity checks. The 7-segment page also makes its SEG list
 * depend on the COM entry: choosing a COM rebuilds SEG and stores its first choice. Each check
 * passes the dialog's answer about port conflicts, together with the record, to a rule that
 * returns an error text, and an empty text means valid.
 */
#include "param_form/forms/ParamIORegisterPages.h"

#include <QComboBox>

#include "VRKSlotInfo.h"
#include "VRKTagInfo.h"

namespace io = kv::io_contact;
using L = CVRKXMLParamIO;
using S = CVRKSlotInfo;

// ---- Matrix ----

CParamIOMatrix::CParamIOMatrix(QWidget* parent)
    : CParamIORegisterPage(
          parent,
          Spec{kIdd,
               io::PageKind::Matrix,
               "Use 16Key(MATRIX)",
               &S::Get10KeyUsedFlag,
               &S::Set10KeyUsedFlag,
               {{kInputRegister, "Input Register :", L::kMatrixInReg, &S::Get10KeyInRegist, &S::Set10KeyInRegist},
                {kOutputRegister, "Output Register :", L::kMatrixOutReg, &S::Get10KeyOutRegist,
                 &S::Set10KeyOutRegist}},
               kDeviceExtensions,
               &S::GetMatrixInnerDeviceUsedFlag,
               &S::SetMatrixInnerDeviceUsedFlag,
               kDeviceEdit,
               {QStringLiteral("M")},
               {&S::GetMatrixInnerDeviceCode, &S::GetMatrixInnerDeviceAddr, &S::SetMatrixInnerDeviceCode,
                &S::SetMatrixInnerDeviceAddr},
               nullptr}) {}

bool CParamIOMatrix::CheckValid() {
  // The dialog is asked about conflicts only when there is a record. Without a host the answer is
  // 0.
  error_ = record_ != nullptr ? io::MatrixError(*record_, AskPortConflict(io::kMatrixFunction)) : QString();
  return error_.isEmpty();
}

// ---- 7-segment ----

CParamIO7Seg::CParamIO7Seg(QWidget* parent)
    : CParamIORegisterPage(parent, Spec{kIdd,
                                        io::PageKind::SevenSeg,
                                        "Using 7-segment",
                                        &S::Get7SegUsedFlag,
                                        &S::Set7SegUsedFlag,
                                        {{kComRegister, "Output Register(COM)", L::kSevenSegOutCom,
                                          &S::Get7SegOutRegistCom, &S::Set7SegOutRegistCom},
                                         {kOutputRegister, "Output Register(SEG)", L::kSevenSegOutSeg,
                                          &S::Get7SegOutRegistSeg, &S::Set7SegOutRegistSeg}},
                                        kDeviceExtensions,
                                        &S::Get7SegmentInnerDeviceUsedFlag,
                                        &S::Set7SegmentInnerDeviceUsedFlag,
                                        kDeviceEdit,
                                        {QStringLiteral("M")},
                                        {&S::Get7SegmentInnerDeviceCode, &S::Get7SegmentInnerDeviceAddr,
                                         &S::Set7SegmentInnerDeviceCode, &S::Set7SegmentInnerDeviceAddr},
                                        nullptr}) {}

void CParamIO7Seg::FillRegister(const RegisterSpec& reg, QComboBox* box) {
  // SEG takes only the entries that go with the selected COM, so it cannot use the base's plain
  // fill. COM stands before it in the Spec and is therefore already filled.
  if (reg.id == kOutputRegister) {
    FillSeg(record_->Get7SegOutRegistSeg(), false);
    return;
  }
  CParamIORegisterPage::FillRegister(reg, box);
}

// With first false the entry with the given code is selected, as when the page is filled from the
// record. With first true the top choice is taken whatever the code.
void CParamIO7Seg::FillSeg(int code, bool first) {
  QComboBox* seg = Register(kOutputRegister);
  // Null while COM has no selection; SegChoices gets that null and decides what to offer.
  const CVRKTagInfo* com = Selected(Register(kComRegister), L::kSevenSegOutCom);
  const std::vector<int> choices = io::SegChoices(List(L::kSevenSegOutSeg), com);
  FillList(seg, L::kSevenSegOutSeg, choices, code);
  // An empty list has no position 0, so -1 leaves it without a selection.
  if (first) seg->setCurrentIndex(choices.empty() ? -1 : 0);
}

void CParamIO7Seg::OnRegisterChosen(const RegisterSpec& reg, QComboBox* box, int index) {
  // The base stores the COM code first; only then is SEG rebuilt from the new COM selection.
  CParamIORegisterPage::OnRegisterChosen(reg, box, index);
  if (reg.id != kComRegister || record_ == nullptr) return;
  // The code 0 has no bearing on the result, because the flag replaces the selection by the first
  // choice.
  FillSeg(0, true);
  // Selecting an item in code does not raise activated, so the new SEG code must be stored here.
  // With no choice at all Selected gives null and the record keeps its earlier SEG code.
  if (const CVRKTagInfo* seg = Selected(Register(kOutputRegister), L::kSevenSegOutSeg))
    record_->Set7SegOutRegistSeg(seg->GetCode());
  // The COM list again with every entry, on the same position.
  const int position = box->currentIndex();
  // Filling clears the box and its selection, hence the saved position. The code -1 is only a
  // filler: whatever it selects is replaced by the next line.
  FillList(box, L::kSevenSegOutCom, -1);
  box->setCurrentIndex(position);
}

bool CParamIO7Seg::CheckValid() {
  if (record_ == nullptr) {
    error_.clear();
    return true;
  }
  // The record alone cannot show whether a list has a selection: a stored code may match no entry,
  // or SEG may have no choices for this COM. The state of both boxes is therefore passed along
  // with the record.
  error_ =
      io::SevenSegError(*record_, Register(kComRegister)->currentIndex() >= 0,
                        Register(kOutputRegister)->currentIndex() >= 0, AskPortConflict(io::kSevenSegFunction));
  return error_.isEmpty();
}

// ---- SIO ----

CParamIOSyncSIO::CParamIOSyncSIO(QWidget* parent)
    : CParamIORegisterPage(
          parent, Spec{kIdd,
                       io::PageKind::Sio,
                       "Using SIO",
                       &S::GetSIOUsedFlag,
                       &S::SetSIOUsedFlag,
                       {{kOutputRegister, "Output Register :", L::kSioOutReg, &S::GetSIOOutReg, &S::SetSIOOutReg},
                        {kDataBit, "Data Bit :", L::kSioDataBit, &S::GetSIODatabit, &S::SetSIODatabit},
                        {kDataCount, "The Number of Data :", L::kSioDataCount, &S::GetSIOCount, &S::SetSIOCount}},
                       kDeviceExtensions,
                       &S::GetSIOInnerDeviceUsedFlag,
                       &S::SetSIOInnerDeviceUsedFlag,
                       kDeviceEdit,
                       {QStringLiteral("M"), QStringLiteral("D"), QStringLiteral("Y")},
                       {&S::GetSIODeviceCode, &S::GetSIODeviceAddr, &S::SetSIODeviceCode, &S::SetSIODeviceAddr},
                       "(WORD)"}) {}

bool CParamIOSyncSIO::CheckValid() {
  // Works like the matrix check, with the conflict question asked on behalf of the SIO function. A
  // page without a record counts as valid.
  error_ = record_ != nullptr ? io::SioError(*record_, AskPortConflict(io::kSioFunction)) : QString();
  return error_.isEmpty();
}
