/*
 * Judges the technical state of a crawled site: HTML errors, broken links, load time, https,
 * hreflang entries, robots.txt and sitemaps. The page checks read the records of the run's link
 * check manager, add findings to the item for pages and then set the item's own value; they work
 * inside CatchingFailures. The robots and sitemap checks fetch files from the site and let their
 * exceptions out to the caller. CheckSitemapReferences has to run before CheckSitemapContents,
 * because the addresses it leaves in its item's extra data are the input of the latter. Several
 * checks also copy their result to the project's summary.
 */
#include "qvTechnicalChecks.h"

#include "qvCheckFindings.h"

#include "shared/qvAnalysisCatalogue.h"
#include "shared/qvAnalysisRun.h"

#include "app/qvInteraction.h"
#include "app/qvUtilsSystem.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "dialogs/qvAnalysProgress.h"
#include "engines/qvLinkCheckManager.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "robots/qvRobots.h"
#include "sitemaps/qvSiteMapURLSet.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <exception>
#include <stdexcept>

using qvRobots::TQVRobotsFile;
using qvSiteMapTypes::TXMLUrlItem;

namespace qvAnalysis {

namespace {

// The crawl's pages that the per-page checks analyse.
QList<TXMLUrlItem *> AnalysedPages(const TAnalysisRun &run)
{
    // The list only borrows the crawl's records, so it must not outlive them. What a check writes
    // to a page here, such as its error counts, stays on the crawl's record.
    QList<TXMLUrlItem *> pages;
    for (TXMLUrlItem *page : *run.LinkCheckManager->GetXMLUrlItems())
        if (!run.IsXMLItemToSkip(page))
            pages << page;
    return pages;
}

QString Seconds(qint64 kilobytes, int perSecond)
{
    // The division is done in double; whole numbers would show 0 for a page that loads in under a
    // second. 96 KB at 7 KB per second give 13.71.
    return QString::number(double(kilobytes) / perSecond, 'f', 2);
}

// The estimated load times of a page over the usual connections; the texts are looked up once
// per check, not per page.
class TLoadTimeText {
public:
    // FLabels takes one entry per connection in the order of kConnections, and the call operator
    // pairs the two by index.
    TLoadTimeText()
    {
        for (const TConnection &connection : kConnections)
            FLabels << CheckText(connection.Label) + QStringLiteral("\t ");
        FHeading = CheckText("IDS_260");
        FUnit = u' ' + CheckText("IDS_264");
    }
    QString operator()(qint64 kilobytes) const
    {
        QStringList lines{CheckText("IDS_11", {QString::number(kilobytes)}), FHeading};
        for (std::size_t i = 0; i < std::size(kConnections); ++i)
            lines << FLabels[qsizetype(i)] + Seconds(kilobytes, kConnections[i].KBPerSecond) + FUnit;
        return lines.join(u'\n');
    }

private:
    struct TConnection {
        const char *Label;
        int KBPerSecond;
    };
    // Label and speed in kilobytes per second. A new connection needs only a row here, since both
    // loops run over the array.
    static constexpr TConnection kConnections[] = {
        {"IDS_261", 7}, {"IDS_265", 32}, {"IDS_268", 96}, {"IDS_273", 193}, {"IDS_275", 5592}};
    QStringList FLabels;
    QString FHeading, FUnit;
};

// A crawled record that takes part in the hreflang comparison, on any host.
bool IsComparablePage(const TAnalysisRun &run, const TXMLUrlItem *page)
{
    // Depth, content type and status must all fit. The test is applied both to pages that name
    // others and to the pages named, so a record that fails it has no part in a comparison.
    return page->Level <= run.LinkCheckManager->MaxScanLevel
           && page->ContentType->contains(QLatin1String("text/html"), Qt::CaseInsensitive)
           && IsHttpStatusOK(page->StatusCode);
}

// The addresses a page's hreflang entries name ("address=language"), letter case folded. The
// language is cut at the last "=", so an address with a query keeps its own.
QSet<QString> NamedAddresses(const TXMLUrlItem *page)
{
    QSet<QString> names;
    for (const QString &entry : page->GetHREFLangs()) {
        // "/page?id=5=de" becomes "/page?id=5"; an entry without "=" is taken whole. As the result
        // is a set, an address named for two languages counts once.
        const qsizetype split = entry.lastIndexOf(u'=');
        names.insert((split < 0 ? entry : entry.left(split)).trimmed().toCaseFolded());
    }
    return names;
}

// GETs a file of the site; true only on a 2xx answer.
bool FetchFile(const QString &address, QByteArray &data)
{
    int status = 0;
    QString statusText;
    // The buffer may hold a server's error page when this returns false, so callers have to test
    // the result before they use the data.
    return HttpGet(address, data, status, statusText) && status >= 200 && status <= 299;
}

// A file name for a downloaded sitemap: the address's own, cut to letters, digits, ".", "-"
// and "_", so that the site cannot choose where the file goes.
QString SafeSitemapName(const QString &address)
{
    QString name = URLFileName(address, QStringLiteral("sitemap.xml"));
    // Letters outside ASCII are replaced as well: "site map(1).xml" becomes "site_map_1_.xml".
    // Separators of folders turn into "_", so the result is a single name.
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'_')
            c = u'_';
    // A leading dot would make a hidden file or, as "..", name the parent folder. ".xml" becomes
    // "sitemap.xml".
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("sitemap"));
    return name.left(100);
}

// The site's robots.txt, fetched from the root of the project's address, kept as "robots.txt" in
// the analysis folder and parsed; false when the site has none. Only a 2xx answer is the file:
// a forbidden or failing server sends an error page that would read as a robots.txt full of
// faults.
bool FetchRobots(TAnalysisRun &run, TQVRobotsFile &robots)
{
    QByteArray data;
    const QString address = SiteRoot(run.Project() ? run.Project()->GetURL() : QString()) + QStringLiteral("robots.txt");
    if (!FetchFile(address, data))
        return false;
    const QString folder = run.GetDataFolder();
    // Without an analysis folder the copy is skipped and the file is still parsed. A copy that
    // cannot be written raises before the parsing, so the caller gets neither true nor false.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QFile copy(folder + QStringLiteral("robots.txt"));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(data) != data.size())
            throw std::runtime_error(QStringLiteral("Cannot write %1").arg(copy.fileName()).toStdString());
    }
    // "\r\n" has to come first in the pattern: with "\r" ahead of it, each Windows line end would
    // count as two breaks and add an empty line.
    robots.Parse(QString::fromUtf8(data).split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n"))));
    return true;
}

// Returns the values in the order of the file and keeps duplicates, so a sitemap listed twice
// counts as two in the checks that use this list.
QStringList SitemapAddresses(const TQVRobotsFile &robots)
{
    QStringList addresses;
    for (int i = 0; i < robots.Count(); ++i)
        if (robots.GetItem(i)->ElementType == qvRobots::reSitemap)
            addresses << robots.GetItem(i)->Value;
    return addresses;
}

} // namespace

void CheckHTMLValidation(TAnalysisRun &run, TsviValueItem &item)
{
    CatchingFailures(run, [&] {
        ClearFindings(item);
        item.SetValue(100);
        int errors = 0;
        int warnings = 0;
        // Pages are collected first so that the progress display knows the total. The cast gives
        // null for a page without validation data, and such a page gets no finding.
        QList<TXMLUrlItem *> validated;
        for (TXMLUrlItem *page : AnalysedPages(run))
            if (qobject_cast<const qvSiteMapTypes::TValidationInfo *>(page->GetExtraData()))
                validated << page;
        for (int index = 0; index < validated.size(); ++index) {
            TXMLUrlItem *page = validated[index];
            run.WaitIfPaused();
            qv::UpdateAnalysisProgress(CheckText("IDS_211"), page->Loc, index, int(validated.size()), -1, -1, false);
            const auto *result = qobject_cast<const qvSiteMapTypes::TValidationInfo *>(page->GetExtraData());
            TsviValueItem *finding = AddFinding(item, page->Loc);
            finding->SetID(kCheckHTMLValidation);
            finding->SetDescription(CheckText("IDS_211"));
            finding->SetFixAction(9);
            const int pageErrors = result->GetErrorCount();
            const int pageWarnings = result->GetWarningCount();
            // The counts are kept on the crawl's record too and added to the totals before the
            // empty-file case is told apart.
            page->HTMLErrors = pageErrors;
            page->HTMLWarnings = pageWarnings;
            errors += pageErrors;
            warnings += pageWarnings;
            if (result->FileIsEmpty) {
                finding->SetValue(70);
                finding->SetData(CheckText("ID_HTMLFileEmpty"));
                finding->SetRecommendation(CheckText("ID_HTMLFileDeleteEmpty"));
            } else {
                // One error and five warnings give 100 - 25 - 15 = 60. Many errors push the figure
                // below 0, and it is passed on like that.
                finding->SetValue(100 - 25 * pageErrors - 3 * pageWarnings);
                finding->SetData(CheckText("IDS_214", {QString::number(pageErrors), QString::number(pageWarnings)}));
                if (pageErrors + pageWarnings == 0) {
                    finding->SetRecommendation(CheckText("IDS_179"));
                } else {
                    finding->SetRecommendation(CheckText("IDS_165"));
                    finding->SetRecCase(1);
                }
            }
            SetBandStatus(*finding);
        }
        // The item is scored from the totals, not from the mean of its findings: two pages with
        // one error each have 75 apiece, while the item gets 50.
        item.SetValue(100 - 25 * errors - 3 * warnings);
        item.SetData(CheckText("IDS_215", {QString::number(errors), QString::number(warnings)}));
        if (errors + warnings > 0) {
            item.SetRecommendation(CheckText("IDS_165"));
            item.SetRecCase(1);
        }
        if (TQVProject *project = run.Project())
            project->GetSummary()->HTMLErrors = errors + warnings;
    });
}

void CheckBrokenLinks(TAnalysisRun &run, TsviValueItem &item)
{
    CatchingFailures(run, [&] {
        ClearFindings(item);
        item.SetValue(100);
        const auto &broken = run.LinkCheckManager->BrokenLinks();
        const int total = broken.Count();
        // The summary takes the count before the early return, so a site without broken links has
        // an old count overwritten with 0.
        if (TQVProject *project = run.Project())
            project->GetSummary()->BrokenLinks = total;
        if (total == 0) {
            item.SetData(CheckText("IDS_4"));
            return;
        }
        for (TXMLUrlItem *page : AnalysedPages(run)) {
            run.WaitIfPaused();
            // The manager's list says which addresses are broken; this finds the pages that link
            // to them. LinkErrors is set before the test for an empty list, so that a page without
            // such links gets 0 and not the count of an earlier run.
            const auto &links = page->OutLinkStore().List();
            QStringList found;
            for (int i = 0; i < links.Count(); ++i)
                if (broken.Contains(links.URL(i)))
                    found << links.URL(i);
            page->LinkErrors = int(found.size());
            if (found.isEmpty())
                continue;
            TsviValueItem *finding = AddFinding(item, page->Loc);
            finding->SetDescription(CheckText("IDS_240"));
            finding->SetFixAction(16);
            // One page loses 25 points per broken link it holds, so four bring it to 0.
            finding->SetValue(100 - 25 * int(found.size()));
            finding->SetData(CheckText("IDS_241", {QString::number(found.size())}));
            finding->SetRecommendation(CheckText("IDS_20"));
            finding->SetRecCase(1);
            finding->SetExtraData(found.join(u'\n'));
            SetBandStatus(*finding);
        }
        // The item loses 50 points per entry in the manager's list, however many pages link to it.
        // Links found only on skipped pages count here too, although no finding shows them.
        item.SetValue(100 - 50 * total);
        item.SetData(CheckText("IDS_5", {QString::number(total)}));
        item.SetRecommendation(CheckText("IDS_20"));
        item.SetRecCase(1);
        item.SetExtraData(broken.Strings().join(u'\n'));
    });
}

void CheckLoadTime(TAnalysisRun &run, TsviValueItem &item)
{
    CatchingFailures(run, [&] {
        ClearFindings(item);
        item.SetValue(100);
        qint64 totalKB = 0;
        const auto *records = run.LinkCheckManager->GetXMLUrlItems();
        // Built once before the loop, because its constructor looks up the texts.
        const TLoadTimeText loadTimeText;
        for (TXMLUrlItem *page : AnalysedPages(run)) {
            run.WaitIfPaused();
            qint64 size = page->DocSize;
            QStringList embedded;
            const auto &links = page->OutLinkStore().List();
            for (int i = 0; i < links.Count(); ++i) {
                // Only what the page embeds adds to its size; ordinary links do not. An embedded
                // file without a record in the crawl is left out, as its size is unknown.
                if (!links.IsLinkEmbedded(i))
                    continue;
                const TXMLUrlItem *file = records->FindItemByURL(links.URL(i));
                if (!file)
                    continue;
                size += file->DocSize;
                embedded << file->Loc + QStringLiteral(" \t ") + QString::number(file->DocSize);
            }
            // The full size in bytes stays on the page's record; the value and the texts use whole
            // kilobytes, cut off, so 2047 bytes count as 1.
            page->SetFullSize(size);
            const qint64 kilobytes = size / 1024;
            totalKB += kilobytes;
            TsviValueItem *finding = AddFinding(item, page->Loc);
            finding->SetDescription(CheckText("IDS_244"));
            finding->SetFixAction(20);
            // One point is lost per 4 KB in whole numbers: 103 KB still give 75, 104 KB give 74
            // and with it the advice, and 400 KB or more give 0. The lower limit is applied in 64
            // bits, before the cast to int could spoil a huge size.
            finding->SetValue(int(qMax<qint64>(0, 100 - kilobytes / 4)));
            finding->SetData(loadTimeText(kilobytes));
            finding->SetExtraData(embedded.join(u'\n'));
            if (finding->GetValue() >= 75) {
                finding->SetRecommendation(CheckText("IDS_179"));
            } else {
                finding->SetRecommendation(CheckText("IDS_277"));
                finding->SetRecCase(1);
            }
            SetBandStatus(*finding);
        }
        // The sum of the pages' sizes, in which a file embedded by several pages counts once for
        // each of them.
        item.SetData(CheckText("IDS_11", {QString::number(totalKB)}));
        // The mean replaces the 100 set at the start and must be taken after the last finding is
        // added and before the value is compared with 75.
        TakeFindingsMean(item);
        if (item.GetValue() < 75) {
            item.SetRecommendation(CheckText("IDS_27"));
            item.SetRecCase(1);
        }
    });
}

void CheckRobots(TAnalysisRun &run, TsviValueItem &item)
{
    TQVRobotsFile robots;
    // A missing file is a result of its own with value 0, not a failure. There is no
    // CatchingFailures here, so an exception from the fetch, such as a copy that cannot be
    // written, goes to the caller.
    if (!FetchRobots(run, robots)) {
        item.SetValue(0);
        item.SetData(CheckText("IDS_242"));
        item.SetRecommendation(CheckText("IDS_243"));
        item.SetRecCase(1);
    } else {
        const int errors = robots.ErrorCount();
        // Each faulty entry costs 25 points: two leave 50.
        item.SetValue(100 - 25 * errors);
        if (errors == 0) {
            item.SetData(CheckText("IDS_255"));
        } else {
            item.SetData(CheckText("IDS_245", {QString::number(errors)}));
            item.SetRecommendation(CheckText("IDS_254"));
            item.SetRecCase(2);
        }
        const qsizetype sitemaps = SitemapAddresses(robots).size();
        // Appends the number of sitemaps to the text chosen above, so it has to come after both
        // branches have set that text.
        item.SetData(item.GetData() + QStringLiteral(" \n") + CheckText("IDS_23", {QString::number(sitemaps)}));
        if (sitemaps == 0) {
            item.SetValue(50);
            item.SetRecommendation(CheckText("IDS_254"));
            item.SetRecCase(2);
        }
    }
    // "OK" needs a value of 100, that is a file without errors that names a sitemap; otherwise the
    // summary shows the text of the item.
    if (TQVProject *project = run.Project())
        project->GetSummary()->Robots = item.StoredValue() == 100 ? QStringLiteral("OK") : item.GetData();
}

void CheckSitemapReferences(TAnalysisRun &run, TsviValueItem &item)
{
    // The loop below appends to the extra data, so the addresses of an earlier run have to go
    // first; CheckSitemapContents would read them again.
    item.SetExtraData(QString());
    TQVRobotsFile robots;
    // A site without a robots.txt is treated like one whose file names no sitemap: an empty list
    // and value 0.
    const QStringList addresses = FetchRobots(run, robots) ? SitemapAddresses(robots) : QStringList();
    int broken = 0;
    for (const QString &sitemap : addresses) {
        run.WaitIfPaused();
        // The address is noted before it is tested, so sitemaps that do not answer stay in the
        // list for CheckSitemapContents as well.
        item.SetExtraData(item.GetExtraData() + sitemap + u'\n');
        QString address = sitemap;
        int status = 0;
        QString statusText;
        if (!CheckURL(address, status, statusText))
            ++broken;
    }
    QString data = CheckText("IDS_23", {QString::number(addresses.size())});
    if (broken > 0)
        data += u'\n' + CheckText("IDS_259", {QString::number(broken)});
    item.SetData(data);
    // One unreachable sitemap leaves 50 and two leave 0, however many are listed. An empty list
    // needs its own case, since the formula would give it 100.
    item.SetValue(addresses.isEmpty() ? 0 : 100 - 50 * broken);
    if (item.StoredValue() < 100) {
        item.SetRecommendation(CheckText("IDS_258"));
        item.SetRecCase(1);
    }
    // Takes off the line break after the last address.
    item.SetExtraData(item.GetExtraData().trimmed());
    if (TQVProject *project = run.Project())
        project->GetSummary()->Sitemap = item.StoredValue() == 100 ? QStringLiteral("OK") : item.GetData();
}

void CheckHTTPSUse(TAnalysisRun &run, TsviValueItem &item)
{
    CatchingFailures(run, [&] {
        ClearFindings(item);
        item.SetValue(100);
        item.SetData(CheckText("IDS_263"));
        int plain = 0;
        for (TXMLUrlItem *page : AnalysedPages(run)) {
            if (page->Loc.contains(QLatin1String("https://"), Qt::CaseInsensitive))
                continue;
            TsviValueItem *finding = AddFinding(item, page->Loc);
            finding->SetID(kCheckHTTPS);
            finding->SetExtraData(page->Loc);
            finding->SetDescription(CheckText("IDS_311"));
            finding->SetFixAction(0);
            // A fixed value per page, with the status set directly and not by SetBandStatus as in
            // the checks above.
            finding->SetValue(75);
            finding->SetRecommendation(CheckText("IDS_312"));
            finding->SetData(CheckText("IDS_314"));
            finding->SetOptimizationStatus(osNotoptimized);
            ++plain;
        }
        if (plain > 0) {
            // One point per page without https, so 30 such pages give 70. The findings' value of
            // 75 plays no part in this.
            item.SetValue(100 - plain);
            item.SetData(CheckText("IDS_315", {QString::number(plain)}));
            item.SetRecommendation(CheckText("IDS_316"));
        }
    });
}

void CheckSitemapContents(TAnalysisRun &run, TsviValueItem &item)
{
    // Takes its addresses from the stored result of the references check, found by id in the
    // project's analysis tree. If that check has not run or found nothing, this one ends with
    // value 0 and case 1, without a request to the site.
    const TsviValueItem *references =
        run.Project() ? run.Project()->AnalysisItem()->FindItem(kCheckSitemapReferences) : nullptr;
    QStringList addresses;
    if (references)
        for (const QString &line : references->GetExtraData().split(u'\n'))
            if (!line.trimmed().isEmpty())
                addresses << line.trimmed();
    if (addresses.isEmpty()) {
        item.SetValue(0);
        item.SetData(CheckText("IDS_24"));
        item.SetRecommendation(CheckText("IDS_79"));
        item.SetRecCase(1);
        return;
    }
    // For faults that end the whole check: both callers return straight after it, so counts
    // gathered from earlier sitemaps are dropped.
    const auto wrongSitemap = [&item](const QString &data) {
        item.SetValue(0);
        item.SetData(data);
        item.SetRecommendation(CheckText("IDS_82"));
        item.SetRecCase(2);
    };
    item.SetData(QString());
    item.SetExtraData(QString());
    // Downloads stay in a folder of this check alone, removed when it ends.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error(folder.errorString().toStdString());
    int failedSitemaps = 0;
    int brokenEntries = 0;
    for (const QString &address : addresses) {
        run.WaitIfPaused();
        item.SetExtraData(URLPath(address, QStringLiteral("sitemap.xml")));
        QByteArray data;
        // A sitemap that cannot be fetched is only counted and the next one is tried, unlike a
        // file that arrives but cannot be read as XML, which ends the check.
        if (!FetchFile(address, data)) {
            ++failedSitemaps;
            continue;
        }
        // Two sitemaps may get the same name. The later download then overwrites the earlier one,
        // which does no harm because each is parsed before the next is fetched.
        QString file = folder.filePath(SafeSitemapName(address));
        QFile download(file);
        if (!download.open(QIODevice::WriteOnly) || download.write(data) != data.size())
            throw std::runtime_error(QStringLiteral("Cannot write %1").arg(file).toStdString());
        // Closing writes out what is still buffered. The file is opened again by name below, and
        // without this its end could be missing.
        download.close();
        if (file.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive)) {
            // Takes off ".gz": "sitemap.xml.gz" is unpacked to "sitemap.xml" beside it, and the
            // steps below read that file.
            const QString unpacked = file.chopped(3);
            if (!qv::GunzipFile(file, unpacked)) {
                ++failedSitemaps;
                continue;
            }
            file = unpacked;
        }
        QFile sitemap(file);
        QDomDocument document;
        if (!sitemap.open(QIODevice::ReadOnly) || !document.setContent(sitemap.readAll(), /*namespaceProcessing=*/true)) {
            wrongSitemap(CheckText("IDS_256") + u'\n' + address);
            return;
        }
        const auto urlset = qvSiteMapURLSet::Geturlset(document);
        // Well-formed XML in which no urlset is found is passed over and leaves both counts as
        // they are.
        if (!urlset)
            continue;
        const auto entries = urlset->Urls();
        if (entries.empty()) {
            wrongSitemap(CheckText("IDS_257"));
            return;
        }
        for (std::size_t index = 0; index < entries.size(); ++index) {
            QString location = entries[index]->GetLoc().trimmed();
            qv::UpdateAnalysisProgress(QString(), location, int(index), int(entries.size()), -1, -1, false);
            // Each entry costs a request to the server, so pausing and stopping are possible
            // between entries and not just between sitemaps.
            run.WaitIfPaused();
            int status = 0;
            QString statusText;
            // Keeps the address as the sitemap writes it, since CheckURL is handed the variable
            // itself; the list of broken entries shows this text.
            const QString requested = location;
            if (!CheckURL(location, status, statusText)) {
                item.SetExtraData(item.GetExtraData() + u'\n' + requested);
                ++brokenEntries;
            }
        }
    }
    if (failedSitemaps + brokenEntries > 0) {
        // One failed sitemap and four broken entries give 100 - 50 - 20 = 30.
        item.SetValue(100 - 50 * failedSitemaps - 5 * brokenEntries);
        item.SetData(CheckText("IDS_26", {QString::number(failedSitemaps + brokenEntries)}));
        item.SetRecommendation(CheckText("IDS_82"));
        item.SetRecCase(2);
    } else {
        item.SetValue(100);
        item.SetData(CheckText("IDS_25"));
    }
}

void CheckHREFLangs(TAnalysisRun &run, TsviValueItem &item)
{
    CatchingFailures(run, [&] {
        ClearFindings(item);
        item.SetValue(100);
        item.SetData(CheckText("IDS_276"));
        const auto *records = run.LinkCheckManager->GetXMLUrlItems();
        // Who names whom, for the pages with entries: a pair is only inconsistent when one side
        // names the other, so each page is compared with the pages it names and that name it.
        QHash<const TXMLUrlItem *, QSet<QString>> names;
        // The reverse of names: for each address, the pages that name it. It spares comparing each
        // page with all the others.
        QHash<QString, QList<TXMLUrlItem *>> namedBy;
        // Runs over the whole crawl and not just the analysed pages, because a page skipped by the
        // other checks can still name an analysed one.
        for (TXMLUrlItem *page : *records) {
            if (page->GetHREFLangs().isEmpty() || !IsComparablePage(run, page))
                continue;
            const QSet<QString> named = NamedAddresses(page);
            names.insert(page, named);
            for (const QString &address : named)
                namedBy[address] << page;
        }
        // Has to fold an address exactly as NamedAddresses does; otherwise the look-ups in names
        // and namedBy would miss.
        const auto nameOf = [](const TXMLUrlItem *page) { return page->Loc.trimmed().toCaseFolded(); };
        const auto mentions = [&](const TXMLUrlItem *a, const TXMLUrlItem *b) {
            // A page without entries has no key in names and yields an empty set, so it mentions
            // nobody. A page that names it is then inconsistent with it.
            return names.value(a).contains(nameOf(b));
        };
        int problems = 0;
        for (TXMLUrlItem *page : AnalysedPages(run)) {
            if (page->GetHREFLangs().isEmpty())
                continue;
            run.WaitIfPaused();
            QList<TXMLUrlItem *> others = namedBy.value(nameOf(page));
            for (const QString &address : names.value(page))
                if (TXMLUrlItem *other = records->FindItemByURL(address); other && IsComparablePage(run, other))
                    others << other;
            // The page itself joins the list so that the loop can also test whether it names
            // itself.
            others << page;
            // A page that names this one and is named by it is in the list twice. Sorting by
            // position in the crawl puts equal pointers side by side, which std::unique needs, and
            // keeps the findings in the same order from run to run.
            std::sort(others.begin(), others.end(), [records](const TXMLUrlItem *a, const TXMLUrlItem *b) {
                return records->PositionOf(a) < records->PositionOf(b);
            });
            others.erase(std::unique(others.begin(), others.end()), others.end());
            TsviValueItem *finding = nullptr;
            for (const TXMLUrlItem *other : others) {
                // A page that names two or more addresses must be among them itself; one that
                // names a single address passes. For two pages, both must name each other or
                // neither. If A names A and B while B names only B, the pair fails, and with both
                // pages analysed it is counted once from each side: two problems.
                const bool consistent = other == page
                                            ? names.value(page).size() < 2 || mentions(page, page)
                                            : mentions(page, other) == mentions(other, page);
                if (consistent)
                    continue;
                // The finding is made at the first inconsistency, so a consistent page gets none.
                // It starts at 100 for the loop to take 25 points per problem.
                if (!finding) {
                    finding = AddFinding(item, page->Loc);
                    finding->SetValue(100);
                    finding->SetID(kCheckHREFLang);
                    finding->SetDescription(CheckText("IDS_303"));
                    finding->SetFixAction(19);
                    finding->SetRecommendation(CheckText("IDS_304"));
                    finding->SetRecCase(1);
                    finding->SetOptimizationStatus(osNotoptimized);
                }
                finding->SetExtraData((finding->GetExtraData() + u'\n' + other->Loc).trimmed());
                finding->SetValue(finding->StoredValue() - 25);
                // The text is rebuilt from the extra data each time, so it has to follow the line
                // that adds the address.
                finding->SetData(CheckText("IDS_306") + u'\n' + finding->GetExtraData());
                ++problems;
            }
        }
        if (problems > 0) {
            // Counts the problems of the whole site: the two from a one-sided pair leave 50, while
            // each of the two pages' findings stands at 75.
            item.SetValue(100 - 25 * problems);
            item.SetData(CheckText("IDS_309", {QString::number(problems)}));
            item.SetRecommendation(CheckText("IDS_304"));
        }
    });
}

// Links each id to its function. CheckSitemapContents finds its input under
// kCheckSitemapReferences, so these two entries belong together.
void AddTechnicalChecks(TAnalysisCheckTable &table)
{
    table.Add(kCheckHTMLValidation, CheckHTMLValidation);
    table.Add(kCheckLinks, CheckBrokenLinks);
    table.Add(kCheckLoadTime, CheckLoadTime);
    table.Add(kCheckRobots, CheckRobots);
    table.Add(kCheckSitemapReferences, CheckSitemapReferences);
    table.Add(kCheckSitemapContents, CheckSitemapContents);
    table.Add(kCheckHREFLang, CheckHREFLangs);
    table.Add(kCheckHTTPS, CheckHTTPSUse);
}

} // namespace qvAnalysis
