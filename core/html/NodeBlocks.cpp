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

void DropUser(Block *block) noexcept
{
    if (block->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        std::free(block);
    }
}

struct CurrentBlock {
    Block *block = nullptr;
    std::size_t used = 0;

    ~CurrentBlock()
    {
        if (block)
            DropUser(block);
    }
};

thread_local CurrentBlock current;

} // namespace

void *Allocate(std::size_t size)
{
    const std::size_t slot = (size + kAlign - 1) / kAlign * kAlign;
    if (slot > kBlockSize - kFirst)
        throw std::bad_alloc();  // nodes are a few hundred bytes
    if (current.block && current.block->users.load(std::memory_order_acquire) == 1)
        current.used = kFirst;  // every node of it is gone: start again at its front
    if (!current.block || current.used + slot > kBlockSize) {
        void *memory = std::aligned_alloc(kBlockSize, kBlockSize);
        if (!memory)
            throw std::bad_alloc();
        if (current.block)
            DropUser(current.block);
        current.block = new (memory) Block;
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
