/*
 * Reads the engine table from first row to last, either to list its distinct country or language
 * names or to build the text of an export file. Names, not identifiers, link the two: the lists
 * offer names, and the filter holds the names that were checked. Each pass opens the given table
 * and moves its cursor.
 */
#include "qvEngineExport.h"

#include "data/qvDataModule.h"
#include "data/qvUtilsExport.h"
#include "web/ThisAndThatText.h"

namespace qv {
namespace {

const QString kCountry = QStringLiteral("Country_ID");
const QString kLanguage = QStringLiteral("Language_ID");

// Keeps the first identifier met for each name. If 3 and 7 are both called "Germany" and 3 comes
// first, the result has the single entry {"Germany", 3}.
QList<TNamedID> DistinctNames(const TEngineTableSource &source, const QString &field,
                              const std::function<QString(int)> &nameOf)
{
    TClientDataSet &table = *source.Engines;
    table.Open();
    QList<TNamedID> entries;
    QSet<QString> seen;
    for (table.First(); !table.Eof(); table.Next()) {
        const int id = table.FieldInt(field);
        const QString name = nameOf(id);
        if (!seen.contains(name)) {
            seen.insert(name);
            entries.append({name, id});
        }
    }
    return entries;
}

QString CsvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << CsvField(field);
    return quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

bool SubmissionMatches(TSubmissionFilter filter, bool manual)
{
    switch (filter) {
    case TSubmissionFilter::All: return true;
    case TSubmissionFilter::Automatic: return !manual;
    case TSubmissionFilter::Manual: return manual;
    }
    return true;
}

} // namespace

// DM must exist here, as the table's address is taken at once, and also later, when the name
// functions run.
TEngineTableSource TEngineTableSource::FromDataModule()
{
    return {&DM->cdSearchEngine, [](int id) { return DM->IDToCountryName(id); },
            [](int id) { return DM->IDToLanguageName(id); }};
}

QList<TNamedID> DistinctCountries(const TEngineTableSource &source)
{
    return DistinctNames(source, kCountry, source.CountryName);
}

QList<TNamedID> DistinctLanguages(const TEngineTableSource &source)
{
    return DistinctNames(source, kLanguage, source.LanguageName);
}

// An engine must pass all three conditions. An empty country or language set matches nothing and
// leaves only the header line. The caller's header has to follow the column order used below.
QByteArray EngineExportFile(const TEngineTableSource &source, const TEngineExportFilter &filter,
                            const QStringList &header)
{
    TClientDataSet &table = *source.Engines;
    table.Open();
    QString text = CsvLine(header);
    for (table.First(); !table.Eof(); table.Next()) {
        // Compared by name, so one checked name covers every identifier that shares it.
        const QString country = source.CountryName(table.FieldInt(kCountry));
        const QString language = source.LanguageName(table.FieldInt(kLanguage));
        if (!SubmissionMatches(filter.Submission, table.Field(QStringLiteral("SubManual")).toBool())
            || !filter.Countries.contains(country) || !filter.Languages.contains(language))
            continue;
        text += CsvLine({table.FieldText(QStringLiteral("Name")), table.FieldText(QStringLiteral("URL")),
                         table.FieldText(QStringLiteral("SubManualURL")), country, language,
                         table.FieldText(QStringLiteral("SubMinDay"))});
    }
    return ToAnsiString(text);
}

} // namespace qv
