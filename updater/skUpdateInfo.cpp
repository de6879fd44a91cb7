/*
 * Turns the XML of the update information into the list of packages to offer. ReadUpdateEntries
 * walks the root's children, passes over incomplete ones and has IsNewerVersion compare the others
 * with the installed version of their kind. An accepted number becomes the version the next entry
 * must exceed, so the order in the document matters. ThreePartVersion brings a version record into
 * the form that is compared.
 */
#include "skUpdateInfo.h"

#include "zbXML.h"

#include "web/ThisAndThatURL.h"

#include <QRegularExpression>

namespace sk {
namespace {

struct TVersionParts {
    int Major = 0, Minor = 0, Third = 0;
};

// False when the text has fewer than two ".".
bool SplitVersion(const QString &text, TVersionParts &parts)
{
    const QStringList pieces = text.split(u'.');
    if (pieces.size() < 3)
        return false;
    parts = {pieces[0].toInt(), pieces[1].toInt(), pieces[2].toInt()}; // no number gives 0
    return true;
}

bool IsStandard(const QString &value) { return value.compare(QLatin1String("STANDARD"), Qt::CaseInsensitive) == 0; }

// Text that is no number, or one out of range, counts as recommended, so the result can index a
// table of kImportanceCount names.
int ImportanceOf(const QString &value)
{
    bool ok = false;
    const int importance = value.toInt(&ok);
    return ok && importance >= 0 && importance < kImportanceCount ? importance : kImportanceRecommended;
}

} // namespace

// Compares numbers, not text, and only within one major version: 11.10.0 is newer than 11.9.2, but
// 12.0.0 is not.
bool IsNewerVersion(const QString &current, const QString &candidate)
{
    TVersionParts now, next;
    if (!SplitVersion(current, now) || !SplitVersion(candidate, next) || now.Major != next.Major)
        return false;
    return next.Minor > now.Minor || (next.Minor == now.Minor && next.Third > now.Third);
}

QString ThreePartVersion(const QString &record)
{
    const QStringList pieces = record.split(u'.');
    if (pieces.size() < 3)
        return {};
    return QStringLiteral("%1.%2.%3").arg(pieces[0].toInt()).arg(pieces[1].toInt()).arg(pieces[2].toInt());
}

QList<TUpdateEntry> ReadUpdateEntries(const zb::TXmlNode &root, const QString &infoURL, const QString &defaultPackageURL,
                                      QString &exeVersion, QString &dbVersion)
{
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-fA-F]{64}$"));
    QList<TUpdateEntry> entries;
    for (int i = 0; i < root.ChildNodes.Count(); ++i) {
        const zb::TXmlNode &node = *root.ChildNodes.GetItem(i);
        TUpdateEntry entry;
        if (IsStandard(node.GetAttribute(QStringLiteral("edition"))))
            entry.Kind = TUpdateKind::Program;
        else if (IsStandard(node.GetAttribute(QStringLiteral("database"))))
            entry.Kind = TUpdateKind::Database;
        else
            continue;
        // Without its checksum and size a package could not be checked after the download.
        const QString digest = node.GetAttribute(QStringLiteral("sha256"));
        bool sized = false;
        entry.Size = node.GetAttribute(QStringLiteral("size")).toLongLong(&sized);
        if (!sha256.match(digest).hasMatch() || !sized || entry.Size < 0)
            continue;
        entry.Sha256 = digest.toLower().toLatin1();
        entry.Name = node.Text;
        entry.Number = node.GetAttribute(QStringLiteral("number"));
        entry.Importance = ImportanceOf(node.GetAttribute(QStringLiteral("importance")));
        QString &installed = entry.Kind == TUpdateKind::Program ? exeVersion : dbVersion;
        if (!IsNewerVersion(installed, entry.Number))
            continue;
        // With 11.1.0 installed, entries 11.2.0 and then 11.3.0 are both listed; in the opposite
        // order only 11.3.0 is.
        installed = entry.Number;
        const QString file = node.GetAttribute(QStringLiteral("setupfile"));
        entry.Address = file.isEmpty() ? defaultPackageURL : CombineURL(infoURL, file);
        entries << entry;
    }
    return entries;
}

} // namespace sk
