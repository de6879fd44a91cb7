/*
 * Carries the user's engine rows from the installed tables over into a staged set, table by table.
 * The installed engine table is read first, because the identifiers found there decide which rows
 * are copied in it and in the detail tables. For each staged file present, the rows with those
 * identifiers are removed, the installed ones appended and the file saved in place.
 */
#include "skUserEngines.h"

#include "data/qvLookupTables.h"
#include "data/qvTextTable.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

namespace sk {
namespace {

Q_LOGGING_CATEGORY(lcUserEngines, "qv.updater.userengines")

QString UserEnginesText(const char *key) { return qv::TextTable::Text(QStringLiteral("skUpdateInstall"), QString::fromLatin1(key)); }

// The engine table by its identifier, the detail tables by the engine they belong to.
struct TEngineKeyed {
    qv::TClientDataSet *installed;
    qv::TClientDataSet *staged;
    QString key;
};

// The list points into the two table sets, so both must outlive it. Engine rows are matched by
// "ID", detail rows by "Engine_ID".
QList<TEngineKeyed> EngineKeyedTables(qv::TLookupTables &installed, qv::TLookupTables &staged)
{
    const QString engine = QStringLiteral("Engine_ID");
    return {{&installed.cdSearchEngine, &staged.cdSearchEngine, QStringLiteral("ID")},
            {&installed.cdAcceptedFields, &staged.cdAcceptedFields, engine},
            {&installed.cdAcceptedLanguages, &staged.cdAcceptedLanguages, engine},
            {&installed.cdAcceptedCountries, &staged.cdAcceptedCountries, engine},
            {&installed.cdAcceptedCategories, &staged.cdAcceptedCategories, engine},
            {&installed.cdAcceptedWebtypes, &staged.cdAcceptedWebtypes, engine}};
}

QString FileIn(const QString &folder, const qv::TClientDataSet &table)
{
    return QDir(folder).filePath(qv::TLookupTables::FileNameOf(table));
}

// Loads a table; false (logged) when there is none or it cannot be read.
bool LoadInstalled(qv::TClientDataSet &table, const QString &file)
{
    if (!QFileInfo::exists(file))
        return false;
    try {
        table.LoadFromFile(file);
        return true;
    } catch (const qv::EDataSetError &e) {
        qCWarning(lcUserEngines).noquote() << "No user engines taken from" << file << ":" << e.Message();
        return false;
    }
}

QSet<int> UserEngineIDs(qv::TClientDataSet &engines)
{
    QSet<int> ids;
    for (int record = 0; record < engines.StoredCount(); ++record) {
        const int id = engines.Value(record, QStringLiteral("ID")).toInt();
        // Only identifiers in the user range count; shipped engines in the installed table are
        // left to the package.
        if (id >= qv::kFirstUserEngineID)
            ids.insert(id);
    }
    return ids;
}

// Replaces the staged rows of the user's engines by the installed ones.
void CopyUserRows(const TEngineKeyed &table, const QSet<int> &ids)
{
    qv::TClientDataSet &staged = *table.staged;
    // The loop has no step of its own: it relies on Delete leaving the cursor on the following
    // row, so calling Next there too would skip one.
    for (staged.First(); !staged.Eof();) {
        if (ids.contains(staged.FieldInt(table.key)))
            staged.Delete();
        else
            staged.Next();
    }
    const qv::TClientDataSet &installed = *table.installed;
    for (int record = 0; record < installed.StoredCount(); ++record) {
        if (!ids.contains(installed.Value(record, table.key).toInt()))
            continue;
        staged.Append();
        // Fields are set by name, so the two tables may order their columns differently. Fields of
        // other kinds than fkData are not copied.
        for (const qv::TFieldDef &field : installed.FieldDefs())
            if (field.Kind == qv::TFieldKind::fkData)
                staged.SetField(field.Name, installed.Value(record, field.Name));
        staged.Post();
    }
}

} // namespace

bool KeepUserEngines(const QString &stagedFolder, const QString &databaseFolder, QString &error)
{
    qv::TLookupTables installed, staged;
    const QList<TEngineKeyed> tables = EngineKeyedTables(installed, staged);
    for (const TEngineKeyed &table : tables) {
        // Walked whole, not by the engine row the tables would follow.
        table.installed->SetMaster(nullptr, {}, {});
        table.staged->SetMaster(nullptr, {}, {});
    }
    // Without a readable installed engine table there are no identifiers to look for, so the
    // staged tables stay untouched and this counts as success.
    if (!LoadInstalled(installed.cdSearchEngine, FileIn(databaseFolder, installed.cdSearchEngine)))
        return true;
    const QSet<int> ids = UserEngineIDs(installed.cdSearchEngine);
    if (ids.isEmpty())
        return true;
    for (const TEngineKeyed &table : tables) {
        const QString target = FileIn(stagedFolder, *table.staged);
        if (!QFileInfo::exists(target))
            continue; // the installed table stays
        // The engine table was loaded above and is not read again. A detail table that is missing
        // or unreadable is passed over, leaving the staged one as the package brought it.
        if (table.installed != &installed.cdSearchEngine && !LoadInstalled(*table.installed, FileIn(databaseFolder, *table.installed)))
            continue;
        try {
            table.staged->LoadFromFile(target);
            CopyUserRows(table, ids);
            // Each table is saved before the next is begun, so after a failure the earlier ones in
            // the list already hold the user's rows.
            table.staged->SaveToFile(target);
        } catch (const qv::EDataSetError &e) {
            error = UserEnginesText("strCannotKeepEngines").arg(qv::TLookupTables::FileNameOf(*table.staged), e.Message());
            return false;
        }
    }
    return true;
}

} // namespace sk
