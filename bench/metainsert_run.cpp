// The meta-tag Insert on copies of real pages: every *.html and *.htm below the folders given
// is copied into the output folder (by its path) and gets one fixed set of tags, and the log
// lines Insert gives (outcome, META kept, tags not written) go to "insert.log" there. Two runs
// of different versions of the program compare byte for byte with "diff -r".
//
//   metainsert_run OUTPUT FOLDER...

#include "metatags/MetaProj.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: metainsert_run OUTPUT FOLDER...\n");
        return 2;
    }
    const QDir output(args[1]);
    QStringList pages;
    QSet<QString> seen;
    for (const QString &folder : args.mid(2)) {
        QDirIterator it(folder, {QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!seen.contains(QFileInfo(path).canonicalFilePath())) {
                seen.insert(QFileInfo(path).canonicalFilePath());
                pages.append(path);
            }
        }
    }
    pages.sort();
    QFile log(output.filePath(QStringLiteral("insert.log")));
    if (!output.mkpath(QStringLiteral(".")) || !log.open(QIODevice::WriteOnly))
        return 1;
    QTextStream out(&log);
    for (const QString &page : pages) {
        const QString copy = output.filePath(QStringLiteral("pages") + QFileInfo(page).absoluteFilePath());
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::remove(copy);
        if (!QFile::copy(page, copy))
            return 1;
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        qvMetaTags::TMetaProj project;
        project.AddTag(QStringLiteral("description"), QStringLiteral("A new description"), {}, {});
        project.AddTag(QStringLiteral("keywords"), QStringLiteral("one, two"), {}, {});
        project.AddTag(QStringLiteral("author"), QStringLiteral("Ann Author"), {}, {});
        project.AddTag(QStringLiteral("robots"), QStringLiteral("index, follow"), {}, {});
        project.AddTag({}, QStringLiteral("0"), QStringLiteral("expires"), {});
        qvMetaTags::TInsertNotes notes;
        out << page << ": " << project.InsertInHTMLFile(copy, &notes) << '\n';
        for (const QString &kept : notes.Kept)
            out << "  kept: " << kept << '\n';
        for (const QString &tag : notes.NotWritten)
            out << "  not written: " << tag << '\n';
    }
    std::printf("%lld pages\n", static_cast<long long>(pages.size()));
    return 0;
}
