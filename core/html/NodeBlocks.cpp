#include "html/NodeBlocks.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace NodeBlocks {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kAlign = alignof(std::max_align_t);

struct Block {
    // One per node carved from it, plus one while it is the thread's current block.
    std::atomic<long> users{1};
};

// Each node is preceded by the address of its block.
constexpr std::size_t kPrefix = (sizeof(Block *) + kAlign - 1) / kAlign * kAlign;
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
    const std::size_t slot = kPrefix + (size + kAlign - 1) / kAlign * kAlign;
    if (slot > kBlockSize - kFirst)
        throw std::bad_alloc();  // nodes are a few hundred bytes
    if (!current.block || current.used + slot > kBlockSize) {
        void *memory = std::malloc(kBlockSize);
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
    *reinterpret_cast<Block **>(at) = current.block;
    return at + kPrefix;
}

void Release(void *node) noexcept
{
    if (node)
        DropUser(*reinterpret_cast<Block **>(static_cast<char *>(node) - kPrefix));
}

} // namespace NodeBlocks
