// The storage of ladder cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "ladder_editor/model/CellPool.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace {

// Takes the address as an integer, which is aligned if it divides by kAlign without a remainder.
bool PoolAligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % kv::CellPool::kAlign == 0; }

TEST(CellPool, BlocksAreDistinctAlignedAndWholeAcrossSlabs) {
  kv::CellPool pool;
  // More than one slab of blocks of two sizes, each filled with its own byte.
  constexpr std::size_t kBig = 904;
  constexpr std::size_t kSmall = 40;
  // A slab cannot hold more than kSlabSize / kBig of the big blocks, so 100 more of them force a
  // second slab.
  const std::size_t count = kv::CellPool::kSlabSize / kBig + 100;
  std::vector<std::pair<void*, std::size_t>> blocks;
  for (std::size_t i = 0; i < count; ++i) {
    for (const std::size_t size : {kBig, kSmall}) {
      void* p = pool.Allocate(size);
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(PoolAligned(p));
      // The fill is the block's index modulo 256, so neighbouring blocks differ. It is checked
      // only after the last allocation, when any overlap would have overwritten an earlier block.
      std::memset(p, static_cast<int>(blocks.size() & 0xFF), size);
      blocks.emplace_back(p, size);
    }
  }
  EXPECT_GE(pool.SlabCount(), 2u);
  std::set<void*> distinct;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto* bytes = static_cast<const unsigned char*>(blocks[i].first);
    for (std::size_t b = 0; b < blocks[i].second; ++b) ASSERT_EQ(bytes[b], i & 0xFF) << i;
    distinct.insert(blocks[i].first);
  }
  EXPECT_EQ(distinct.size(), blocks.size());
  // The caller gives the size back with the block, and it must be the size asked for.
  for (const auto& [p, size] : blocks) pool.Release(p, size);
}

TEST(CellPool, ReleasedBlocksServeTheirOwnSizeAgain) {
  kv::CellPool pool;
  void* a = pool.Allocate(900);
  void* b = pool.Allocate(900);
  pool.Release(a, 900);
  // Another size never gets the block.
  void* other = pool.Allocate(200);
  EXPECT_NE(other, a);
  // Sizes rounding to the same class share it; the last released comes first.
  pool.Release(b, 900);
  EXPECT_EQ(pool.Allocate(904), b);
  EXPECT_EQ(pool.Allocate(897), a);
  const std::size_t slabs = pool.SlabCount();
  // Each round takes back the block it has just released, so no new slab is needed.
  for (int i = 0; i < 100; ++i) pool.Release(pool.Allocate(900), 900);
  EXPECT_EQ(pool.SlabCount(), slabs);
  pool.Release(other, 200);
  pool.Release(nullptr, 900);
}

TEST(CellPool, LargeBlocksComeFromTheHeap) {
  kv::CellPool pool;
  // One byte over the limit is enough to bypass the slabs, so the count stays 0.
  const std::size_t size = kv::CellPool::kMaxBlock + 1;
  void* p = pool.Allocate(size);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5A, size);
  EXPECT_EQ(pool.SlabCount(), 0u);
  pool.Release(p, size);
}

// Cells made, cloned and deleted through their owners many times over keep
// their contents.
TEST(CellPool, CellsOfEveryKindSurviveChurn) {
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<CDiagramEntity>> cells;
    for (int i = 0; i < 5000; ++i) {
      std::unique_ptr<CDiagramEntity> cell = CreateLadderEntity(i % 3 == 0 ? kLadderCoil : kLadderVHLine);
      ASSERT_TRUE(cell);
      cell->SetLineNo(i);
      cell->SetCmdString(QStringLiteral("C%1").arg(i));
      // For odd i only the clone is kept and the original dies with the iteration, so its storage
      // is free for reuse while later cells are being made.
      cells.push_back(cell->Clone());
      if (i % 2 == 0) cells.push_back(std::move(cell));
    }
    for (std::size_t k = 0; k < cells.size(); k += 2) cells[k].reset();
    for (const auto& cell : cells) {
      if (!cell) continue;
      // The text was built from the line number, so each cell can be checked by itself, wherever
      // it stands in the vector.
      EXPECT_EQ(cell->GetCmdString(), QStringLiteral("C%1").arg(cell->GetLineNo()));
    }
  }
}

}  // namespace
