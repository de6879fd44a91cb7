#pragma once
// Hands the heap room a finished or cleared crawl freed back to the system, on a thread of its
// own. A trim walks every free block of every heap arena and releases each one's whole pages
// with a call of its own; after a large crawl that is thousands of calls, each flushing the
// page tables of every core the crawl's threads ran on, which took seconds on the main thread.
// A trim is done only when the arenas hold enough free room to be worth it.

#include <cstddef>

namespace qvSiteMapTypes {

// Free heap bytes below which a trim is not worth its calls.
constexpr std::size_t kTrimWorthBytes = std::size_t(16) << 20;

// Asks for a trim and returns at once; asks made while one is waiting or running give one
// more trim after it, not one each.
void TrimHeapAside();

// Waits until no trim is waiting or running (tests, the end of the program).
void WaitForHeapTrim();

// The trim passes made so far, each trimming when it was worth it (tests).
int HeapTrimsDone();

} // namespace qvSiteMapTypes
