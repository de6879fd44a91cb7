/*
 * Builds windows on first request and owns them until FreeAll. View looks among the finished
 * windows, then tries the registered factory, then the fallback. FCreated records the order in
 * which windows were finished, and FreeAll walks it backwards.
 */
#include "app/qvViewRegistry.h"

#include "app/qvBaseForm.h"

#include <QScopeGuard>

namespace qv {

ViewRegistry::~ViewRegistry() { FreeAll(); }

void ViewRegistry::Register(const QString &windowId, ViewFactory factory)
{
    FFactories[windowId] = std::move(factory);
}

void ViewRegistry::SetFallback(FallbackFactory factory) { FFallback = std::move(factory); }

bool ViewRegistry::IsRegistered(const QString &windowId) const
{
    return FFactories.count(windowId) != 0;
}

TQVCustomForm *ViewRegistry::View(const QString &windowId)
{
    if (TQVCustomForm *existing = Existing(windowId))
        return existing;
    if (FBuilding.contains(windowId)) {
        qWarning("View \"%s\" was asked for while it was being built", qPrintable(windowId));
        return nullptr;
    }
    FBuilding.append(windowId);
    // Takes the mark off on every way out, a throwing factory included; a mark left behind would
    // make later requests return nullptr.
    const auto built = qScopeGuard([this, &windowId] { FBuilding.removeOne(windowId); });
    TQVCustomForm *created = nullptr;
    if (auto it = FFactories.find(windowId); it != FFactories.end() && it->second)
        created = it->second();
    else if (FFallback)
        created = FFallback(windowId);
    // An empty result is not stored, so the next request tries the factories again.
    if (created) {
        FWindows[windowId] = created;
        FCreated.append(created);
    }
    return created;
}

TQVCustomForm *ViewRegistry::Existing(const QString &windowId) const
{
    const auto it = FWindows.find(windowId);
    return it == FWindows.end() ? nullptr : it->second;
}

void ViewRegistry::FreeAll()
{
    // Both containers are emptied before the first window ends, so Existing cannot return a window
    // already freed during the teardown.
    const QList<TQVCustomForm *> views = FCreated;
    FCreated.clear();
    FWindows.clear();
    for (auto it = views.crbegin(); it != views.crend(); ++it)
        TQVCustomForm::Free(*it);
}

} // namespace qv
