#include "web/qvHostMapping.h"

#include <QMutex>

namespace qv {

namespace {
QMutex g_mutex;                                  // guards g_mappings: transfers run on any thread
QList<QPair<QString, QString>> g_mappings;
} // namespace

void SetHostMappings(const QList<QPair<QString, QString>> &mappings)
{
    QMutexLocker lock(&g_mutex);
    g_mappings = mappings;
}

QList<QPair<QString, QString>> HostMappings()
{
    QMutexLocker lock(&g_mutex);
    return g_mappings;
}

} // namespace qv
