/*
 * Carves blocks from 2 MiB slabs by moving m_next forward, and chains released blocks into one
 * list per size class, which Allocate looks at before it touches the slab. Release must be given
 * the size that Allocate got: blocks store no size, and it alone picks the list or the general
 * heap.
 */
#include "ladder_editor/model/CellPool.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cstdint>
#include <cstdlib>

namespace kv {

namespace {

// A slab aligned to its size, so that the system can back it with one huge
// page; null when there is no memory.
void* MapCellSlab(std::size_t size) {
#if defined(__linux__)
  // Twice the size, then the unaligned head and tail are given back.
  void* raw = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  // Rounds up to the next multiple of size, which must be a power of two for the mask to work.
  // With 0x200000 and start 0x101000, aligned is 0x200000: 0xFF000 bytes go back before it and
  // 0x101000 after the slab.
  const std::uintptr_t aligned = (start + size - 1) & ~(static_cast<std::uintptr_t>(size) - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t tail = aligned + size;
  if (start + 2 * size > tail) munmap(reinterpret_cast<void*>(tail), start + 2 * size - tail);
  auto* slab = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
  madvise(slab, size, MADV_HUGEPAGE);
#endif
  return slab;
#else
  return std::aligned_alloc(size, size);
#endif
}

void UnmapCellSlab(void* slab, std::size_t size) {
#if defined(__linux__)
  munmap(slab, size);
#else
  (void)size;
  std::free(slab);
#endif
}

}  // namespace

CellPool::~CellPool() {
  for (void* slab : m_slabs) UnmapCellSlab(slab, kSlabSize);
}

void CellPool::NewSlab() {
  void* slab = MapCellSlab(kSlabSize);
  if (slab == nullptr) throw std::bad_alloc();
  m_slabs.push_back(slab);
  m_next = static_cast<char*>(slab);
  m_end = m_next + kSlabSize;
}

void* CellPool::Allocate(std::size_t size) {
  if (size > kMaxBlock) return ::operator new(size);
  // Size 0 counts as 1, since class 0 would hand out blocks of no length. 500 bytes give class 8,
  // a block of 512.
  const std::size_t cls = ClassOf(size == 0 ? 1 : size);
  if (FreeBlock* block = m_free[cls]) {
    m_free[cls] = block->next;
    return block;
  }
  const std::size_t bytes = cls * kAlign;
  // The rest of the old slab, less than 4096 bytes, stays unused.
  if (m_next == nullptr || static_cast<std::size_t>(m_end - m_next) < bytes) NewSlab();
  void* block = m_next;
  m_next += bytes;
  return block;
}

void CellPool::Release(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (size > kMaxBlock) {
    ::operator delete(block);
    return;
  }
  const std::size_t cls = ClassOf(size == 0 ? 1 : size);
  // The link overwrites the dead object's first bytes, so the free list needs no memory.
  auto* free = static_cast<FreeBlock*>(block);
  free->next = m_free[cls];
  m_free[cls] = free;
}

CellPool& CellPool::Cells() {
  static CellPool* pool = new CellPool;
  return *pool;
}

#if defined(__SANITIZE_ADDRESS__)
#define KV_POOL_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_POOL_FROM_HEAP 1
#endif
#endif

void* CellPool::New(std::size_t size) {
#if defined(KV_POOL_FROM_HEAP)
  return ::operator new(size);
#else
  return Cells().Allocate(size);
#endif
}

void CellPool::Delete(void* block, std::size_t size) noexcept {
#if defined(KV_POOL_FROM_HEAP)
  (void)size;  // not every compiler has the sized global delete on by default
  ::operator delete(block);
#else
  Cells().Release(block, size);
#endif
}

}  // namespace kv
