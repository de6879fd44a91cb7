#include "qvBlockStore.h"

#include "qvHeapTrim.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QV_LEAK_CHECKED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define QV_LEAK_CHECKED 1
#endif
#ifdef QV_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace qvSiteMapTypes {

namespace detail {
char *gStoreBase = nullptr;
}

namespace {

constexpr std::size_t kChunkBytes = std::size_t(64) << 10;
// Address room only: a chunk takes memory once it is used. 16 GiB holds the blocks of millions
// of pages; past it blocks come from the heap.
constexpr std::size_t kRangeBytes = std::size_t(16) << 30;
// Larger blocks are rare and come from the heap: a chunk kept for one of them would hold more.
constexpr std::size_t kLargestBlock = 2048;

// A chunk starts with the count of its blocks not yet freed, plus one while the store cuts
// blocks from it.
struct TChunkHeader {
    std::atomic<int> Live{0};
};
constexpr std::size_t kHeaderBytes = 8;
static_assert(sizeof(TChunkHeader) <= kHeaderBytes);

bool OnMainThread();

class TStore {
public:
    TStore()
    {
        void *range = mmap(nullptr, kRangeBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range != MAP_FAILED)
            FBase = static_cast<char *>(range);
    }

    // Of a block the store contains.
    std::size_t Offset(const void *block) const { return std::size_t(static_cast<const char *>(block) - FBase); }

    bool Contains(const void *block) const
    {
        const char *at = static_cast<const char *>(block);
        return FBase && at >= FBase && at < FBase + kRangeBytes;
    }

    // Main thread only.
    void *Cut(std::size_t bytes, std::size_t alignment)
    {
        if (FCurrent)
            FUsed = (FUsed + alignment - 1) / alignment * alignment;
        if (!FCurrent || FUsed + bytes > kChunkBytes) {
            if (!NextChunk())
                return nullptr;
        }
        char *block = FCurrent + FUsed;
        FUsed += bytes;
        Header(FCurrent)->Live.fetch_add(1, std::memory_order_relaxed);
        return block;
    }

    // Any thread.
    void Free(const void *block)
    {
        Release(FBase + Offset(block) / kChunkBytes * kChunkBytes);
    }

    std::size_t BytesInUse() const { return FInUse.load(std::memory_order_relaxed); }

private:
    static TChunkHeader *Header(char *chunk) { return reinterpret_cast<TChunkHeader *>(chunk); }

    bool NextChunk()
    {
        char *chunk = nullptr;
        {
            const std::lock_guard<std::mutex> lock(FLock);
            if (!FFreeChunks.empty()) {
                chunk = FFreeChunks.back();
                FFreeChunks.pop_back();
            }
        }
        if (!chunk) {
            if (!FBase || FFresh + kChunkBytes > kRangeBytes)
                return false;
            chunk = FBase + FFresh;
            if (mprotect(chunk, kChunkBytes, PROT_READ | PROT_WRITE) != 0)
                return false;
            FFresh += kChunkBytes;
            new (chunk) TChunkHeader;
#ifdef QV_LEAK_CHECKED
            // Blocks here hold heap pointers (an address node's text): the leak check must see them.
            __lsan_register_root_region(chunk, kChunkBytes);
#endif
        }
        FInUse.fetch_add(kChunkBytes, std::memory_order_relaxed);
        Header(chunk)->Live.store(1, std::memory_order_relaxed);
        if (FCurrent)
            Release(FCurrent);
        FCurrent = chunk;
        FUsed = kHeaderBytes;
        return true;
    }

    void Release(char *chunk)
    {
        if (Header(chunk)->Live.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        FInUse.fetch_sub(kChunkBytes, std::memory_order_relaxed);
        if (!OnMainThread()) {
            GiveBack(chunk);
            return;
        }
        // Each hand-back flushes the page tables of every core the program's threads ran on:
        // freeing a large crawl empties thousands of chunks, so the main thread leaves them to
        // the trim thread, one task for all it empties meanwhile.
        bool first = false;
        {
            const std::lock_guard<std::mutex> lock(FLock);
            first = FEmptied.empty();
            FEmptied.push_back(chunk);
        }
        if (first)
            FreeAside([this] { GiveBackEmptied(); }, false);
    }

    void GiveBackEmptied()
    {
        std::vector<char *> chunks;
        {
            const std::lock_guard<std::mutex> lock(FLock);
            chunks.swap(FEmptied);
        }
        // Neighbouring chunks go back with one call (a crawl's records empty them in order).
        std::sort(chunks.begin(), chunks.end());
        for (std::size_t from = 0; from < chunks.size();) {
            std::size_t to = from + 1;
            while (to < chunks.size() && chunks[to] == chunks[to - 1] + kChunkBytes)
                ++to;
            madvise(chunks[from], (to - from) * kChunkBytes, MADV_DONTNEED);
            from = to;
        }
        const std::lock_guard<std::mutex> lock(FLock);
        FFreeChunks.insert(FFreeChunks.end(), chunks.begin(), chunks.end());
    }

    void GiveBack(char *chunk)
    {
        // The header's count reads 0 again once the pages come back zeroed.
        madvise(chunk, kChunkBytes, MADV_DONTNEED);
        const std::lock_guard<std::mutex> lock(FLock);
        FFreeChunks.push_back(chunk);
    }

    // The range's start, read inline where a block's store name is resolved (StoreBlockNamed).
    char *&FBase = detail::gStoreBase;
    std::size_t FFresh = 0;     // the first chunk never used (main thread)
    char *FCurrent = nullptr;   // the chunk blocks are cut from (main thread)
    std::size_t FUsed = 0;      // bytes of FCurrent cut so far (main thread)
    std::atomic<std::size_t> FInUse{0};
    std::mutex FLock;
    std::vector<char *> FFreeChunks;
    std::vector<char *> FEmptied; // emptied on the main thread, not yet given back
};

// Never destroyed: blocks held by statics are freed while the program ends.
TStore &Store()
{
    static TStore *store = new TStore;
    return *store;
}

bool OnMainThread()
{
    thread_local signed char onMain = -1;
    if (onMain < 0) {
        const QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return false;
        onMain = QThread::currentThread() == app->thread() ? 1 : 0;
    }
    return onMain == 1;
}

void *HeapBlock(std::size_t bytes)
{
    void *block = std::malloc(bytes ? bytes : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

void *AllocStoreBlock(std::size_t bytes, std::size_t alignment)
{
    const std::size_t size = (bytes + 3) / 4 * 4;
    if (size == 0 || size > kLargestBlock || !OnMainThread())
        return HeapBlock(bytes);
    void *block = Store().Cut(size, alignment);
    return block ? block : HeapBlock(bytes);
}

void FreeStoreBlock(void *block)
{
    if (!block)
        return;
    if (Store().Contains(block))
        Store().Free(block);
    else
        std::free(block);
}

bool InBlockStore(const void *block)
{
    return block && Store().Contains(block);
}

std::size_t BlockStoreBytes()
{
    return Store().BytesInUse();
}

std::uint32_t StoreName(const void *block, unsigned shift)
{
    if (!block)
        return 0;
    if (!Store().Contains(block))
        return kNoStoreName;
    const std::size_t offset = Store().Offset(block);
    const std::size_t unit = offset >> shift;
    if ((unit << shift) != offset || unit >= kMaxStoreName)
        return kNoStoreName;
    return std::uint32_t(unit + 1);
}

} // namespace qvSiteMapTypes
