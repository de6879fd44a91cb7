#pragma once
// The lookup tables of the data module: their fields, sort orders, master/detail links and
// lookup columns, and the loading of the text seeds the build turns into ".cds" files.
// Translated names hold English;German;French;Spanish; the calculated columns tName and
// tDescription give the entry of the interface language.

#include "data/qvClientDataSet.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qv {

class TLookupTables {
public:
    TLookupTables();
    TLookupTables(const TLookupTables &) = delete;
    TLookupTables &operator=(const TLookupTables &) = delete;

    TClientDataSet cdCountries{QStringLiteral("Countries")};
    TClientDataSet cdLanguages{QStringLiteral("Languages")};
    TClientDataSet cdWebTypes{QStringLiteral("WebTypes")};
    TClientDataSet cdCategories{QStringLiteral("Categories")};
    TClientDataSet cdImportances{QStringLiteral("Importances")};
    TClientDataSet cdEngineTypes{QStringLiteral("EngineTypes")};
    TClientDataSet cdAcceptedCategories{QStringLiteral("AcceptedCategories")};
    TClientDataSet cdAcceptedFields{QStringLiteral("AcceptedFields")};
    TClientDataSet cdFields{QStringLiteral("Fields")};
    TClientDataSet cdRefFields{QStringLiteral("RefFields")};
    TClientDataSet cdAcceptedLanguages{QStringLiteral("AcceptedLanguages")};
    TClientDataSet cdAcceptedWebtypes{QStringLiteral("AcceptedWebtypes")};
    TClientDataSet cdAcceptedCountries{QStringLiteral("AcceptedCountries")};
    TClientDataSet cdKeywordTools{QStringLiteral("KeywordTools")};
    TClientDataSet cdSearchEngine{QStringLiteral("SearchEngine")};
    TClientDataSet cdDBStatus{QStringLiteral("DBStatus")};
    // Engine logos: one PNG per row, the row's ID is the logo index.
    TClientDataSet cdIcons{QStringLiteral("Icons")};

    // The sixteen tables in declared order (the order of copying, opening and closing).
    QList<TClientDataSet *> Tables();
    // The sixteen tables and the icons table.
    QList<TClientDataSet *> AllTables();
    // Re-reads every view after the interface language changed (sorted translated names).
    void RefreshTranslations();

    static QString FileNameOf(const TClientDataSet &table) { return table.TableName() + QStringLiteral(".cds"); }
};

// Identifiers from here on belong to the user's own engines; the shipped rows stay below.
inline constexpr int kFirstUserEngineID = 32000;

// Declares the columns and sort orders of the engine table ("SearchEngine") on a data set
// before it is opened; engine reports of the wizard use the same layout.
void DefineSearchEngine(TClientDataSet &table);

// Entry `language` (1..4) of a ";"-separated translated name; the first entry when the
// name has fewer entries.
QString TranslatedName(const QString &name, int language);

// Appends the rows of a tab-separated seed (a header line of field names, then one row a
// line; an empty cell is null) to an open table. Raises EDataSetError on a bad seed.
void LoadSeedTable(TClientDataSet &table, const QByteArray &tsv);

} // namespace qv
