#pragma once
// Memory for tree nodes, carved from 256 KiB blocks: a parse makes a node for every tag and
// text of a page and frees them all together, which a per-node malloc makes slow.
// A block is free again when its last node is freed, on whichever thread; each thread keeps
// up to 2 MiB of free blocks for its next parse.

#include <cstddef>

namespace NodeBlocks {

void *Allocate(std::size_t size);
void Release(void *node) noexcept;

} // namespace NodeBlocks
