/*
 * Trims the heap once, a fixed delay after the last request: each call restarts the one shared
 * timer, so a burst of calls leads to a single trim.
 */
#include "qvViewMemory.h"

#include "engines/qvHeapTrim.h"

#include <QCoreApplication>
#include <QTimer>

namespace qvAnalysis {

void ReturnFreedMemorySoon()
{
    static QTimer *timer = [] {
        auto *created = new QTimer(QCoreApplication::instance()); // ends with the application
        created->setSingleShot(true);
        created->setInterval(kFreedMemoryDelayMs);
        QObject::connect(created, &QTimer::timeout, [] { qvSiteMapTypes::TrimHeapAside(); });
        return created;
    }();
    timer->start();
}

} // namespace qvAnalysis
