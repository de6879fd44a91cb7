#include "qvAddressIndex.h"

#include <QHash>

namespace qvSiteMapTypes {

std::optional<std::size_t> AddressKey(const QString &address)
{
    if (address.isEmpty())
        return std::nullopt;
    return qHash(address.toCaseFolded());
}

} // namespace qvSiteMapTypes
