#pragma once
// Tells its owner that something changed in a folder (the template stores' folder). Built on
// QFileSystemWatcher (inotify), which reports in the main thread, so no worker thread and no
// lock are needed: the handler always runs in the main thread. A burst of changes within one
// pass of the event loop gives one call.

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QFileSystemWatcher;
class QTimer;

namespace qv {

enum class TNotifyFilter {
    nfFileNameChange,
    nfDirNameChange,
    nfAttributeChange,
    nfSizeChange,
    nfWriteChange,
    nfSecurityChange,
};
using TNotifyFilters = QSet<TNotifyFilter>;

// The filter bits of the change-notification API: 0x1, 0x2, 0x4, 0x8, 0x10 and 0x100.
unsigned NotifyFilterBits(const TNotifyFilters &filters);

class TQVShellChangeNotifier : public QObject {
    Q_OBJECT
public:
    explicit TQVShellChangeNotifier(QObject *owner = nullptr);
    ~TQVShellChangeNotifier() override;

    QString Root() const { return FRoot; }
    void SetRoot(const QString &root);
    bool WatchSubTree() const { return FWatchSubTree; }
    void SetWatchSubTree(bool watch);
    TNotifyFilters NotifyFilters() const { return FFilters; }
    void SetNotifyFilters(const TNotifyFilters &filters);
    void SetOnChange(std::function<void()> handler);

    // Starts watching (only with a handler); Stop ends it and drops pending calls.
    void Start();
    void Stop();
    bool IsWatching() const { return FWatcher != nullptr; }

private:
    void Rearm();
    void AddFolder(const QString &folder, int depth);
    void Changed();

    QString FRoot;
    bool FWatchSubTree = true;
    TNotifyFilters FFilters{TNotifyFilter::nfFileNameChange, TNotifyFilter::nfDirNameChange};
    std::function<void()> FOnChange;
    QFileSystemWatcher *FWatcher = nullptr; // owned; none while stopped
    QTimer *FPending = nullptr;             // owned; coalesces a burst into one call
};

} // namespace qv
