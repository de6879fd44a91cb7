/*
 * Writes fixture bytes to a name resolved against the test home, replacing what an earlier file
 * there held.
 */
#include "TestFiles.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

namespace qv::test {

QString WriteTestFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(TestHome()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace qv::test
