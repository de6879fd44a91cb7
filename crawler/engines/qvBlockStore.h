#pragma once
// A store for the small blocks a crawl keeps as long as its records (link reference lists,
// titles, descriptions), made on the main thread. Blocks are cut one after another from 64 KiB
// chunks of an address range of the store's own, with no header and no size class to round to,
// so a 41-byte block takes 44 bytes where the heap takes 64. The heap would also hand the main
// thread blocks the workers just freed (its per-thread cache does not look at which arena a
// block came from), so that what the records keep lay scattered among the workers' short-lived
// page buffers and the workers' arenas could not give their room back; the store keeps them
// together. A chunk goes back to the system when its last block is freed.
//
// Blocks asked for on another thread, blocks larger than a chunk's share and blocks asked for
// when the range is used up come from the heap; FreeStoreBlock frees either kind, on any thread.

#include <cstddef>
#include <cstdint>

namespace qvSiteMapTypes {

// A block of at least bytes, aligned to alignment (4 or 8; heap blocks to the heap's).
void *AllocStoreBlock(std::size_t bytes, std::size_t alignment = 4);
void FreeStoreBlock(void *block);
// The block lies in the store (not on the heap).
bool InBlockStore(const void *block);
// Bytes of the chunks in use (measuring).
std::size_t BlockStoreBytes();

// A store block named in 31 bits: its offset in units of 2^shift bytes, plus one (0 names no
// block). A list of many links keeps two such names a link in place of two pointers.
// kNoStoreName for a block of the heap, one off the unit or beyond what 31 bits reach.
constexpr std::uint32_t kNoStoreName = 0xffffffffu;
constexpr std::uint32_t kMaxStoreName = 0x7fffffffu;
std::uint32_t StoreName(const void *block, unsigned shift);

namespace detail {
extern char *gStoreBase;
}

// The block name stands for (see StoreName).
inline void *StoreBlockNamed(std::uint32_t name, unsigned shift)
{
    return name ? detail::gStoreBase + (std::size_t(name - 1) << shift) : nullptr;
}

} // namespace qvSiteMapTypes
