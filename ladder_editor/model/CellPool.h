#pragma once
// Storage for ladder cells, and for the instructions made and freed with
// them. A program of 8,000 full lines holds 320,000 cells of about 500
// bytes each; taking each from the general heap costs a
// page fault every few cells the first time and lets the heap hand the
// pages back when a project closes, so that opening the next project faults
// them in again. The pool carves blocks out of 2 MiB slabs (backed by huge
// pages where the system offers them) and keeps freed blocks on a free list
// per size for the next cell of that size. Slabs are kept until the process
// ends: the pool grows to the largest number of cells alive at once.
//
// Blocks start on a cache line (64 bytes), sizes rounded up to whole lines:
// a cell's first line holds what the walks over the grid read of it
// (DiagramEntity.h), and a walk then reads one line a cell. Sizes above
// kMaxBlock come from the general heap. Not thread-safe: cells live on the
// GUI thread only.

#include <cstddef>
#include <vector>

namespace kv {

class CellPool {
 public:
  static constexpr std::size_t kAlign = 64;
  static constexpr std::size_t kMaxBlock = 4096;
  static constexpr std::size_t kSlabSize = std::size_t{2} << 20;

  CellPool() = default;
  ~CellPool();
  CellPool(const CellPool&) = delete;
  CellPool& operator=(const CellPool&) = delete;

  // A block of at least `size` bytes; throws std::bad_alloc like operator new.
  void* Allocate(std::size_t size);
  // Gives back a block of Allocate with the same size; null is ignored.
  void Release(void* block, std::size_t size) noexcept;

  // Slabs taken from the system so far.
  std::size_t SlabCount() const { return m_slabs.size(); }

  // The pool behind CDiagramEntity's operator new; it is never destroyed,
  // so that cells freed during static destruction still find it.
  static CellPool& Cells();

  // What the class-level operator new and delete of cells and of the
  // objects made and freed with them call: a block of Cells(), or of the
  // general heap in builds with the address sanitizer, which sees each
  // object as its own heap block only when it comes from there.
  static void* New(std::size_t size);
  static void Delete(void* block, std::size_t size) noexcept;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kClasses = kMaxBlock / kAlign + 1;

  static std::size_t ClassOf(std::size_t size) { return (size + kAlign - 1) / kAlign; }
  void NewSlab();

  FreeBlock* m_free[kClasses] = {};
  char* m_next = nullptr;
  char* m_end = nullptr;
  std::vector<void*> m_slabs;
};

}  // namespace kv
