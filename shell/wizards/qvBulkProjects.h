#pragma once
// What the multiple projects wizard does apart from its window: picking the addresses of an
// address file, cleaning and checking the address lines, and giving every new project the
// one set of settings and its own file in the documents folder.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TQVProject;

namespace qv {

// A file larger than this is loaded only when the user agrees.
constexpr qint64 kLargeAddressFile = 102400;

// The addresses of a file's lines worth appending to the editor.
struct TAddressPick {
    QStringList append; // canonical addresses, in file order
    int hosts = 0;      // distinct sites (host and port) of the file's web and file addresses
    // Lines left out: no web or file address, a site an earlier line named, in the editor already.
    int notAddresses = 0, sameSite = 0, listed = 0;
};
// Each web or file address line, canonicalised, unless the editor holds it already or an
// earlier line of the file had its site: its host and, when the address names one, its port
// (two servers of one host are two sites).
TAddressPick PickAddresses(const QStringList &fileLines, const QStringList &editorLines);

// "The file size is %s KBytes": the size in KBytes with two decimals, as "100.00".
QString KBytesText(qint64 bytes);

// The address lines from the last to the first: blank lines go, ";" and "," are removed, and
// `verify` (which canonicalises its argument) decides; rejected lines go and are returned, in
// their order.
QStringList CleanAddressLines(QStringList &lines, const std::function<bool(QString &url)> &verify);

// A new project for an accepted address, before its site is fetched.
std::unique_ptr<TQVProject> NewBulkProject(const QString &url);

// The settings the wizard's last pages give every project.
struct TBulkSettings {
    QString engine; // empty: none chosen
    QString submissionTemplate;
    QString customerTemplate;
    QString reportTemplate;
    bool logActive = false;
    int maxScanLevel = 65535; // 65535: no limit
    int maxScanPages = 0;
    int maxRankPages = 0;
    bool scanSubdomains = false;
    QString textToSkip;
    QString folderToSkip;
    QString cleanSessionID;
    bool externalLinks = true;
};
void ApplyBulkSettings(const TBulkSettings &settings, TQVProject &project);

// Applies the settings and saves each project as "<folder><name>.sit", numbered "<name> (2)",
// "<name> (3)"... while the file exists. Returns the files written; a failed save raises
// (the files written before stay).
QStringList SaveBulkProjects(const std::vector<std::unique_ptr<TQVProject>> &projects,
                             const TBulkSettings &settings, const QString &folder);

} // namespace qv
