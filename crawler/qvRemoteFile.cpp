#include "qvRemoteFile.h"

namespace qvSiteChecker {

bool GetRemoteFile(const QString &ALocalFile, const QString &ARemoteFile, bool ASilent)
{
    // The transfers follow with the site checker; until then nothing is copied.
    Q_UNUSED(ALocalFile);
    Q_UNUSED(ARemoteFile);
    Q_UNUSED(ASilent);
    return false;
}

} // namespace qvSiteChecker
