// Build step: turns the text seeds of resources/db into the shipped ".cds" tables of the
// program's "DB" folder, writes the default analysis ratings ("DefRating.dat") and copies
// the data folder seeds next to the program.
//   qvseeddb <seed folder> <program folder>

#include "shared/qvAnalysisCatalogue.h"

#include "model/qvClassesAnalysis.h"
#include "data/qvLookupTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvseeddb <seed folder> <program folder>\n");
        return 2;
    }
    const QDir seeds(QString::fromLocal8Bit(argv[1]));
    const QDir program(QString::fromLocal8Bit(argv[2]));
    program.mkpath(QStringLiteral("DB"));
    try {
        qv::TLookupTables tables;
        for (qv::TClientDataSet *table : tables.AllTables()) {
            QFile seed(seeds.filePath(table->TableName() + QStringLiteral(".tsv")));
            if (!seed.open(QIODevice::ReadOnly))
                throw qv::EDataSetError(QStringLiteral("Cannot read \"%1\"").arg(seed.fileName()));
            table->CreateDataSet();
            qv::LoadSeedTable(*table, seed.readAll());
            const QString target = program.filePath(QStringLiteral("DB/") + qv::TLookupTables::FileNameOf(*table));
            QFile::remove(target);
            table->SaveToFile(target);
        }
    } catch (const qv::EDataSetError &e) {
        std::fprintf(stderr, "qvseeddb: %s\n", qPrintable(e.Message()));
        return 1;
    }
    try {
        // The default weights and importances of the analysis checks: weight 100 and the
        // catalogue's importance for each check of the fixed tree.
        TSiteAnalysisItem rating;
        qvAnalysis::ApplyCatalogueDefaults(rating);
        rating.SaveToFile(program.filePath(QStringLiteral("DefRating.dat")));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qvseeddb: DefRating.dat: %s\n", e.what());
        return 1;
    }
    for (const char *name : {"stopwords.txt", "robots.dat"}) {
        const QString target = program.filePath(QString::fromLatin1(name));
        QFile::remove(target);
        if (!QFile::copy(seeds.filePath(QString::fromLatin1(name)), target)) {
            std::fprintf(stderr, "qvseeddb: cannot copy %s\n", name);
            return 1;
        }
    }
    return 0;
}
