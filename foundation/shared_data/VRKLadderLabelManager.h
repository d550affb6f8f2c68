#pragma once
// The labels and user functions of one project, numbered 0 to 127. The
// manager owns its labels. A new label takes the lowest number that no
// label holds. Name comparisons are exact and case-sensitive; when several
// labels match, the first in list order is taken.
//
// Numbers of labels removed with the remember option are kept until they
// are fetched, so that the controller can be told to drop them.

#include <QString>

#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/WordArray.h"

class CVRKDeviceContainer;

class CVRKLadderLabelManager : public CObject {
 public:
  static constexpr int kMaxLabels = 128;
  using LabelArray = std::vector<std::unique_ptr<CVRKLadderLabelData>>;

  CVRKLadderLabelManager() = default;
  ~CVRKLadderLabelManager() override = default;
  CVRKLadderLabelManager(const CVRKLadderLabelManager&) = delete;
  CVRKLadderLabelManager& operator=(const CVRKLadderLabelManager&) = delete;

  // Gives the label the lowest free number, keeps it and returns the
  // number. When 128 labels exist (or no number is free) the label is
  // refused: -1, and it is deleted. A null label gives -1.
  int AddLabel(std::unique_ptr<CVRKLadderLabelData> label);
  // Keeps the label under the given number, with no check. A null label is
  // ignored.
  void AddLabel(int number, std::unique_ptr<CVRKLadderLabelData> label);
  // A new label with the name, the lowest free number and step -1; returns
  // the number, -1 when no number is free (nothing is added).
  int AddLabel(const QString& name);
  // A new label with the name and number.
  void AddLabel(const QString& name, int number);

  // 1 when a label holds the number.
  int CheckLabelNo(int number) const;
  // The lowest number 0 to 127 that no label holds, -1 when all are taken.
  int GetLabelNo() const;
  // The position of the named label in the list (not its number), -1 when
  // absent.
  int GetLabelNo(const QString& name) const;

  // Replaces the target's labels with copies of every label made by
  // CVRKLadderLabelData::CopyTo (operands bound in the given device map).
  void CopyTo(CVRKLadderLabelManager* target, CVRKDeviceContainer* deviceMap) const;

  void DeleteAll();
  // Removes and deletes the named label; with remember set its number is
  // kept for GetDeleteLabelNo. Returns the number, -1 when absent.
  int DeleteLabel(const QString& name, int remember);
  // The same by number.
  void DeleteLabel(int number, int remember);
  // Renames the label; returns its number, -1 when absent.
  int EditLabel(const QString& oldName, const QString& newName);

  int Find(const QString& name) const;
  int FindLabelName(const QString& name) const { return Find(name); }
  const LabelArray& GetArray() const { return labels_; }
  int GetLabelCount() const { return static_cast<int>(labels_.size()); }
  // The label with that number or name; null when none.
  CVRKLadderLabelData* GetEntity(int number) const;
  CVRKLadderLabelData* GetEntity(const QString& name) const;
  // The name of the label with that number, empty when none.
  QString GetLabelName(int number) const;
  // The download text of the label with that number, empty when none.
  QString GetDownloadCode(int number) const;
  // The largest operand count of all labels, 0 when there is none.
  int GetMaxCellSize() const;

  int GetDeleteLabelCount() const { return deletedNumbers_.GetSize(); }
  // Appends the remembered numbers to the output list, forgets them and
  // returns the number of entries of the output list. A null output list
  // gives 0 and the numbers stay.
  int GetDeleteLabelNo(CWordArray* output);
  void ClearDeleteLabelNo() { deletedNumbers_.RemoveAll(); }

  // 1 when no label has the name.
  int IsAvilableAddNewLabel(const QString& name) const;
  // 0 when a label not named like the old name already has the new name.
  int IsAvilableEditLabel(const QString& oldName, const QString& newName) const;
  // 1 when n more labels keep the total at 128 or less.
  int IsPossibleAddLabelCount(int n) const;
  // The user-function flag of the named label, 0 when absent.
  int IsUserFunc(const QString& name) const;

  // Binds the virtual operand devices of the user function with that number
  // to the real devices it is called with, position by position. Nothing
  // happens when the list is missing or empty, when no label has the number
  // or when the list's length is not the label's operand count.
  void SetVirtualOperand(int number, const CObArray* realDevices);

 private:
  LabelArray::const_iterator FindByNumber(int number) const;
  LabelArray::const_iterator FindByName(const QString& name) const;
  void Remove(LabelArray::const_iterator it, int remember);

  LabelArray labels_;
  CWordArray deletedNumbers_;
};
