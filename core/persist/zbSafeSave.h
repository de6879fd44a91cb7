#pragma once
// Replacing a file without ever leaving it half written: the content goes to a ".temp" file
// beside it, is flushed to disk, and then renamed over the old file in one step.

#include <QIODevice>
#include <QString>

#include <functional>

namespace zb {

// "C:/Sites/shop.sit" -> "C:/Sites/shop.temp"; a name without extension gets ".temp" appended.
QString TempFileNameFor(const QString &fileName);

// Calls write on the temporary file, then renames it over fileName (keeping the old file's
// permissions). Raises EStorageError when any step fails; the old file is then untouched and
// the temporary file removed. Exceptions from write pass through the same way.
void ReplaceFileSafely(const QString &fileName, const std::function<void(QIODevice &)> &write);

} // namespace zb
