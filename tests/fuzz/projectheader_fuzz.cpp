// libFuzzer target: the ".sit" header reader of the projects list, which reads the title and
// address from the first 4 KB of every project file in a folder, whatever those files hold.

#include "FuzzInput.h"
#include "projects/qvProjectFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_projectheader";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir folder;
    static const QString fileName = folder.filePath(QStringLiteral("project.sit"));

    QFile file(fileName);
    qv::fuzz::Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    QString title;
    QString url;
    if (!qv::ReadProjectHeader(fileName, title, url))
        qv::fuzz::Require(title.isEmpty() && url.isEmpty(), "a refused header sets nothing");
    return 0;
}
