#pragma once
// An array of 16-bit words: the lists of numbers that travel between the
// libraries (monitored word addresses, label numbers, instruction codes).
//
// Element access is bounds-checked as in CObArray: an index outside the
// array reads 0 and writes are ignored.

#include <QtGlobal>

#include <algorithm>
#include <vector>

#include "foundation/device_map/ObArray.h"

class CWordArray : public CObject {
 public:
  CWordArray() = default;

  int GetSize() const { return static_cast<int>(items_.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }

  // New slots are 0; a negative size empties the array.
  void SetSize(int size) { items_.resize(static_cast<std::size_t>(std::max(size, 0)), 0); }

  quint16 GetAt(int index) const { return IsIndex(index) ? items_[static_cast<std::size_t>(index)] : 0; }
  quint16 operator[](int index) const { return GetAt(index); }
  void SetAt(int index, quint16 value) {
    if (IsIndex(index)) items_[static_cast<std::size_t>(index)] = value;
  }

  // Returns the index of the new element.
  int Add(quint16 value) {
    items_.push_back(value);
    return GetSize() - 1;
  }
  // The index is clamped to 0..size.
  void InsertAt(int index, quint16 value, int count = 1) {
    if (count <= 0) return;
    items_.insert(items_.begin() + std::clamp(index, 0, GetSize()), static_cast<std::size_t>(count), value);
  }
  // Removes up to count elements from the index; nothing outside the array.
  void RemoveAt(int index, int count = 1) {
    if (!IsIndex(index) || count <= 0) return;
    const int last = std::min(GetSize(), index + std::min(count, GetSize()));
    items_.erase(items_.begin() + index, items_.begin() + last);
  }
  void RemoveAll() { items_.clear(); }
  // Appends the other array; returns the index of its first element here.
  int Append(const CWordArray& other) {
    const int first = GetSize();
    const std::vector<quint16> copy = other.items_;
    items_.insert(items_.end(), copy.begin(), copy.end());
    return first;
  }
  void Copy(const CWordArray& other) {
    if (&other != this) items_ = other.items_;
  }

  std::vector<quint16>::const_iterator begin() const { return items_.begin(); }
  std::vector<quint16>::const_iterator end() const { return items_.end(); }

  friend bool operator==(const CWordArray& a, const CWordArray& b) { return a.items_ == b.items_; }

 private:
  bool IsIndex(int index) const { return index >= 0 && index < GetSize(); }

  std::vector<quint16> items_;
};
