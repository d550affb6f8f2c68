/*
 * Keeps labels in one list that owns them and finds them by linear search. Every lookup by number
 * or name goes through FindByNumber or FindByName, and DeleteLabel hands the hit to Remove, the
 * one place where a deleted label's number is recorded. Those numbers live apart from the labels
 * until GetDeleteLabelNo hands them over or they are cleared. Names and numbers are not forced to
 * be unique here, so callers ask the IsAvilable methods first.
 */
#include "foundation/shared_data/VRKLadderLabelManager.h"

#include <algorithm>
#include <array>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"

int CVRKLadderLabelManager::AddLabel(std::unique_ptr<CVRKLadderLabelData> label) {
  // The count is tested apart from the free number because numbers can repeat: with 128 labels of
  // which two hold 5, a number is still free, yet the label is refused.
  if (label == nullptr || GetLabelCount() >= kMaxLabels) return -1;
  const int number = GetLabelNo();
  if (number < 0) return -1;
  // The number must be set before the move on the next line, which leaves the pointer empty.
  label->labelNo = number;
  labels_.push_back(std::move(label));
  return number;
}

void CVRKLadderLabelManager::AddLabel(int number, std::unique_ptr<CVRKLadderLabelData> label) {
  if (label == nullptr) return;
  label->labelNo = number;
  labels_.push_back(std::move(label));
}

int CVRKLadderLabelManager::AddLabel(const QString& name) {
  const int number = GetLabelNo();
  if (number < 0) return -1;
  auto label = std::make_unique<CVRKLadderLabelData>();
  label->name = name;
  label->stepNo = -1;
  // The overload that takes a number is used because the free one is already known; the label's
  // own earlier number is overwritten.
  AddLabel(number, std::move(label));
  return number;
}

void CVRKLadderLabelManager::AddLabel(const QString& name, int number) {
  auto label = std::make_unique<CVRKLadderLabelData>();
  label->name = name;
  AddLabel(number, std::move(label));
}

int CVRKLadderLabelManager::CheckLabelNo(int number) const {
  return FindByNumber(number) != labels_.end() ? 1 : 0;
}

// Marks the numbers in use, then scans upward, so gaps left by deletions are filled first: with 0,
// 1 and 3 held, the result is 2. Numbers outside 0 to 127, which the unchecked AddLabel accepts,
// are skipped so that they cannot index past the array.
int CVRKLadderLabelManager::GetLabelNo() const {
  std::array<bool, kMaxLabels> taken{};
  for (const auto& label : labels_)
    if (label->labelNo >= 0 && label->labelNo < kMaxLabels) taken[static_cast<std::size_t>(label->labelNo)] = true;
  for (int number = 0; number < kMaxLabels; ++number)
    if (!taken[static_cast<std::size_t>(number)]) return number;
  return -1;
}

// For labels numbered 5 and 2 in that order, the name of the second gives 1, so the result must
// not be passed to methods that expect a label number.
int CVRKLadderLabelManager::GetLabelNo(const QString& name) const {
  const auto it = FindByName(name);
  return it == labels_.end() ? -1 : static_cast<int>(it - labels_.begin());
}

void CVRKLadderLabelManager::CopyTo(CVRKLadderLabelManager* target, CVRKDeviceContainer* deviceMap) const {
  // Copying onto itself has to stop here, since DeleteAll would empty the source before the loop
  // reads it.
  if (target == nullptr || target == this) return;
  // Only the labels are replaced; deletion numbers the target has remembered stay, and the
  // source's are not carried over.
  target->DeleteAll();
  for (const auto& label : labels_) {
    auto copy = std::make_unique<CVRKLadderLabelData>();
    label->CopyTo(copy.get(), deviceMap);
    target->labels_.push_back(std::move(copy));
  }
}

// The numbers of the dropped labels are not remembered, and those remembered earlier stay.
void CVRKLadderLabelManager::DeleteAll() { labels_.clear(); }

int CVRKLadderLabelManager::DeleteLabel(const QString& name, int remember) {
  const auto it = FindByName(name);
  if (it == labels_.end()) return -1;
  // Read before Remove, which destroys the label.
  const int number = (*it)->labelNo;
  Remove(it, remember);
  return number;
}

void CVRKLadderLabelManager::DeleteLabel(int number, int remember) {
  const auto it = FindByNumber(number);
  if (it != labels_.end()) Remove(it, remember);
}

// The iterator must point at a label, not at the end; both callers test that first. The number is
// saved before the erase frees the label.
void CVRKLadderLabelManager::Remove(LabelArray::const_iterator it, int remember) {
  if (remember) deletedNumbers_.Add(static_cast<quint16>((*it)->labelNo));
  labels_.erase(it);
}

int CVRKLadderLabelManager::EditLabel(const QString& oldName, const QString& newName) {
  CVRKLadderLabelData* label = GetEntity(oldName);
  if (label == nullptr) return -1;
  // A clash with another label is not tested here; IsAvilableEditLabel answers that beforehand.
  label->name = newName;
  return label->labelNo;
}

int CVRKLadderLabelManager::Find(const QString& name) const { return FindByName(name) != labels_.end() ? 1 : 0; }

// The manager still owns the result. The pointer survives additions and other labels' removal, as
// each label has its own allocation, but not the removal of its own label.
CVRKLadderLabelData* CVRKLadderLabelManager::GetEntity(int number) const {
  const auto it = FindByNumber(number);
  return it == labels_.end() ? nullptr : it->get();
}

CVRKLadderLabelData* CVRKLadderLabelManager::GetEntity(const QString& name) const {
  const auto it = FindByName(name);
  return it == labels_.end() ? nullptr : it->get();
}

QString CVRKLadderLabelManager::GetLabelName(int number) const {
  const CVRKLadderLabelData* label = GetEntity(number);
  return label ? label->name : QString();
}

QString CVRKLadderLabelManager::GetDownloadCode(int number) const {
  CVRKLadderLabelData* label = GetEntity(number);
  return label ? label->GetDownloadCode() : QString();
}

int CVRKLadderLabelManager::GetMaxCellSize() const {
  int widest = 0;
  for (const auto& label : labels_) widest = std::max(widest, label->operandCount);
  return widest;
}

int CVRKLadderLabelManager::GetDeleteLabelNo(CWordArray* output) {
  if (output == nullptr) return 0;
  // Appending comes before the clearing, or the numbers would be lost. The result counts what the
  // output already held: 2 entries plus 3 remembered numbers give 5.
  output->Append(deletedNumbers_);
  deletedNumbers_.RemoveAll();
  return output->GetSize();
}

int CVRKLadderLabelManager::IsAvilableAddNewLabel(const QString& name) const { return Find(name) ? 0 : 1; }

int CVRKLadderLabelManager::IsAvilableEditLabel(const QString& oldName, const QString& newName) const {
  for (const auto& label : labels_)
    if (label->name == newName && label->name != oldName) return 0;
  return 1;
}

int CVRKLadderLabelManager::IsPossibleAddLabelCount(int n) const {
  // The sum is taken in 64 bits so that a huge n cannot overflow. With 120 labels, 8 more gives 1
  // and 9 more gives 0.
  return static_cast<qint64>(GetLabelCount()) + n <= kMaxLabels ? 1 : 0;
}

int CVRKLadderLabelManager::IsUserFunc(const QString& name) const {
  const CVRKLadderLabelData* label = GetEntity(name);
  return label ? label->userFunc : 0;
}

void CVRKLadderLabelManager::SetVirtualOperand(int number, const CObArray* realDevices) {
  if (realDevices == nullptr || realDevices->IsEmpty()) return;
  CVRKLadderLabelData* label = GetEntity(number);
  if (label == nullptr || realDevices->GetSize() != label->operandCount) return;
  // The operand count is a field separate from the device list, so the loop is also bounded by the
  // list's real length.
  const int count = std::min(label->operandDevices.GetSize(), realDevices->GetSize());
  for (int i = 0; i < count; ++i) {
    auto* operand = dynamic_cast<CVRKDeviceEntity*>(label->operandDevices.GetAt(i));
    if (operand == nullptr || !operand->IsVirtualDeviceEntity()) continue;
    // An element that is no device entity casts to null, and null is then what the operand
    // receives.
    operand->SetRealDeviceEntity(dynamic_cast<CVRKDeviceEntity*>(realDevices->GetAt(i)));
  }
}

CVRKLadderLabelManager::LabelArray::const_iterator CVRKLadderLabelManager::FindByNumber(int number) const {
  return std::find_if(labels_.begin(), labels_.end(), [number](const auto& l) { return l->labelNo == number; });
}

CVRKLadderLabelManager::LabelArray::const_iterator CVRKLadderLabelManager::FindByName(const QString& name) const {
  return std::find_if(labels_.begin(), labels_.end(), [&name](const auto& l) { return l->name == name; });
}
