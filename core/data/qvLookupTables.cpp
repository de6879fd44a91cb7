/*
 * The constructor gives each table its columns, sort order and links; no rows are added there. The
 * accepted tables hang on cdSearchEngine as details, so the engine that is current there decides
 * which of their rows are seen, while lookup columns fetch readable names from the other tables by
 * ID. Translated texts are stored whole, and calculated columns pick one entry by g_Language when
 * they are evaluated. Rows can come from LoadSeedTable, which needs a table that is already
 * defined and open.
 */
#include "data/qvLookupTables.h"

#include "app/qvOptions.h"

namespace qv {
namespace {

using F = TFieldType;

// The field name is captured by value because the returned function outlives this call. g_Language
// is read on each evaluation instead of being captured, so one function serves every interface
// language.
TCalcFunction Translated(const QString &field)
{
    return [field](const TClientDataSet &ds, int record) {
        return QVariant(TranslatedName(ds.Value(record, field).toString(), g_Language));
    };
}

// The stored and the calculated column get the same width, since one entry can be as long as the
// whole text when it holds no semicolon.
void IdAndTranslatedName(TClientDataSet &t, int size)
{
    t.AddField(QStringLiteral("ID"), F::ftAutoInc);
    t.AddField(QStringLiteral("Name"), F::ftString, size, true);
    t.AddCalcField(QStringLiteral("tName"), F::ftString, size, Translated(QStringLiteral("Name")));
}

} // namespace

// The columns have to be added first, because the display settings, the seed and the indexes below
// refer to them by name.
void DefineSearchEngine(TClientDataSet &t)
{
    struct Def { const char *name; F type; int size; bool required; };
    // Size is 0 for types without a text width. Names are matched literally elsewhere, for
    // instance against a seed's header line, so a renamed column needs the same change there.
    static const Def fields[] = {
        {"ID", F::ftAutoInc, 0, false}, {"Name", F::ftString, 100, true}, {"Ext", F::ftString, 10, false},
        {"Country_ID", F::ftInteger, 0, true}, {"Language_ID", F::ftInteger, 0, true},
        {"EngineType_ID", F::ftInteger, 0, true}, {"SubmitCosts", F::ftCurrency, 0, false},
        {"Comments", F::ftString, 250, false}, {"URL", F::ftString, 250, true}, {"EncodeURL", F::ftBoolean, 0, true},
        {"LastCheckCRC", F::ftInteger, 0, false}, {"SubURL", F::ftString, 255, false}, {"SubMethod", F::ftString, 5, false},
        {"SubAdditParams", F::ftString, 255, false}, {"SubPostData", F::ftString, 255, false},
        {"SubRefernceName", F::ftString, 255, false}, {"SubManualURL", F::ftString, 255, false},
        {"SubComments", F::ftString, 250, false}, {"SubLastSubmittedURL", F::ftString, 250, false},
        {"SubURLLastVerified", F::ftDateTime, 0, false}, {"SubURLLastUsed", F::ftDateTime, 0, false},
        {"SubLastChangeCRC", F::ftDateTime, 0, false}, {"SubManual", F::ftBoolean, 0, true},
        {"SubMinDay", F::ftInteger, 0, false}, {"SubMaxDay", F::ftInteger, 0, false},
        {"RanNextURL", F::ftString, 250, false}, {"RanStartURL", F::ftString, 250, false},
        {"RanFoundTitleBegin", F::ftString, 250, false}, {"RanResultsPerPage", F::ftInteger, 0, false},
        {"RanNextPageStarts", F::ftFloat, 0, false}, {"RanMatchesStart", F::ftString, 250, false},
        {"RanMatchesEnd", F::ftString, 250, false}, {"RanResetCounter", F::ftBoolean, 0, false},
        {"RanParameterMark", F::ftString, 2, false}, {"RanAdditParams", F::ftString, 250, false},
        {"RanLastModified", F::ftDateTime, 0, false}, {"RanLastVerified", F::ftDateTime, 0, false},
        {"RanLastAccessed", F::ftDateTime, 0, false}, {"RanMaxAllowedMatches", F::ftInteger, 0, false},
        {"Importance_ID", F::ftInteger, 0, true}, {"Status_ID", F::ftInteger, 0, true},
        {"Country_Name", F::ftString, 50, false}, {"Language_Name", F::ftString, 50, false},
        {"Language_Abbr", F::ftString, 2, false}, {"Importance_Name", F::ftString, 50, false},
        {"Status_Name", F::ftString, 50, false}, {"SubFormName", F::ftString, 100, false},
        {"SubFormID", F::ftInteger, 0, false}, {"RanNumberStart", F::ftString, 200, false},
        {"RanNumberEnd", F::ftString, 200, false}, {"Logo_ID", F::ftInteger, 0, false},
        {"RanNextPageStart", F::ftString, 100, false}, {"RanNextPageEnd", F::ftString, 100, false},
        {"RanFoundTitleEnd", F::ftString, 100, false}, {"RanFoundTitleRegEx", F::ftString, 250, false},
        {"Family_ID", F::ftInteger, 0, false}, {"DomainExistsURL", F::ftString, 250, false},
    };
    for (const Def &d : fields)
        t.AddField(QString::fromLatin1(d.name), d.type, d.size, d.required);
    // Both names are ordinary stored columns here, unlike the lookup columns of the same names in
    // the accepted tables, and are marked as not editable.
    t.FieldDef(QStringLiteral("Country_Name")).ReadOnly = true;
    t.FieldDef(QStringLiteral("Language_Name")).ReadOnly = true;
    t.FieldDef(QStringLiteral("SubURLLastUsed")).DisplayLabel = QStringLiteral("Last Modified");
    // Numbering of new rows starts at 32000, which keeps a user's engine from taking the ID of a
    // shipped one.
    t.SetAutoIncSeed(kFirstUserEngineID);
    const QString name = QStringLiteral("Name"), importance = QStringLiteral("Importance_ID"),
                  country = QStringLiteral("Country_ID"), used = QStringLiteral("SubURLLastUsed");
    // The second list names the descending keys: it is empty here and repeats the field in "Name
    // (Desc)". The third list is filled just for Name, the one text key among these indexes.
    t.AddIndex({QStringLiteral("Name (Asc)"), {name}, {}, {name}});
    t.AddIndex({QStringLiteral("Name (Desc)"), {name}, {name}, {name}});
    t.AddIndex({QStringLiteral("Importance (Asc)"), {importance}, {importance}, {}});
    t.AddIndex({QStringLiteral("Importance (Desc)"), {importance}, {}, {}});
    t.AddIndex({QStringLiteral("Country (Asc)"), {country}, {}, {}});
    t.AddIndex({QStringLiteral("Country (Desc)"), {country}, {country}, {}});
    t.AddIndex({QStringLiteral("Modified (Asc)"), {used}, {}, {}});
    t.AddIndex({QStringLiteral("Modified (Desc)"), {used}, {used}, {}});
    // The selected index must already be registered under exactly this name.
    t.SetIndexName(QStringLiteral("Name (Asc)"));
}

namespace {

// Engine_ID, <key>_ID, Name, Value and the looked-up name of the key.
void DefineAccepted(TClientDataSet &t, const QString &key, int size, const QString &lookupName,
                    const TClientDataSet &lookup, const QString &lookupResult, TClientDataSet &engines)
{
    // Engine_ID and the key are required, so a row without an engine or without an accepted entry
    // does not fit the layout.
    t.AddField(QStringLiteral("Engine_ID"), F::ftInteger, 0, true);
    t.AddField(key, F::ftInteger, 0, true);
    t.AddField(QStringLiteral("Name"), F::ftString, size, true);
    t.AddField(QStringLiteral("Value"), F::ftString, size, true);
    // The key's number is searched in the ID column of the lookup table and lookupResult is shown
    // from the row found. With Category_ID 7, the column shows tName of the category whose ID is
    // 7.
    t.AddLookupField(lookupName, F::ftString, 200, key, &lookup, QStringLiteral("ID"), lookupResult);
    // Rows are tied to the current engine: while cdSearchEngine stands on ID 12, the view is
    // limited to rows with Engine_ID 12.
    t.SetMaster(&engines, QStringLiteral("ID"), QStringLiteral("Engine_ID"));
}

} // namespace

// Entries count from 1, so "Yes;Ja;Oui" with language 2 takes index 1 and gives "Ja", while
// language 4 or 0 falls back to "Yes". An entry that is present but empty is returned empty,
// without the fallback. Splitting an empty name still yields one empty part, so first() has
// something to return.
QString TranslatedName(const QString &name, int language)
{
    const QStringList parts = name.split(QLatin1Char(';'));
    return language >= 1 && language <= parts.size() ? parts[language - 1] : parts.first();
}

// The tables refer to each other by address, which works because all members are constructed
// before this body runs. Those addresses also tie the tables to this one object.
TLookupTables::TLookupTables()
{
    const QString id = QStringLiteral("ID"), name = QStringLiteral("Name"), tName = QStringLiteral("tName");

    IdAndTranslatedName(cdCountries, 200);
    cdCountries.AddField(QStringLiteral("Abbr"), F::ftString, 4);
    // The sort key is the stored Name with all its languages, so this order starts from the first
    // entry and does not follow the interface language.
    cdCountries.AddIndex({QStringLiteral("cdCountriesIndexName"), {name}, {}, {name}});
    cdCountries.SetIndexName(QStringLiteral("cdCountriesIndexName"));

    IdAndTranslatedName(cdLanguages, 200);
    cdLanguages.AddField(QStringLiteral("Abbr"), F::ftString, 2);
    cdLanguages.AddIndex({QStringLiteral("cdLanguagesIndexName"), {name}, {}, {name}});
    cdLanguages.SetIndexName(QStringLiteral("cdLanguagesIndexName"));

    IdAndTranslatedName(cdWebTypes, 200);
    cdWebTypes.AddField(QStringLiteral("NoInQV"), F::ftInteger);
    IdAndTranslatedName(cdCategories, 300);
    IdAndTranslatedName(cdImportances, 200);

    // Here the translated text is Description, with tDescription as its calculated column; Name is
    // a code of at most two characters and has no translation.
    cdEngineTypes.AddField(id, F::ftAutoInc);
    cdEngineTypes.AddField(name, F::ftString, 2, true);
    cdEngineTypes.AddField(QStringLiteral("Description"), F::ftString, 300, true);
    cdEngineTypes.AddCalcField(QStringLiteral("tDescription"), F::ftString, 300, Translated(QStringLiteral("Description")));

    IdAndTranslatedName(cdFields, 200);
    cdFields.SetIndexFieldNames(id);
    // This table has no tName, which is why the lookup on it further down asks for the plain name.
    cdRefFields.AddField(id, F::ftAutoInc);
    cdRefFields.AddField(name, F::ftString, 200, true);
    cdRefFields.SetIndexFieldNames(id);

    DefineSearchEngine(cdSearchEngine);
    DefineAccepted(cdAcceptedCategories, QStringLiteral("Category_ID"), 100, QStringLiteral("Category_Name"),
                   cdCategories, tName, cdSearchEngine);
    // DefineAccepted does not fit here: a row carries two keys, Field_ID and RefField_ID, each
    // with its own lookup, has no Name, and may leave Value empty.
    cdAcceptedFields.AddField(QStringLiteral("Engine_ID"), F::ftInteger, 0, true);
    cdAcceptedFields.AddField(QStringLiteral("Field_ID"), F::ftInteger, 0, true);
    cdAcceptedFields.AddField(QStringLiteral("RefField_ID"), F::ftInteger, 0, true);
    cdAcceptedFields.AddField(QStringLiteral("Value"), F::ftString, 100);
    cdAcceptedFields.AddLookupField(QStringLiteral("Field_Name"), F::ftString, 200, QStringLiteral("Field_ID"),
                                    &cdFields, id, tName);
    cdAcceptedFields.AddLookupField(QStringLiteral("RefField_Name"), F::ftString, 200, QStringLiteral("RefField_ID"),
                                    &cdRefFields, id, name);
    cdAcceptedFields.SetMaster(&cdSearchEngine, id, QStringLiteral("Engine_ID"));
    DefineAccepted(cdAcceptedLanguages, QStringLiteral("Language_ID"), 50, QStringLiteral("Language_Name"),
                   cdLanguages, tName, cdSearchEngine);
    DefineAccepted(cdAcceptedWebtypes, QStringLiteral("WebType_ID"), 50, QStringLiteral("Webtype_Name"),
                   cdWebTypes, tName, cdSearchEngine);
    DefineAccepted(cdAcceptedCountries, QStringLiteral("Country_ID"), 50, QStringLiteral("Country_Name"),
                   cdCountries, tName, cdSearchEngine);

    // The country is optional and its key is spelled CountryID, without the underscore used in the
    // engine tables. There is no master link, so the rows do not depend on the current engine.
    cdKeywordTools.AddField(id, F::ftAutoInc);
    cdKeywordTools.AddField(name, F::ftString, 150);
    cdKeywordTools.AddField(QStringLiteral("URL"), F::ftString, 260);
    cdKeywordTools.AddField(QStringLiteral("CountryID"), F::ftInteger);
    cdKeywordTools.AddLookupField(QStringLiteral("CountryName"), F::ftString, 200, QStringLiteral("CountryID"),
                                  &cdCountries, id, tName);

    cdDBStatus.AddField(id, F::ftAutoInc);
    cdDBStatus.AddField(name, F::ftString, 300, true);

    // A plain required integer instead of an auto-increment: the number carries meaning as the
    // logo index, so whoever adds a row must supply it.
    cdIcons.AddField(id, F::ftInteger, 0, true);
    cdIcons.AddField(QStringLiteral("Image"), F::ftBlob);
    cdIcons.SetIndexFieldNames(id);
}

// The list is kept by hand. A table added as a member must be added here too, or code that walks
// the list passes it by. The pointers refer to members and end with this object.
QList<TClientDataSet *> TLookupTables::Tables()
{
    return {&cdCountries, &cdLanguages, &cdWebTypes, &cdCategories, &cdImportances, &cdEngineTypes,
            &cdAcceptedCategories, &cdAcceptedFields, &cdFields, &cdRefFields, &cdAcceptedLanguages,
            &cdAcceptedWebtypes, &cdAcceptedCountries, &cdKeywordTools, &cdSearchEngine, &cdDBStatus};
}

QList<TClientDataSet *> TLookupTables::AllTables()
{
    QList<TClientDataSet *> all = Tables();
    all << &cdIcons;
    return all;
}

// Call this after g_Language has been set, because the calculated columns read it while the views
// are being rebuilt.
void TLookupTables::RefreshTranslations()
{
    for (TClientDataSet *t : AllTables())
        t->Refresh();
}

// Columns are matched by header name, so a seed may list them in a different order or leave some
// out. Nothing is rolled back on an error: rows posted before the bad line stay in the table.
void LoadSeedTable(TClientDataSet &table, const QByteArray &tsv)
{
    QList<QByteArray> lines = tsv.split('\n');
    // Splitting an empty seed still gives one empty line, which the second test catches.
    if (lines.isEmpty() || lines.first().trimmed().isEmpty())
        throw EDataSetError(QStringLiteral("%1: the seed has no header line").arg(table.TableName()));
    QStringList header;
    for (const QByteArray &cell : lines.takeFirst().trimmed().split('\t')) {
        header << QString::fromUtf8(cell);
        table.FieldDef(header.last()); // raises for an unknown column
    }
    int lineNumber = 1;
    for (QByteArray line : lines) {
        ++lineNumber;
        // Just the carriage return is removed. Trimming the whole line would also strip trailing
        // tabs, and with them the empty cells at the end of a row.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QList<QByteArray> cells = line.split('\t');
        // The width is checked before Append, so a malformed line never leaves a half-filled row
        // behind.
        if (cells.size() != header.size())
            throw EDataSetError(QStringLiteral("%1: line %2 has %3 cells, the header %4")
                                    .arg(table.TableName()).arg(lineNumber).arg(cells.size()).arg(header.size()));
        table.Append();
        // Empty cells are skipped so that the field stays unset instead of receiving an empty
        // text.
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty())
                table.SetField(header[c], QString::fromUtf8(cells[c]));
        table.Post();
    }
}

} // namespace qv
