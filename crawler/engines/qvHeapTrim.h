#pragma once
// Hands the heap room a finished or cleared crawl freed back to the system, on a thread of its
// own. A trim walks every free block of every heap arena and releases each one's whole pages
// with a call of its own; after a large crawl that is thousands of calls, each flushing the
// page tables of every core the crawl's threads ran on, which took seconds on the main thread.
// A trim is done only when the arenas hold enough free room to be worth it. Also here: how the
// main thread's heap grows while a crawl makes records.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace qvSiteMapTypes {

// Free heap bytes below which a trim is not worth its calls.
constexpr std::size_t kTrimWorthBytes = std::size_t(16) << 20;

// Asks for a trim and returns at once; asks made while one is waiting or running give one
// more trim after it, not one each.
void TrimHeapAside();

// Runs drop on the trim thread, then (with trimAfter) trims: what a large crawl frees block by
// block (its link lists, its pools) goes without holding up the main thread. drop may touch only
// what no other thread uses, or what is shared through atomic counts (implicitly shared values,
// link nodes and reference blocks). The program waits for it at its end. A free during a crawl
// asks for no trim: the crawl takes the room again.
void FreeAside(std::function<void()> drop, bool trimAfter = true);

// Destroys value on the trim thread (see FreeAside).
template <class T>
void DropAside(T &&value, bool trimAfter = true)
{
    using TValue = std::decay_t<T>;
    auto held = std::make_shared<TValue>(std::forward<T>(value));
    FreeAside([held] { TValue gone = std::move(*held); }, trimAfter);
}

// Waits until no trim or free is waiting or running (tests, the end of the program).
void WaitForHeapTrim();

// The trim passes made so far, each trimming when it was worth it (tests).
int HeapTrimsDone();

// The main thread's heap grows in steps of a few megabytes (process-wide), so that
// FaultInHeapGrowth can fault a step in at once.
void GrowHeapInSteps();

// Faults in the room the main thread's heap took since the last call, with one call: a crawl's
// new records are new heap, faulted in page by page as they are first written, and on virtual
// machines a fault can cost tens of microseconds, as much as scoring a page. Main thread; a
// kernel without the call (before 5.14) skips it.
void FaultInHeapGrowth();

// Faults in room at the top of the calling thread's heap arena, with one call. A page
// worker's results stay with their record on the main thread, so every page takes new room
// from its worker's arena, about fifteen memory pages, each faulted in on first touch; a
// worker calls this while its slot is held after a page, when it waits anyway. A kernel
// without the call skips it.
void PrepareWorkerHeapRoom();

} // namespace qvSiteMapTypes
