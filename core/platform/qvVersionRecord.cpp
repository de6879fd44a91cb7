#include "platform/qvVersionRecord.h"

#include "app/qvVersion.h"

#include <QFile>

namespace qv::platform {

// Kept as one array so the marker and the version stand together in the binary; `used`
// stops the linker from discarding it.
[[gnu::used]] static const char kVersionRecord[] = "QV11-VERSION-RECORD:" QV_VERSION_TEXT "\0";

QString ProgramVersion()
{
    return QString::fromLatin1(kVersionRecord + sizeof(kVersionRecordMarker) - 1);
}

QString ReadVersionRecord(const QString &programFile)
{
    QFile file(programFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    const QByteArray marker(kVersionRecordMarker);
    const qsizetype at = content.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype start = at + marker.size();
    qsizetype end = start;
    // A version is digits and dots; anything else ends it.
    while (end < content.size() && end - start < 32
           && (std::isdigit(static_cast<unsigned char>(content[end])) || content[end] == '.'))
        ++end;
    return QString::fromLatin1(content.mid(start, end - start));
}

} // namespace qv::platform
