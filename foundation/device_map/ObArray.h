#pragma once
// The common base of the system's model objects and the untyped object array
// that lists of them travel in between the libraries (variable lists, symbol
// lists, special devices, cell lists ...).
//
// A CObArray never owns what it points at: whoever fills it deletes the
// objects. Element access is bounds-checked: an index outside the array reads
// null and writes are ignored.

#include <algorithm>
#include <vector>

class CObject {
 public:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
  virtual ~CObject() = default;
};

class CObArray : public CObject {
 public:
  CObArray() = default;

  int GetSize() const { return static_cast<int>(items_.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }

  // New slots are null; a negative size empties the array.
  void SetSize(int size) { items_.resize(static_cast<std::size_t>(std::max(size, 0)), nullptr); }

  CObject* GetAt(int index) const { return IsIndex(index) ? items_[static_cast<std::size_t>(index)] : nullptr; }
  CObject* operator[](int index) const { return GetAt(index); }
  void SetAt(int index, CObject* object) {
    if (IsIndex(index)) items_[static_cast<std::size_t>(index)] = object;
  }

  // Returns the index of the new element.
  int Add(CObject* object) {
    items_.push_back(object);
    return GetSize() - 1;
  }

  // The index is clamped to 0..size.
  void InsertAt(int index, CObject* object, int count = 1) {
    if (count <= 0) return;
    items_.insert(items_.begin() + Clamp(index), static_cast<std::size_t>(count), object);
  }
  void InsertAt(int index, const CObArray* other) {
    if (other == nullptr) return;
    const std::vector<CObject*> copy = other->items_;  // the other array may be this one
    items_.insert(items_.begin() + Clamp(index), copy.begin(), copy.end());
  }

  // Removes up to count elements from the index; nothing outside the array.
  void RemoveAt(int index, int count = 1) {
    if (!IsIndex(index) || count <= 0) return;
    const int last = std::min(GetSize(), index + std::min(count, GetSize()));
    items_.erase(items_.begin() + index, items_.begin() + last);
  }
  void RemoveAll() { items_.clear(); }

  // Appends the other array; returns the index of its first element here.
  int Append(const CObArray& other) {
    const int first = GetSize();
    const std::vector<CObject*> copy = other.items_;
    items_.insert(items_.end(), copy.begin(), copy.end());
    return first;
  }
  void Copy(const CObArray& other) {
    if (&other != this) items_ = other.items_;
  }

  // Index of the first element equal to the pointer, -1 when absent.
  int Find(const CObject* object) const {
    const auto it = std::find(items_.begin(), items_.end(), object);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }

  std::vector<CObject*>::const_iterator begin() const { return items_.begin(); }
  std::vector<CObject*>::const_iterator end() const { return items_.end(); }

 private:
  bool IsIndex(int index) const { return index >= 0 && index < GetSize(); }
  std::ptrdiff_t Clamp(int index) const { return std::clamp(index, 0, GetSize()); }

  std::vector<CObject*> items_;
};

// Messages that carry an array of the library's objects.
#include "platform/message_traits.h"

// lParam receives the devices to monitor.
template <> struct kv::MessageTraits<kv::wm::UM_MONITOR_DEVICES> : kv::MessageTypes<kv::NoParam, CObArray*, int> {};
// wParam the project id, lParam the variables written or deleted.
template <> struct kv::MessageTraits<kv::wm::UM_DOWNLOAD_VARIABLE_INSERT> : kv::MessageTypes<int, CObArray*> {};
template <> struct kv::MessageTraits<kv::wm::UM_DOWNLOAD_VARIABLE_DELETE> : kv::MessageTypes<int, CObArray*> {};
