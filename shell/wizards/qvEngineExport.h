#pragma once
// The engine list export without its window: which engines of the engine table go out and
// the bytes of the ";"-separated file (ANSI text, CR LF, no byte-order mark).

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace qv {

class TClientDataSet;

enum class TSubmissionFilter { All, Automatic, Manual };

// The engine table and the names of its country and language identifiers.
struct TEngineTableSource {
    TClientDataSet *Engines = nullptr; // not owned
    std::function<QString(int)> CountryName;
    std::function<QString(int)> LanguageName;
    // The data module's engine table and translated names.
    static TEngineTableSource FromDataModule();
};

// One entry of the country or language list: a name and the identifier it was first seen with.
struct TNamedID {
    QString Name;
    int ID = 0;
};

// The distinct country (or language) names in the table's order, each with its first identifier.
QList<TNamedID> DistinctCountries(const TEngineTableSource &source);
QList<TNamedID> DistinctLanguages(const TEngineTableSource &source);

struct TEngineExportFilter {
    TSubmissionFilter Submission = TSubmissionFilter::All;
    QSet<QString> Countries; // checked names
    QSet<QString> Languages;
};

// The file: the header line, then one line per matching engine in the table's order.
QByteArray EngineExportFile(const TEngineTableSource &source, const TEngineExportFilter &filter,
                            const QStringList &header);

} // namespace qv
