/*
 * Turns lines of text into addresses, addresses into projects and projects into files, without any
 * window. PickAddresses filters a file's lines against the editor, CleanAddressLines checks the
 * lines that are to be used, and NewBulkProject makes a project for one address. SaveBulkProjects
 * comes last: it lays the common settings over each project and writes it, so it changes the
 * projects it is given.
 */
#include "qvBulkProjects.h"

#include "model/qvClassesKeywords.h"
#include "model/qvClassesProject.h"
#include "projects/qvProjectNames.h"
#include "web/ThisAndThatURL.h"

#include <QSet>
#include <QUrl>

namespace qv {

// Hosts and addresses compare ignoring case, as the user reads them.
TAddressPick PickAddresses(const QStringList &fileLines, const QStringList &editorLines)
{
    QSet<QString> present;
    for (const QString &line : editorLines)
        present.insert(line.trimmed().toLower());
    QSet<QString> hosts;
    TAddressPick pick;
    for (const QString &line : fileLines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!IsWebURL(trimmed)) {
            ++pick.notAddresses;
            continue;
        }
        const QString url = CanonicalizeURL(trimmed, ICU_NO_ENCODE | ICU_DECODE);
        const int port = QUrl(url).port();
        // port() is -1 when the address names none, so a host Alpha gives the site alpha, and with
        // port 8080 it gives alpha:8080.
        const QString site = ExtractHost(url).toLower() + (port < 0 ? QString() : QStringLiteral(":%1").arg(port));
        if (hosts.contains(site)) {
            ++pick.sameSite; // the file's first line of a site wins
            continue;
        }
        // Entered before the editor check, so a site counts in hosts, and blocks its later lines,
        // even if its first address is already listed.
        hosts.insert(site);
        if (present.contains(url.toLower())) {
            ++pick.listed;
            continue;
        }
        present.insert(url.toLower());
        pick.append << url;
    }
    pick.hosts = int(hosts.size());
    return pick;
}

QString KBytesText(qint64 bytes) { return QString::number(double(bytes) / 1024.0, 'f', 2); }

QStringList CleanAddressLines(QStringList &lines, const std::function<bool(QString &url)> &verify)
{
    QStringList rejected;
    // Going backwards, removeAt() moves only lines that were already handled, and prepend() keeps
    // the rejected ones in their order.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        QString url = lines[i].trimmed();
        // Both signs go wherever they stand. A line of a single ";" is empty afterwards and never
        // reaches verify, yet it is returned as rejected, because the blank test below looks at
        // the original line.
        url.remove(QLatin1Char(';'));
        url.remove(QLatin1Char(','));
        if (!url.isEmpty() && verify(url)) {
            lines[i] = url;
            continue;
        }
        if (!lines[i].trimmed().isEmpty())
            rejected.prepend(lines[i].trimmed());
        lines.removeAt(i);
    }
    return rejected;
}

std::unique_ptr<TQVProject> NewBulkProject(const QString &url)
{
    auto project = std::make_unique<TQVProject>();
    project->SetURL(url);
    project->SetNoAccess(true);
    project->SetDefaultPage(QString());
    project->SetProjectID(NewProjectID());
    project->SetExternalLinks(true);
    return project;
}

void ApplyBulkSettings(const TBulkSettings &s, TQVProject &project)
{
    // Without an engine the project keeps its own three engine settings. The settings below, up to
    // the title, are overwritten even by empty values.
    if (!s.engine.isEmpty()) {
        project.SetPrimaryEngines(s.engine);
        project.SetSelectedEngines({s.engine});
        project.SetSelectedPowerEngines({s.engine});
    }
    project.SetSubmissionTemplate(s.submissionTemplate);
    project.SetCustomerTemplate(s.customerTemplate);
    project.SetReportTemplate(s.reportTemplate);
    project.SetLogActive(s.logActive);
    project.SetMaxScanLevel(s.maxScanLevel);
    project.SetMaxScanPages(s.maxScanPages);
    project.SetMaxRankPages(s.maxRankPages);
    project.SetScanSubdomains(s.scanSubdomains);
    project.SetTextToSkip(s.textToSkip);
    project.SetFolderToSkip(s.folderToSkip);
    project.SetCleanSessionID(s.cleanSessionID);
    project.SetExternalLinks(s.externalLinks);
    if (project.GetTitle().isEmpty())
        project.SetTitle(project.GetURL());
}

QStringList SaveBulkProjects(const std::vector<std::unique_ptr<TQVProject>> &projects,
                             const TBulkSettings &settings, const QString &folder)
{
    QStringList written;
    for (const auto &project : projects) {
        ApplyBulkSettings(settings, *project);
        // The free name is looked up right before each save, so two projects with the same name
        // get different files: the first already exists when the second is named.
        const QString file = UniqueProjectFileName(folder, ProjectNameForAddress(project->GetURL()));
        project->SaveToFile(file);
        written << file;
    }
    return written;
}

} // namespace qv
