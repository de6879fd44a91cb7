#pragma once
// Small files for test fixtures.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace qv::test {

// Writes bytes to a file of that name in TestHome() and returns its path.
QString WriteTestFile(const QString &name, const QByteArray &bytes);

// The file's bytes, or "<missing>" when it cannot be read (so comparisons show why).
inline QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates or replaces the file; false when it could not be written completely.
inline bool WriteBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Removes the files of `folder` whose names match `nameFilter` (wildcards as in QDir's name
// filters); false when one of them stays.
inline bool RemoveFiles(const QString &folder, const QString &nameFilter)
{
    const QDir dir(folder);
    bool removed = true;
    for (const QString &name : dir.entryList({nameFilter}, QDir::Files))
        removed = QFile::remove(dir.filePath(name)) && removed;
    return removed;
}

} // namespace qv::test
