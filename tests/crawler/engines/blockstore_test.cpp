// The block store the records' long-lived blocks come from.

#include "engines/qvBlockStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

using namespace qvSiteMapTypes;

namespace {

constexpr std::size_t kChunk = std::size_t(64) << 10;

struct TBlock {
    void *at;
    std::size_t bytes;
    unsigned char fill;
};

bool Intact(const TBlock &block)
{
    const auto *bytes = static_cast<const unsigned char *>(block.at);
    for (std::size_t i = 0; i < block.bytes; ++i)
        if (bytes[i] != block.fill)
            return false;
    return true;
}

} // namespace

// Catches blocks that overlap, lose their alignment or land where they cannot be freed: blocks
// of many sizes (over several chunks) keep their bytes, those too large come from the heap,
// and once all are freed the chunks go back but for the one blocks are cut from.
TEST(BlockStore, BlocksKeepTheirBytesAndEmptiedChunksGoBack)
{
    const std::size_t before = BlockStoreBytes();
    std::vector<TBlock> blocks;
    const std::size_t sizes[] = {1, 3, 4, 8, 41, 255, 2048, 2049, 70000};
    for (int round = 0; round < 400; ++round) {
        for (const std::size_t bytes : sizes) {
            const std::size_t alignment = round % 2 ? 8 : 4;
            void *at = AllocStoreBlock(bytes, alignment);
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % alignment, 0U) << bytes;
            EXPECT_EQ(InBlockStore(at), bytes <= 2048) << bytes;
            const auto fill = static_cast<unsigned char>(blocks.size() * 37 + 1);
            std::memset(at, fill, bytes);
            blocks.push_back({at, bytes, fill});
        }
    }
    EXPECT_GT(BlockStoreBytes(), before + 2 * kChunk);
    for (const TBlock &block : blocks)
        ASSERT_TRUE(Intact(block)) << block.bytes;

    // Freed on another thread, as a crawl freed aside is.
    std::thread([&] {
        for (const TBlock &block : blocks)
            FreeStoreBlock(block.at);
    }).join();
    EXPECT_LE(BlockStoreBytes(), before + kChunk);
    FreeStoreBlock(nullptr);

    // The chunks given back are used again.
    void *again = AllocStoreBlock(64);
    EXPECT_TRUE(InBlockStore(again));
    std::memset(again, 0x5a, 64);
    EXPECT_TRUE(Intact({again, 64, 0x5a}));
    FreeStoreBlock(again);
}

// Catches a store cut from two threads at once: blocks asked for on a worker come from the
// heap, and the main thread frees them like its own.
TEST(BlockStore, WorkersGetHeapBlocks)
{
    std::vector<void *> made;
    std::thread([&] {
        for (int i = 0; i < 100; ++i)
            made.push_back(AllocStoreBlock(40));
    }).join();
    for (void *block : made) {
        EXPECT_FALSE(InBlockStore(block));
        FreeStoreBlock(block);
    }
}
