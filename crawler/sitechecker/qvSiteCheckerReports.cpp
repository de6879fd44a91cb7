/*
 * Turns crawl results into HTML fragments and fills a tool's template with them. Generate gives
 * the reporter a callback; for each placeholder TagValue converts the name and Value picks the
 * answer, first among the tags common to the tools, then among those of the current one. The table
 * builders read the manager directly at that moment, so its results must be complete before
 * Generate is called. Some of the small HTML helpers escape their input and others expect finished
 * HTML, so a caller must know which it is using. File names and history share one prefix per tool,
 * which is how a written report is found again.
 */
#include "qvSiteCheckerReports.h"

#include "engines/qvLinkCheckManager.h"

#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/rprtr.h"
#include "model/qvClassesProject.h"
#include "web/qvUtilsText.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

namespace qvSiteChecker {

using namespace qvSiteMapTypes;

namespace {

// Escapes <, >, & and the double quote but not the single quote, so attribute values built from it
// must stand in double quotes.
QString Esc(const QString &text) { return text.toHtmlEscaped(); }

QString LinkCell(const QString &url, const QString &caption)
{
    // Takes raw text and escapes both parts itself. The two-argument arg() fills both places in
    // one pass; with chained calls, a "%2F" inside the URL would be taken for the place marker %2
    // and be overwritten by the caption.
    return QStringLiteral("<td><a href=\"%1\" target=\"_blank\">%2</a></td>").arg(Esc(url), Esc(caption));
}
QString LinkCell(const QString &url) { return LinkCell(url, ShortenURL(url)); }
// Expects finished HTML: plain text has to go through Esc first, while "&nbsp;" or a list is
// passed as it is.
QString Cell(const QString &escaped) { return QStringLiteral("<td>%1</td>").arg(escaped); }
QString NumberCell(qint64 n) { return Cell(QString::number(n)); }
// Rows count from 0, so the second, fourth and so on get the "odd" class.
QString RowStart(int row) { return row % 2 ? QStringLiteral("<tr class=\"odd\">") : QStringLiteral("<tr>"); }
QString RowEnd() { return QStringLiteral("</tr>\n"); }
QString TableEnd() { return QStringLiteral("</tbody></table>\n"); }

// Captions are inserted unescaped, so callers escape them. The extra attributes follow the class
// attribute directly and must begin with a space. TableEnd closes what is opened here.
QString TableHead(const QString &id, const QStringList &captions, const QString &extra = {})
{
    QString out = QStringLiteral("<table class=\"datatbl\"%1 id=\"%2\">\n<thead>\n<tr>\n").arg(extra, id);
    for (const QString &caption : captions)
        out += QStringLiteral("<td class=\"title-cell\">%1</td>\n").arg(caption);
    return out + QStringLiteral("</tr></thead><tbody>\n");
}

QString Paragraph(const char *key) { return QStringLiteral("<p>%1</p>").arg(Esc(Text(key))); }

// Lists the pages that link to the record. One arg() call fills both occurrences of %1, so address
// and caption are the same; a record without incoming links gives an empty list.
QString InLinkList(TXMLUrlItem *record)
{
    QString out = QStringLiteral("<ul>");
    for (const TLinkValue &link : record->InLinkStore().List().Items())
        out += QStringLiteral("<li><a href=\"%1\" target=\"_blank\">%1</a></li>").arg(Esc(link.URL));
    return out + QStringLiteral("</ul>");
}

// The label is a text key and is escaped here; the value is taken as HTML, which lets the root
// address be a link.
QString SummaryRow(const char *label, const QString &escapedValue)
{
    return QStringLiteral("<tr><td class=\"spalteName\">%1</td><td>%2</td></tr>\n").arg(Esc(Text(label)), escapedValue);
}

QString Share(int count, int total)
{
    // An empty crawl has no share; 0 % says so without dividing by nothing.
    const double percent = total > 0 ? count * 100.0 / total : 0.0;
    // 3 of 8 gives 37.5 and so "3 (37.50 %)". The lone percent sign before the bracket is no place
    // marker, as no digit follows it.
    return QStringLiteral("%1 (%2 %)").arg(count).arg(percent, 4, 'f', 2);
}

// Null when there is no record, no extra data, or extra data of another type; qobject_cast accepts
// a null pointer, so one test at the caller covers these cases.
const TValidationInfo *ValidationOf(const TXMLUrlItem *r)
{
    return r ? qobject_cast<const TValidationInfo *>(r->GetExtraData()) : nullptr;
}

// Collects the pages in tree order, leaving out nodes without a record, so the list can be shorter
// than the tree. The pointers are borrowed from the tree.
QList<TXMLUrlItem *> TopLevelRecords(const TLinkCheckManager &manager)
{
    QList<TXMLUrlItem *> out;
    if (const TCrawlTreeModel *tree = manager.VirtualTree())
        for (int i = 0; i < tree->TopLevelCount(); ++i)
            if (TXMLUrlItem *r = tree->TopLevel(i)->Record.data())
                out << r;
    return out;
}

} // namespace

QString GetReportPrefix(int tool)
{
    // The entries are indexed by the tool's number and must stay in the order of TSiteTool. The
    // prefix is also the search key for old reports: change one, and files already written under
    // it drop out of the history.
    static const char *const prefixes[] = {"linkchecker_", "htmlvalidator_", "loadtime_", "shrinker_"};
    return QString::fromLatin1(tool >= 0 && tool < kToolCount ? prefixes[tool] : "unknown_");
}

QString GetReportTitle(int tool)
{
    static const char *const keys[] = {"IDS_48", "IDS_49", "IDS_50", "IDS_51"};
    return Text(tool >= 0 && tool < kToolCount ? keys[tool] : "IDS_52");
}

QString ReportTemplateName(TSiteTool tool)
{
    static const char *const names[] = {"HTML_LINKCHECKER", "HTML_VALIDATOR", "HTML_LOADTIME", "HTML_SHRINKER"};
    // Unlike the two functions above, this one has no fallback, so the tool must be one of the
    // four listed.
    return QString::fromLatin1(names[tool]);
}

// Asking for the path also creates the folder, so merely loading the history of a new project
// leaves an empty "Reports" folder behind. filePath returns no closing slash, so it is added here.
QString ReportFolder(TQVProject *project)
{
    const QString folder = QDir(GetProjectDataFolder(project)).filePath(QStringLiteral("Reports")) + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

QString ReportFileName(const QString &folder, TSiteTool tool, qint64 minutes)
{
    return qv::PrefixedReportFile(folder, GetReportPrefix(tool), minutes);
}

QList<qint64> ReportHistory(const QString &folder, TSiteTool tool)
{
    QList<qint64> out;
    for (const qv::THistoryEntry &entry : qv::ReportHistory(folder, GetReportPrefix(tool)))
        out.prepend(entry.Minutes);
    return out;
}

QByteArray TSiteCheckerReport::TagValue(const QByteArray &tag) const
{
    // Placeholder names are compared in upper case, so a template may write them in either case.
    return Value(QString::fromUtf8(tag).toUpper()).toUtf8();
}

void TSiteCheckerReport::Generate(const QString &fileName) const
{
    qv::TReporter reporter;
    reporter.SetResName(ReportTemplateName(FTool));
    reporter.SetResTypeName(QStringLiteral("HTML"));
    reporter.SetOutFileName(fileName);
    // The callback captures this object, and the reporter lives only inside this call, so a
    // temporary TSiteCheckerReport is enough for the caller.
    reporter.OnTag = [this](QObject *, const QByteArray &tag, QByteArray &value) { value = TagValue(tag); };
    reporter.Generate();
}

// Returns finished HTML, which goes into the template unchanged: own texts are escaped here, while
// the CSS, logo, header and footer of the data module are passed through as markup. Without a data
// module those four are empty.
QString TSiteCheckerReport::Value(const QString &tag) const
{
    static const char *const titles[] = {"IDS_39", "IDS_187", "IDS_233", "IDS_271"};
    if (tag == QLatin1String("TITLE") || tag == QLatin1String("MAINREPORTHEADER"))
        return Esc(Text(titles[FTool]));
    if (tag == QLatin1String("TEMPLATECSS"))
        return qv::DM ? qv::DM->GetCSSString() : QString();
    if (tag == QLatin1String("LOGO"))
        return qv::DM ? qv::DM->GetLogoString() : QString();
    if (tag == QLatin1String("REPORTDESC"))
        return qv::DM ? qv::DM->GetHeaderString() : QString();
    if (tag == QLatin1String("FOOTER"))
        return qv::DM ? qv::DM->GetFooterString() : QString();
    if (tag == QLatin1String("SUMMARYHEADER"))
        return Esc(Text("IDS_41"));
    if (tag == QLatin1String("SUMMARYDETAILS"))
        return Summary();
    // Each tool knows only its own tags. SHRINKERTABLE in a load time template, for instance,
    // gives an empty string.
    switch (FTool) {
    case stLinkValidator:
        if (tag == QLatin1String("DETAILS")) // the heading of the sections' list
            return Esc(Text("id_details"));
        if (tag == QLatin1String("BROKENLINKSHEADER"))
            return Esc(Text("IDS_77"));
        if (tag == QLatin1String("BROKENPAGESHEADER"))
            return Esc(Text("IDS_101"));
        if (tag == QLatin1String("REDIRECTEDHEADER"))
            return Esc(Text("IDS_129"));
        if (tag == QLatin1String("VALIDHEADER"))
            return Esc(Text("IDS_150"));
        if (tag == QLatin1String("BROKENLINKS"))
            return MovedOrBroken(true);
        if (tag == QLatin1String("BROKENPAGES"))
            return BrokenPages();
        if (tag == QLatin1String("REDIRECTED"))
            return MovedOrBroken(false);
        if (tag == QLatin1String("VALIDLINKS"))
            return ValidLinks();
        return {};
    case stHTMLValidator:
        if (tag == QLatin1String("VALIDATORTABLEHEADER"))
            return Esc(Text("IDS_210"));
        return tag == QLatin1String("VALIDATORTABLE") ? ValidatorTable() : QString();
    case stLoadTime:
        if (tag == QLatin1String("LOADTIMEHEADER"))
            return Esc(Text("IDS_247"));
        return tag == QLatin1String("LOADTIMETABLE") ? LoadTimeTable() : QString();
    case stShrinker:
        if (tag == QLatin1String("SHRINKERHEADER"))
            return Esc(Text("IDS_285"));
        return tag == QLatin1String("SHRINKERTABLE") ? ShrinkerTable() : QString();
    }
    return {};
}

// Builds the small table at the head of the report. Creation time and root address appear for each
// tool; the link and HTML validators add their counts, and the other two stop there.
QString TSiteCheckerReport::Summary() const
{
    const QString base = Esc(FManager.GetBaseURL());
    QString out = QStringLiteral("<table class=\"summary\">\n");
    out += SummaryRow("id_repcreated", Esc(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)));
    out += SummaryRow("id_rooturl", QStringLiteral("<a href=\"%1\" target=\"_blank\">%1</a><br>").arg(base));
    const QList<TXMLUrlItem *> pages = TopLevelRecords(FManager);
    switch (FTool) {
    case stLinkValidator: {
        // Valid, broken and moved links are shown as shares of this total; external links appear
        // as a bare count.
        const int total = FManager.TotalLinks();
        out += SummaryRow("id_totalurl", QString::number(total));
        out += SummaryRow("id_validurl", Share(FManager.ValidLinks().Count(), total));
        out += SummaryRow("id_brokenurl", Share(FManager.BrokenLinks().Count(), total));
        out += SummaryRow("id_movedurl", Share(FManager.MovedLinks().Count(), total));
        out += SummaryRow("id_externalurl", QString::number(FManager.ExternalLinks().Count()));
        break;
    }
    case stHTMLValidator: {
        int withWarnings = 0, withHints = 0;
        for (const TXMLUrlItem *r : pages)
            if (const TValidationInfo *info = ValidationOf(r)) {
                // Each comparison adds 0 or 1, so pages are counted, not messages: a page with
                // seven errors adds one. Mind the names: withWarnings follows GetErrorCount and
                // withHints follows GetWarningCount, the same pairing as the id_warnings and
                // id_hints columns of ValidatorTable.
                withWarnings += info->GetErrorCount() > 0;
                withHints += info->GetWarningCount() > 0;
            }
        // Counts pages without a validation result too, so it can exceed the number of rows in
        // ValidatorTable.
        out += SummaryRow("id_totalurl", QString::number(pages.size()));
        out += SummaryRow("id_errorpages", QString::number(withWarnings));
        out += SummaryRow("id_warningpages", QString::number(withHints));
        break;
    }
    case stLoadTime:
    case stShrinker:
        break;
    }
    return out + QStringLiteral("</table>");
}

// The broken and the redirected links share one layout and differ in source list, table id and
// texts. An empty list gives a sentence instead of a table with no rows.
QString TSiteCheckerReport::MovedOrBroken(bool broken) const
{
    const TURLList &list = broken ? FManager.BrokenLinks() : FManager.MovedLinks();
    if (list.Count() == 0)
        return Paragraph(broken ? "IDS_152" : "IDS_200");
    QString out = TableHead(QLatin1String(broken ? "BROKEN_LINKS" : "REDIRECTED_LINKS"),
                            {QStringLiteral("URL"), Esc(Text(broken ? "IDS_84" : "IDS_136")), Esc(Text("IDS_87"))});
    // Advances only for rows really written, so entries whose record is gone do not disturb the
    // alternating row colours.
    int row = 0;
    for (const TURLList::TEntry &entry : list.Entries()) {
        TXMLUrlItem *r = entry.Record.data();
        if (!r)
            continue;
        out += RowStart(row++) + LinkCell(r->Loc);
        // The number goes in first because it cannot contain a place marker; the server's text
        // comes last, so a "%1" in it is not replaced.
        out += Cell(Esc(QStringLiteral("%1 - %2").arg(r->StatusCode).arg(r->StatusDesc.Text())));
        out += Cell(InLinkList(r)) + RowEnd();
    }
    return out + TableEnd();
}

// Lists each page that holds broken links, with the status codes in one cell and the addresses in
// the next. The two lists are read side by side, so an entry must be added to both or to neither.
QString TSiteCheckerReport::BrokenPages() const
{
    if (FManager.BrokenPages().Count() == 0)
        return Paragraph("IDS_178");
    QString out = TableHead(QStringLiteral("BROKEN_PAGES"),
                            {QStringLiteral("URL"), Esc(Text("IDS_108")), Esc(Text("IDS_111"))});
    int row = 0;
    for (const TURLList::TEntry &entry : FManager.BrokenPages().Entries()) {
        TXMLUrlItem *page = entry.Record.data();
        if (!page)
            continue;
        QString codes = QStringLiteral("<ul>"), links = QStringLiteral("<ul>");
        for (const TLinkValue &link : page->OutLinkStore().List().Items()) {
            // The page's outgoing links include working ones; only those in the broken list are
            // wanted here. A link whose record cannot be found is left out as well, since its
            // status would be unknown.
            if (!FManager.BrokenLinks().Contains(link.URL))
                continue;
            const TXMLUrlItem *target = FManager.FindItemByURL(link.URL);
            if (!target)
                continue;
            codes += QStringLiteral("<li>%1</li>").arg(Esc(QStringLiteral("%1 - %2").arg(target->StatusCode).arg(target->StatusDesc.Text())));
            links += QStringLiteral("<li><a href=\"%1\" target=\"_blank\">%1</a></li>").arg(Esc(target->Loc));
        }
        out += RowStart(row++) + LinkCell(page->Loc) + Cell(codes + QStringLiteral("</ul>")) +
               Cell(links + QStringLiteral("</ul>")) + RowEnd();
    }
    return out + TableEnd();
}

// Unlike the broken and redirected sections, an empty list still gives the table with its
// headings.
QString TSiteCheckerReport::ValidLinks() const
{
    QString out = TableHead(QStringLiteral("VALID_LINKS"),
                            {QStringLiteral("URL"), Esc(Text("IDS_157")), Esc(Text("IDS_160")), Esc(Text("IDS_163")),
                             Esc(Text("IDS_166")), Esc(Text("IDS_169"))});
    int row = 0;
    for (const TURLList::TEntry &entry : FManager.ValidLinks().Entries()) {
        TXMLUrlItem *r = entry.Record.data();
        if (!r)
            continue;
        out += RowStart(row++) + LinkCell(r->Loc) + Cell(Esc(r->ContentType));
        // A size of 0 or less is shown as a blank cell instead of a number.
        out += r->DocSize > 0 ? NumberCell(r->DocSize) : Cell(QStringLiteral("&nbsp;"));
        // Lastmod is a day number with a fraction for the time; values up to 1 count as "no date"
        // and leave the cell blank.
        out += r->Lastmod > 1 ? Cell(Esc(QLocale().toString(qv::DayNumberToDateTime(r->Lastmod), QLocale::ShortFormat)))
                              : Cell(QStringLiteral("&nbsp;"));
        out += NumberCell(r->InLinkStore().Count()) + NumberCell(r->OutLinkStore().Count()) + RowEnd();
    }
    return out + TableEnd();
}

QString TSiteCheckerReport::ValidatorTable() const
{
    // Beyond the counts, each page's messages as the tree lists them (where, kind, tidy's text).
    QString out = TableHead(QStringLiteral("VALIDATOR_TABLE"), {QStringLiteral("URL"), Esc(Text("colStatus")),
                                                                Esc(Text("id_warnings")), Esc(Text("id_hints")),
                                                                Esc(Text("colDetails"))});
    int row = 0;
    for (TXMLUrlItem *r : TopLevelRecords(FManager)) {
        // A page without a validation result gets no row.
        const TValidationInfo *info = ValidationOf(r);
        if (!info)
            continue;
        out += RowStart(row++) + LinkCell(r->Loc) + Cell(Esc(QStringLiteral("%1 %2").arg(r->StatusCode).arg(r->StatusDesc.Text())));
        // A page tidy never judged shows why, not a clean count.
        if (!info->FailureText.isEmpty()) {
            // The reason spans the two count columns and the message column, so the row still
            // fills the five columns of the heading.
            out += QStringLiteral("<td colspan=\"3\">%1</td>").arg(Esc(qv::FormatText(Text("ID_ValidationFailed"), {info->FailureText})));
        } else {
            out += NumberCell(info->GetErrorCount()) + NumberCell(info->GetWarningCount());
            QString messages;
            for (int i = 0; i < info->Details()->Count(); ++i) {
                const TValidationDetail *d = info->Details()->GetItems(i);
                // Position, kind and message are filled in one pass, so place markers inside a
                // message stay as they are. Any kind other than vtWarning gets the IDS_125 text.
                messages += QStringLiteral("<li>%1 %2: %3</li>")
                                .arg(Esc(qv::FormatText(Text("IDS_71"), {QString::number(d->LineNum), QString::number(d->ColNum)})),
                                     Esc(Text(d->DetailType == vtWarning ? "IDS_126" : "IDS_125")), Esc(d->ErrorText));
            }
            out += Cell(messages.isEmpty() ? QStringLiteral("&nbsp;") : QStringLiteral("<ul>%1</ul>").arg(messages));
        }
        out += RowEnd();
    }
    return out + TableEnd();
}

// Shows the tool's columns without numbers 1 and 2. The cells are written by hand in the same
// order: address, content type and size for columns 0, 3 and 4, then one time for each column from
// 5 on. A change to ToolColumns for this tool must be matched in both loops.
QString TSiteCheckerReport::LoadTimeTable() const
{
    const QVector<TToolColumn> columns = ToolColumns(stLoadTime);
    QStringList captions;
    for (int i = 0; i < columns.size(); ++i)
        if (i != 1 && i != 2)
            captions << Esc(columns[i].Caption).replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    QString out = TableHead(QStringLiteral("LOADTIME_TABLE"), captions, QStringLiteral(" width=\"100%\""));
    int row = 0;
    for (TXMLUrlItem *r : TopLevelRecords(FManager)) {
        const qint64 size = PageLoadSize(*r);
        out += RowStart(row++) + LinkCell(r->Loc) + Cell(Esc(r->ContentType)) + NumberCell(size);
        // From here each column stands for a connection speed, and its BytesPerSecond turns the
        // same size and server wait into that column's time.
        for (int i = 5; i < columns.size(); ++i)
            out += Cell(LoadTimeText(size, r->GetServerWaitMs(), columns[i].BytesPerSecond));
        out += RowEnd();
    }
    return out + TableEnd();
}

// Works on tree nodes rather than records because CellText takes a node, so the report has the
// same cell texts as the tree. CellText returns plain text, hence the escaping.
QString TSiteCheckerReport::ShrinkerTable() const
{
    const QVector<TToolColumn> columns = ToolColumns(stShrinker);
    QStringList captions;
    for (const TToolColumn &column : columns)
        captions << Esc(column.Caption);
    QString out = TableHead(QStringLiteral("SHRINKER_TABLE"), captions);
    const TCrawlTreeModel *tree = FManager.VirtualTree();
    // No node is skipped, so the tree index also serves as the row number for the colours. Without
    // a tree the loop does not run and the table holds only its headings.
    for (int i = 0; tree && i < tree->TopLevelCount(); ++i) {
        const TTreeNode *node = tree->TopLevel(i);
        // Column 0 is the page's address; LinkCell uses it in full as the target and shortens it
        // for the caption.
        const QString url = CellText(stShrinker, node, 0);
        out += RowStart(i) + LinkCell(url);
        for (int c = 1; c < columns.size(); ++c)
            out += Cell(Esc(CellText(stShrinker, node, c)));
        out += RowEnd();
    }
    return out + TableEnd();
}

} // namespace qvSiteChecker
