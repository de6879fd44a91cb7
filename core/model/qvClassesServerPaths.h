#pragma once
// Where a page or file of a project's site lies: in its local folder or on its server.

#include "model/qvClassesTypes.h"

#include <QString>

struct TSiteLocation
{
    TLocationType LocationType = tlLocal;
    QString LocalFolder;
    QString HostDir;
    QString DefaultPage;
};

// The file behind a page address of the site. The address path is decoded and its "." and ".."
// steps resolved within the site folder, so no address leads outside it.
QString FileNameOnServer(const TSiteLocation &site, const QString &url);

// The path of a file name on the site's location (`DefaultPage` for an empty name).
QString PathOnServer(const TSiteLocation &site, const QString &fileName);
