/*
 * Builds and checks the names under which projects, folders and scheduled runs are kept. The
 * functions that need an unused name hand FirstFree a base, a numbering rule and a test on disk;
 * nothing is created, so the name is known to be free just at the moment of the check.
 * ProjectNameError takes its limit from MaxProjectNameBytes, and ProposedProjectName cuts the path
 * from UniqueProjectFileName back to a bare name with ProjectNameOf.
 */
#include "qvProjectNames.h"

#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace qv {

namespace {
const QString kProjectNamesUnit = QStringLiteral("qvProjects");
QString ProjectNamesText(const char *key, const QStringList &args = {}) { return FormatText(qvText(kProjectNamesUnit, QString::fromLatin1(key)), args); }
const QString kExt = QStringLiteral(".sit");

// The first of base, then numbered from 2 by `numbered`, for which `taken` is false.
QString FirstFree(const QString &base, const std::function<QString(int)> &numbered,
                  const std::function<bool(const QString &)> &taken)
{
    // The plain base is tried first: with "a.sit" and "a (2).sit" present, the third test, on "a
    // (3).sit", ends the loop. There is no upper bound, so `taken` has to turn false at some
    // point.
    QString candidate = base;
    for (int n = 2; taken(candidate); ++n)
        candidate = numbered(n);
    return candidate;
}
} // namespace

QString DuplicateProjectFileName(const QString &projectFile)
{
    const QFileInfo info(projectFile);
    const QString stem = info.dir().filePath(info.completeBaseName());
    return FirstFree(
        stem + ProjectNamesText("IDS_0a") + kExt, [&](int n) { return stem + ProjectNamesText("IDS_1", {QString::number(n)}) + kExt; },
        [](const QString &f) { return QFileInfo::exists(f); });
}

QString NewFolderPath(const QString &parentFolder)
{
    const QDir parent(parentFolder);
    return FirstFree(
        parent.filePath(ProjectNamesText("IDS_16")), [&](int n) { return parent.filePath(ProjectNamesText("IDS_18", {QString::number(n)})); },
        [](const QString &f) { return QFileInfo(f).isDir(); });
}

QString UniqueProjectFileName(const QString &folder, const QString &name)
{
    return FirstFree(
        folder + name + kExt, [&](int n) { return folder + QStringLiteral("%1 (%2)").arg(name).arg(n) + kExt; },
        [](const QString &f) { return QFileInfo::exists(f); });
}

int MaxProjectNameBytes(const QString &folder, bool isFolder)
{
    // pathconf asks the file system that holds the folder and gives -1 for a folder it cannot
    // reach; 255 is used then. From 255, a project name gets 255 - 15 = 240 bytes and a folder
    // name all 255.
    const long limit = pathconf(QFile::encodeName(QDir::cleanPath(folder)).constData(), _PC_NAME_MAX);
    const int nameMax = limit > 0 ? int(qMin(limit, 4096L)) : 255;
    // " (99)" for a numbered copy; a project file is followed by ".sit" and its lock by ".~lock".
    const int room = isFolder ? 0 : int(QByteArrayLiteral(" (99).sit.~lock").size());
    return nameMax - room;
}

QString ProjectNameError(const QString &folder, const QString &name, bool isFolder)
{
    if (name.trimmed().isEmpty())
        return ProjectNamesText("IDS_NameEmpty");
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return ProjectNamesText("IDS_NameSlash", {name});
    // Compared in encoded bytes, because that is how the limit is counted: an accented letter can
    // take two.
    const int max = MaxProjectNameBytes(folder, isFolder);
    if (QFile::encodeName(name).size() > max)
        return ProjectNamesText("IDS_NameTooLong", {QString::number(max), QString::number(name.size())});
    return {};
}

QString ProjectNameOf(const QString &fileName)
{
    QString name = QFileInfo(fileName).fileName();
    if (name.endsWith(kExt, Qt::CaseInsensitive))
        name.chop(kExt.size());
    return name;
}

QString ProjectNameForAddress(const QString &url)
{
    QString name = ExtractHost(url);
    if (name.isEmpty()) {
        TURLParts parts;
        if (CrackURL(url, parts))
            name = QFileInfo(parts.Path).fileName();
    }
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    // A leading dot would hide the file, and "." or ".." alone name no site.
    while (name.startsWith(u'.') || name.startsWith(u' '))
        name.remove(0, 1);
    // Comes after the leading dots and blanks are gone: a name of nothing else, such as "...", is
    // empty by now and becomes "project".
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("project") : name;
}

QString ProposedProjectName(const QString &documentsFolder, const QString &host)
{
    return ProjectNameOf(UniqueProjectFileName(documentsFolder, host));
}

QString ProjectTaskName(const QString &projectID, const QString &suffix)
{
    // Padding with zeros keeps the length fixed: a checksum of 1a2b gives "QV1100001A2B".
    return QStringLiteral("QV11") + QStringLiteral("%1").arg(StrCRC32(projectID + suffix), 8, 16, QLatin1Char('0')).toUpper();
}

QString SiteAgeToStr(const QDate &date, const QDate &today)
{
    // Day numbers below 1 (30 December 1899 and earlier) mean no date.
    if (!date.isValid() || date <= QDate(1899, 12, 31))
        return ProjectNamesText("IDS_77");
    // Average months of 30.4375 days, rounded down. 400 days give 13, shown as 1 year; 100 days
    // give 3, shown as 4 because the month under way is counted.
    const int months = int(date.daysTo(today) / (365.25 / 12.0));
    return months / 12 > 0 ? ProjectNamesText("IDS_79", {QString::number(months / 12)}) : ProjectNamesText("IDS_78", {QString::number(months % 12 + 1)});
}

} // namespace qv
