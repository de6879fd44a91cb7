#pragma once
// Unpacking an update package (ZIP) into a folder of its own. Every entry must land inside
// that folder: an absolute name, a ".." or empty part, a backslash, a drive name or a link
// (or any other special file) refuses the whole package before a byte is written, and so do
// declared sizes of more than 1 GiB in all; an entry that gives more bytes than it declares
// stops the unpacking. Of the Unix modes only the executable bit is kept: files become 0644 or
// 0755, folders 0755.

#include <QString>
#include <QStringList>

namespace sk {

// Unpacks zipFile below targetFolder (which exists). False with the reason in error; what was
// written by then stays for the caller to remove with its folder.
bool UnpackPackage(const QString &zipFile, const QString &targetFolder, QString &error);

// The reason an entry name may not be unpacked; empty for a safe name.
QString UnsafeEntryReason(const QString &name);

} // namespace sk
