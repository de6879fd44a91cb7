#pragma once
// Host names the HTTP client connects to at another host, whatever the resolver says: the
// client's counterpart of the browser's host resolver rules, so that a server on loopback can
// answer under a public name (used by tests; empty in the program).

#include <QList>
#include <QPair>
#include <QString>

namespace qv {

// Pairs of (name, host to connect to instead); replaces the earlier mappings.
void SetHostMappings(const QList<QPair<QString, QString>> &mappings);
QList<QPair<QString, QString>> HostMappings();

} // namespace qv
