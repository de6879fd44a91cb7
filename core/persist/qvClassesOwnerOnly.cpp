#include "persist/qvClassesOwnerOnly.h"

#include "persist/zbSafeSave.h"

#include <QFile>

void SaveOwnerOnly(TBaseComponentStorage &document, const QString &fileName)
{
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // The safe save keeps the old file's mode, so narrow that first.
    if (QFile::exists(fileName))
        QFile::setPermissions(fileName, ownerOnly);
    zb::ReplaceFileSafely(fileName, [&](QIODevice &device) {
        if (auto *file = qobject_cast<QFileDevice *>(&device))
            file->setPermissions(ownerOnly);
        document.SaveToStream(device);
    });
    document.SetModified(false);
}
