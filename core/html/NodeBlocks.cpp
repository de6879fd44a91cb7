#include "html/NodeBlocks.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace NodeBlocks {
namespace {

// Blocks are aligned to their size, so a node finds its block from its own address. Pages of
// a block that no node reached yet are never touched and cost no memory.
constexpr std::size_t kBlockSize = 256 * 1024;
constexpr std::size_t kAlign = alignof(std::max_align_t);

struct Block {
    // One per node carved from it, plus one while it is the thread's current block.
    std::atomic<long> users{1};
};

constexpr std::size_t kFirst = (sizeof(Block) + kAlign - 1) / kAlign * kAlign;

// A thread keeps a few empty blocks for its next parse: handing them back to the system and
// taking new ones costs a page fault for every 4 KiB of nodes.
constexpr int kSpareBlocks = 8;

struct ThreadBlocks {
    Block *block = nullptr;  // the block new nodes come from
    std::size_t used = 0;
    Block *spare[kSpareBlocks] = {};
    int spares = 0;

    ~ThreadBlocks();
};

thread_local ThreadBlocks current;
thread_local bool spareListOpen = true;  // false once the thread's list is gone

void DropUser(Block *block) noexcept
{
    if (block->users.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (spareListOpen && current.spares < kSpareBlocks) {
        block->users.store(1, std::memory_order_relaxed);
        current.spare[current.spares++] = block;
        return;
    }
    block->~Block();
    std::free(block);
}

ThreadBlocks::~ThreadBlocks()
{
    spareListOpen = false;
    while (spares > 0) {
        Block *unused = spare[--spares];
        unused->~Block();
        std::free(unused);
    }
    if (block)
        DropUser(block);
}

Block *NewBlock()
{
    if (current.spares > 0)
        return current.spare[--current.spares];
    void *memory = std::aligned_alloc(kBlockSize, kBlockSize);
    if (!memory)
        throw std::bad_alloc();
    return new (memory) Block;
}

} // namespace

void *Allocate(std::size_t size)
{
    const std::size_t slot = (size + kAlign - 1) / kAlign * kAlign;
    if (slot > kBlockSize - kFirst)
        throw std::bad_alloc();  // nodes are a few hundred bytes
    if (current.block && current.block->users.load(std::memory_order_acquire) == 1)
        current.used = kFirst;  // every node of it is gone: start again at its front
    if (!current.block || current.used + slot > kBlockSize) {
        Block *next = NewBlock();
        if (current.block)
            DropUser(current.block);
        current.block = next;
        current.used = kFirst;
    }
    char *at = reinterpret_cast<char *>(current.block) + current.used;
    current.used += slot;
    current.block->users.fetch_add(1, std::memory_order_relaxed);
    return at;
}

void Release(void *node) noexcept
{
    if (node) {
        const auto address = reinterpret_cast<std::uintptr_t>(node);
        DropUser(reinterpret_cast<Block *>(address & ~std::uintptr_t(kBlockSize - 1)));
    }
}

} // namespace NodeBlocks
