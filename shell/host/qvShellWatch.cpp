/*
 * Watches a folder, with its sub-folders if wanted, and reports changes through one handler
 * without saying what changed. FWatcher doubles as the running state: it exists between Start()
 * and Stop(), and Start() needs a handler first. Changing the root, the sub-tree flag or the
 * filters rebuilds a running watch through Rearm(). Both watcher signals end in Changed(), which
 * starts the zero-interval timer that finally calls the handler.
 */
#include "qvShellWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace qv {

namespace {
// Sub-folders deeper than this are not followed; guards against watching a whole disk.
constexpr int kMaxDepth = 16;
} // namespace

unsigned NotifyFilterBits(const TNotifyFilters &filters)
{
    unsigned bits = 0;
    for (TNotifyFilter f : filters) {
        switch (f) {
        case TNotifyFilter::nfFileNameChange: bits |= 0x1; break;
        case TNotifyFilter::nfDirNameChange: bits |= 0x2; break;
        case TNotifyFilter::nfAttributeChange: bits |= 0x4; break;
        case TNotifyFilter::nfSizeChange: bits |= 0x8; break;
        case TNotifyFilter::nfWriteChange: bits |= 0x10; break;
        case TNotifyFilter::nfSecurityChange: bits |= 0x100; break;
        }
    }
    return bits;
}

TQVShellChangeNotifier::TQVShellChangeNotifier(QObject *owner) : QObject(owner)
{
    FPending = new QTimer(this);
    FPending->setSingleShot(true);
    FPending->setInterval(0);
    connect(FPending, &QTimer::timeout, this, [this] {
        // Tested again at this point because the handler may have been cleared since the timer was
        // started.
        if (FOnChange && FWatcher)
            FOnChange();
    });
    Start();
}

// Stop() uses FPending, which is still alive here: QObject deletes the children only after this
// body.
TQVShellChangeNotifier::~TQVShellChangeNotifier() { Stop(); }

void TQVShellChangeNotifier::SetRoot(const QString &root)
{
    if (root.compare(FRoot, Qt::CaseInsensitive) == 0)
        return;
    FRoot = root;
    Rearm();
}

void TQVShellChangeNotifier::SetWatchSubTree(bool watch)
{
    FWatchSubTree = watch;
    Rearm();
}

void TQVShellChangeNotifier::SetNotifyFilters(const TNotifyFilters &filters)
{
    FFilters = filters;
    Rearm();
}

void TQVShellChangeNotifier::SetOnChange(std::function<void()> handler)
{
    FOnChange = std::move(handler);
    if (!FWatcher)
        Start();
}

void TQVShellChangeNotifier::Start()
{
    if (!FOnChange || FWatcher)
        return;
    FWatcher = new QFileSystemWatcher(this);
    // Adding the folder again is harmless for paths already watched, and AddFolder() returns at
    // once when the folder itself was removed.
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &dir) {
        // New sub-folders (and, for content filters, new files) join the watch.
        AddFolder(dir, FWatchSubTree ? 0 : kMaxDepth);
        Changed();
    });
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, [this](const QString &file) {
        if (QFileInfo::exists(file))
            FWatcher->addPath(file); // editors replace files: watch the new one
        Changed();
    });
    // With an empty or missing root the watcher exists but holds no path; IsWatching() is true all
    // the same.
    if (!FRoot.isEmpty() && QFileInfo(FRoot).isDir())
        AddFolder(FRoot, 0);
}

void TQVShellChangeNotifier::Stop()
{
    // Stopping the timer drops a change not yet reported. The null pointer below is what lets
    // Start() build a new watcher.
    FPending->stop();
    delete FWatcher;
    FWatcher = nullptr;
}

void TQVShellChangeNotifier::Rearm()
{
    // A stopped notifier stays stopped; the new setting is merely stored and takes effect at the
    // next Start().
    if (!FWatcher)
        return;
    Stop();
    Start();
}

void TQVShellChangeNotifier::AddFolder(const QString &folder, int depth)
{
    if (!QFileInfo(folder).isDir())
        return;
    FWatcher->addPath(folder);
    // A folder's own signal covers entries that come and go, but changes inside a file need that
    // file on the watch list. The other filters add no paths.
    const bool contentChanges = FFilters.contains(TNotifyFilter::nfWriteChange)
                                || FFilters.contains(TNotifyFilter::nfSizeChange)
                                || FFilters.contains(TNotifyFilter::nfAttributeChange);
    const QDir dir(folder);
    if (contentChanges) {
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString &f : files)
            FWatcher->addPath(dir.filePath(f));
    }
    // The root has depth 0. A folder at depth 15 still adds its sub-folders at 16; those are
    // watched but not searched further. Leaving out symbolic links keeps a link to a parent folder
    // from causing a loop.
    if (FWatchSubTree && depth < kMaxDepth) {
        const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
        for (const QString &s : subs)
            AddFolder(dir.filePath(s), depth + 1);
    }
}

void TQVShellChangeNotifier::Changed()
{
    // Starting a running timer only restarts it, so several signals in a row still end in one
    // timeout.
    if (FWatcher)
        FPending->start();
}

} // namespace qv
