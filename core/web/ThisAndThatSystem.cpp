/*
 * Answers questions about the system from the environment, the temporary folder and the desktop's
 * registration files. The longest path is GetOpenWithPrograms: it turns an extension into a MIME
 * type, lets AssociatedApplications collect desktop ids in order of preference, then reads each
 * id's .desktop file with ReadIniGroup and resolves its Exec line through ProgramOfExec. Those
 * files are read anew on each call, while GetTempDir keeps its first answer, on which
 * NewTempFileName builds.
 */
#include "web/ThisAndThatSystem.h"

#include "platform/qvVersionRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

#include <mutex>
#include <unistd.h>

namespace {

// Key=value lines of one group of a .desktop or mimeapps.list file.
QHash<QString, QString> ReadIniGroup(const QString &fileName, const QString &group)
{
    // A file that can't be opened gives the same empty result as one without the group, so callers
    // need no check for lists that don't exist.
    QHash<QString, QString> values;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Each header line switches the group on or off, so equal keys of other groups don't mix
        // in. Only the first "=" divides a line: "Exec=env A=b prog" has the value "env A=b prog".
        // A key that comes twice keeps its last value.
        if (line.startsWith(u'['))
            inGroup = line == u'[' + group + u']';
        else if (inGroup && line.contains(u'=') && !line.startsWith(u'#'))
            values.insert(line.section(u'=', 0, 0).trimmed(), line.section(u'=', 1).trimmed());
    }
    return values;
}

QStringList ApplicationFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

QStringList MimeAppsLists()
{
    // The order matters: AssociatedApplications keeps the first mention of an id, so configuration
    // folders take precedence over application folders.
    QStringList files;
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << dir + QStringLiteral("/mimeapps.list");
    for (const QString &dir : ApplicationFolders())
        files << dir + QStringLiteral("/mimeapps.list");
    return files;
}

QStringList DesktopIds(const QString &value)
{
    return value.split(u';', Qt::SkipEmptyParts);
}

// The desktop file ids for a MIME type: defaults, added associations, then every installed
// application that declares the type.
QStringList AssociatedApplications(const QString &mime)
{
    QStringList ids;
    // Removals are gathered from all lists before they are applied, so an id removed in one list
    // is dropped even when another names it as default.
    QStringList removed;
    for (const QString &list : MimeAppsLists()) {
        ids << DesktopIds(ReadIniGroup(list, QStringLiteral("Default Applications")).value(mime));
        removed << DesktopIds(ReadIniGroup(list, QStringLiteral("Removed Associations")).value(mime));
    }
    // A second pass over the lists, so that the defaults of every list come before the first added
    // association.
    for (const QString &list : MimeAppsLists())
        ids << DesktopIds(ReadIniGroup(list, QStringLiteral("Added Associations")).value(mime));
    for (const QString &dir : ApplicationFolders()) {
        const QFileInfoList entries = QDir(dir).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString types = ReadIniGroup(entry.filePath(), QStringLiteral("Desktop Entry")).value(QStringLiteral("MimeType"));
            if (DesktopIds(types).contains(mime))
                ids << entry.fileName();
        }
    }
    // The first place of an id counts: a, b, a with b removed leaves just a.
    QStringList result;
    for (const QString &id : ids)
        if (!removed.contains(id) && !result.contains(id))
            result << id;
    return result;
}

// The program of an Exec line: its first word, unquoted, found on PATH when relative.
QString ProgramOfExec(const QString &exec)
{
    // Arguments and field codes are cut off: "\"/opt/My App/run\" %U" gives /opt/My App/run, and
    // "prog %f" gives prog, which is then looked up on PATH. A program not found there comes back
    // empty.
    QString program = exec.trimmed();
    if (program.startsWith(u'"'))
        program = program.mid(1).section(u'"', 0, 0);
    else
        program = program.section(u' ', 0, 0);
    if (program.isEmpty())
        return QString();
    return QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
}

} // namespace

QString GetTempDir()
{
    static const QString folder = [] {
        QString dir = QDir::tempPath();
        return dir.endsWith(u'/') ? dir : dir + u'/';
    }();
    return folder;
}

QString NewTempFileName()
{
    // mkstemp writes the chosen name over the X's, so the pattern has to be a writable buffer,
    // which afterwards holds the file's name.
    QByteArray pattern = QFile::encodeName(GetTempDir() + QStringLiteral("kvxXXXXXX"));
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return QString();
    // Closing leaves the file on disk, which keeps the name taken; removing it is up to the
    // caller.
    close(fd);
    return QFile::decodeName(pattern);
}

QString GetAppVersion()
{
    const QStringList parts = qv::platform::ProgramVersion().split(u'.');
    return QStringLiteral("%1.%2.%3").arg(parts.value(0, QStringLiteral("0")).toInt())
        .arg(parts.value(1).toInt()).arg(parts.value(2).toInt());
}

QString ExpandEnvVars(const QString &Text)
{
    static const QRegularExpression variable(
        QStringLiteral(R"(\$\{([A-Za-z_][A-Za-z0-9_]*)\}|\$([A-Za-z_][A-Za-z0-9_]*)|%([A-Za-z_][A-Za-z0-9_()]*)%)"));
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString result;
    qsizetype last = 0;
    for (auto it = variable.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Only one of the three alternatives matches at a time, so the other captures are empty
        // and the sum is the bare name.
        const QString name = m.captured(1) + m.captured(2) + m.captured(3);
        result += QStringView(Text).mid(last, m.capturedStart() - last);
        // Matching runs over Text, not result, so a "$" inside an inserted value isn't expanded
        // again. A variable that is set but empty replaces its reference with nothing.
        result += environment.contains(name) ? environment.value(name) : m.captured();
        last = m.capturedEnd();
    }
    result += QStringView(Text).mid(last);
    return result.trimmed();
}

void GetOpenWithPrograms(const QString &Extension, QStringList &List)
{
    // MatchExtension judges by the name alone, so the made-up file needn't exist. An unknown
    // extension yields the default type, and List then stays as it was.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + Extension, QMimeDatabase::MatchExtension);
    if (!mime.isValid() || mime.isDefault())
        return;
    QStringList paths;
    for (const QString &id : AssociatedApplications(mime.name())) {
        const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
        if (file.isEmpty())
            continue;
        const QHash<QString, QString> entry = ReadIniGroup(file, QStringLiteral("Desktop Entry"));
        const QString program = ExpandEnvVars(ProgramOfExec(entry.value(QStringLiteral("Exec"))));
        // Several desktop files may start the same program; the first, most preferred one supplies
        // the display name.
        if (program.isEmpty() || !QFileInfo::exists(program) || paths.contains(program))
            continue;
        paths << program;
        List << program + u'=' + entry.value(QStringLiteral("Name"), id);
    }
}
