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

namespace qvSiteMapTypes {

// A block of at least bytes, aligned to alignment (4 or 8; heap blocks to the heap's).
void *AllocStoreBlock(std::size_t bytes, std::size_t alignment = 4);
void FreeStoreBlock(void *block);
// The block lies in the store (not on the heap).
bool InBlockStore(const void *block);
// Bytes of the chunks in use (measuring).
std::size_t BlockStoreBytes();

} // namespace qvSiteMapTypes
