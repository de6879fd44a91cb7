#pragma once
// The update information file: which of its entries are offered, and version comparison.
// Every child element of the root is one entry; "edition" = "STANDARD" marks a program
// package, else "database" = "STANDARD" a database package (both ignoring case). An entry is
// offered only when it is newer than everything accepted before it in file order, and only
// with its "sha256" (64 hexadecimal digits) and "size" (bytes), which the download is
// checked against.

#include <QByteArray>
#include <QList>
#include <QString>

namespace zb {
class TXmlNode;
}

namespace sk {

enum class TUpdateKind { Program, Database };

// Importance names are strSOptional .. strSCritical.
inline constexpr int kImportanceRecommended = 1;
inline constexpr int kImportanceCount = 4;

struct TUpdateEntry {
    TUpdateKind Kind = TUpdateKind::Program;
    QString Name;          // the element's text
    QString Number;        // "major.minor.third"
    int Importance = kImportanceRecommended;
    QString Address;       // absolute address of the package
    QByteArray Sha256;     // lower-case hexadecimal
    qint64 Size = 0;       // bytes
};

// The server's files below its address.
inline constexpr char kInfoPath[] = "/download/qv11.info";
inline constexpr char kSignaturePath[] = "/download/qv11.info.sig";
inline constexpr char kDefaultPackagePath[] = "/download/qv11-linux.zip";

// True when candidate is a newer minor or third number of current's major version. Both need
// at least two "."; parts that are no numbers count as 0; another major is never newer.
bool IsNewerVersion(const QString &current, const QString &candidate);

// "major.minor.release" of a version record ("11.2.0.7" gives "11.2.0"); empty when the
// record has fewer than three numbers.
QString ThreePartVersion(const QString &record);

// The entries to offer, in file order. exeVersion and dbVersion are raised to each accepted
// entry's number. A relative "setupfile" is resolved against infoURL; an empty one names
// defaultPackageURL.
QList<TUpdateEntry> ReadUpdateEntries(const zb::TXmlNode &root, const QString &infoURL, const QString &defaultPackageURL,
                                      QString &exeVersion, QString &dbVersion);

} // namespace sk
