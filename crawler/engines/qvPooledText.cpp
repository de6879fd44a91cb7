#include "qvPooledText.h"

#include <QHash>

#include <mutex>

namespace qvSiteMapTypes {

namespace {

// The pool's texts by value. A node leaves the map in the same locked step that takes its
// count to zero, so a node found under the lock is always alive.
struct TPool {
    std::mutex Lock;
    QHash<QString, void *> Nodes;
};

TPool &Pool()
{
    static TPool *pool = new TPool; // outlives every record freed at exit
    return *pool;
}

} // namespace

TPooledText::TNode *TPooledText::Acquire(const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    TPool &pool = Pool();
    std::lock_guard guard(pool.Lock);
    void *&slot = pool.Nodes[text];
    if (slot) {
        auto *node = static_cast<TNode *>(slot);
        node->Refs.fetch_add(1, std::memory_order_relaxed);
        return node;
    }
    auto *node = new TNode{text};
    slot = node;
    return node;
}

void TPooledText::Release(TNode *node)
{
    if (!node)
        return;
    // Not the last holder: no lock needed, the count stays above zero.
    int refs = node->Refs.load(std::memory_order_relaxed);
    while (refs > 1) {
        if (node->Refs.compare_exchange_weak(refs, refs - 1, std::memory_order_acq_rel))
            return;
    }
    TPool &pool = Pool();
    std::lock_guard guard(pool.Lock);
    if (node->Refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    pool.Nodes.remove(node->Text);
    delete node;
}

const QString &TPooledText::EmptyText()
{
    static const QString empty;
    return empty;
}

int TPooledText::PoolSize()
{
    TPool &pool = Pool();
    std::lock_guard guard(pool.Lock);
    return int(pool.Nodes.size());
}

} // namespace qvSiteMapTypes
