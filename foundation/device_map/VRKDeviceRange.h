#pragma once
// A window of UW/UB word addresses mapped onto one real device group. The
// device map keeps a list of them to find the real device behind a
// general-purpose device. Internal to the device map library.

#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"

class CVRKDeviceGroup;

class CVRKDeviceRange : public CObject {
 public:
  CVRKDeviceRange() = default;

  // Stores the four values and links the first group whose word code equals
  // wordCode; returns that group's index (the group count when none matches).
  int SetRange(int start, int end, unsigned short wordCode, unsigned short bitCode,
               const std::vector<std::unique_ptr<CVRKDeviceGroup>>& groups);

  int IsInRange(int address) const { return m_nStart <= address && address <= m_nEnd; }
  int GetStart() const { return m_nStart; }
  int GetEnd() const { return m_nEnd; }
  unsigned short GetWordCode() const { return m_nWordCode; }
  unsigned short GetBitCode() const { return m_nBitCode; }
  CVRKDeviceGroup* GetGroup() const { return m_pGroup; }

 private:
  int m_nStart = -1;
  int m_nEnd = -1;
  unsigned short m_nWordCode = 0;
  unsigned short m_nBitCode = 0;
  CVRKDeviceGroup* m_pGroup = nullptr;
};
