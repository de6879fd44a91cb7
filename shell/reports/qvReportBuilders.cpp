// The project details block and the errors, ranking, submission and SEO analyzer tables.
// The complete analysis report and the views' stand-ins are in qvReportAnalysis.cpp.

#include "qvReportBuilders.h"

#include "app/qvReportSources.h"
#include "app/qvUtilsFolders.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "projects/qvProjectFacts.h"
#include "reports/qvReportViewTools.h"
#include "web/qvGlobalLists.h"
#include "web/qvUtilsText.h"
#include "web/ThisAndThatText.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QCursor>
#include <QGuiApplication>
#include <QLocale>

#include <stdexcept>

namespace qv {

namespace reports_p {

// Looks the key up in the "qvReports" texts. The builders put the result into their markup without
// encoding it, unlike the values of pages and projects.
QString T(const char *key) { return qvText(QStringLiteral("qvReports"), QString::fromLatin1(key)); }

QString DateTimeText(const QDateTime &when) { return QLocale().toString(when, DateTimeDisplayFormat); }

QString Now() { return DateTimeText(QDateTime::currentDateTime()); }

// Both arguments go in as they are, so a value from outside must be encoded by the caller, as
// ShownText does. The two-argument arg fills both markers in one pass, so a "%2" inside the label
// is not taken for a marker.
QString SummaryRow(const QString &label, const QString &value)
{
    return QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td>%2</td></tr>").arg(label, value);
}

QString ShownText(const QString &text) { return HTMLEncode(CutForDisplay(text)); }

// Only the visible text is cut; the href keeps the full address, so a long one still leads to its
// page.
QString LinkRow(const QString &url)
{
    return QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td><a href=\"%2\" target=\"_blank\">%3</a></td></tr>")
        .arg(T("IDS_9"), HTMLEncode(url), ShownText(url));
}

QString Heading(const char *key) { return QStringLiteral("<h2>%1</h2>").arg(T(key)); }

// FEmpty, and not an empty FText, decides about the separator: an empty first line counts as a
// line too. "" followed by "a" gives CR LF and then "a".
TReportText &TReportText::operator<<(const QString &line)
{
    if (!FEmpty)
        FText += QLatin1String("\r\n");
    FText += line;
    FEmpty = false;
    return *this;
}

// Adds each string as a line of its own, so a block such as ProjectDetailsBlock can be streamed
// between single lines. An empty list adds nothing, not even a separator.
TReportText &TReportText::operator<<(const QStringList &lines)
{
    for (const QString &line : lines)
        *this << line;
    return *this;
}

// The cast gives null both without an application and with one that has no GUI. The answer is kept
// in FShown because override cursors form a stack: the destructor may only take off what this
// object put on.
TWaitCursor::TWaitCursor() : FShown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
{
    if (FShown)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor()
{
    if (FShown)
        QGuiApplication::restoreOverrideCursor();
}

// Runs the builder and turns an exception into the result. Lines gathered before the throw are
// lost with the builder's TReportText, so the caller gets either the whole fragment or just the
// message. The last handler covers thrown values that are not a std::exception.
QByteArray Guarded(const std::function<QByteArray()> &build)
{
    try {
        return build();
    } catch (const std::exception &e) {
        return QByteArray(e.what());
    } catch (...) {
        return QByteArrayLiteral("Unknown error");
    }
}

// To be called inside Guarded, before the project is first used: the throw then ends the builder
// and its message becomes the fragment.
TQVProject *Required(TQVProject *project)
{
    if (!project)
        throw std::runtime_error("No project is open.");
    return project;
}

} // namespace reports_p

using namespace reports_p;

namespace {

// A value outside 0 to 2 gives an empty text, so the row keeps its cell without a name in it.
QString ImportanceName(int importance)
{
    switch (importance) {
    case 0: return strsLessImportant;
    case 1: return strsImportant;
    case 2: return strsVeryImportant;
    }
    return {};
}

// The callers test that the day number is above 1 first and write an empty cell otherwise, so an
// unset date is not shown as a day.
QString DayNumberText(double day) { return DateTimeText(DayNumberToDateTime(day)); }

// Only opens the row; the caller writes the closing tag after its cells.
QString StripeRow(bool odd) { return odd ? QStringLiteral("<tr class=\"odd\">") : QStringLiteral("<tr>"); }

constexpr int kPageGroupsBelow = 0x600; // groups whose second-level items are pages

} // namespace

namespace {

constexpr int kScreenshotCellWidth = 160;

// The site's picture as the report refers to it: a copy sized for its cell (twice over, for
// print) beside the report being written, named after it; outside a report the picture's own
// file. Empty without a picture.
QString ReportScreenshot(const TQVProject &project)
{
    // An empty path means that no report is being written, so there is no folder to put a copy in.
    const QString report = ReportBeingWritten();
    if (report.isEmpty())
        return ShownProjectScreenshot(project);
    QImage picture;
    // Missing data fails here just like an unreadable picture, and both leave the screenshot cell
    // empty.
    if (!picture.loadFromData(project.GetScreenshot()))
        return {};
    const QFileInfo info(report);
    // Only the last suffix is dropped: a report "a.b.html" gets the picture "a.b_screenshot.jpg".
    const QString name = info.completeBaseName() + QStringLiteral("_screenshot.jpg");
    // Pictures are only ever made smaller: 800 pixels become 320 and the height follows, while one
    // of 200 pixels is saved at its own size.
    const QImage sized = picture.width() > 2 * kScreenshotCellWidth
                             ? picture.scaledToWidth(2 * kScreenshotCellWidth, Qt::SmoothTransformation)
                             : picture;
    // The bare file name is returned, not the path, so the reference holds as long as the report
    // and its picture lie in the same folder. If the copy can't be written, the report goes
    // without a picture.
    return sized.save(info.dir().filePath(name), "JPG") ? name : QString();
}

} // namespace

// Gives four rows, or seven with the keywords. The first row also holds the screenshot cell, which
// spans rowSpan rows, so the caller has to count the rows it adds to the same table. The project
// must not be null; the builders call Required first.
QStringList ProjectDetailsBlock(TQVProject *project, int rowSpan, bool withKeywords)
{
    const QString screenshot = ReportScreenshot(*project);
    const QString picture = screenshot.isEmpty() ? QString()
                                                 : QStringLiteral("<img src=\"%1\" width=\"%2\" alt=\"\">")
                                                       .arg(HTMLEncode(screenshot))
                                                       .arg(kScreenshotCellWidth);
    QStringList lines;
    // The picture's markup is filled in last. Each further arg searches the whole text for
    // markers, so a percent sign with digits in the picture's address could otherwise be replaced.
    lines << QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td>%2</td><td width=\"%3\" rowspan=\"%4\" "
                            "valign=\"center\">%5</td></tr>")
                 .arg(T("IDS_7"), Now())
                 .arg(kScreenshotCellWidth)
                 .arg(rowSpan)
                 .arg(picture)
          << LinkRow(project->GetURL()) << SummaryRow(T("IDS_11"), ShownText(project->GetTitle()))
          << SummaryRow(T("IDS_13"), ShownText(project->GetDescriptionLong()));
    if (withKeywords)
        lines << SummaryRow(T("IDS_15"), ShownText(project->GetPrimaryEngines()))
              << SummaryRow(T("IDS_17"), ShownText(project->GetPrimaryKeyword()))
              << SummaryRow(T("IDS_19"), ShownText(project->GetKeywords().join(QStringLiteral(", "))));
    return lines;
}

// Writes the project's details and then one row for each page the analyzer holds. The header cells
// and the row cells are written by separate statements and must keep the same order of eight
// columns.
QByteArray BuildAnalysisTable(TQVProject *project, IAnalyzerPages *analyzer)
{
    // Stands outside the guarded function, so the cursor is restored on every way out, after an
    // error too.
    const TWaitCursor busy;
    return Guarded([&] {
        Required(project);
        TReportText lines;
        lines << QStringLiteral("<h1>%1</h1>").arg(T("IDS_21"));
        // An analyzer without pages gets one chance to fill itself from the project. The count is
        // asked again below, and if there is still nothing the report ends after its title and one
        // line of text.
        if (analyzer && analyzer->PageCount() == 0)
            analyzer->InitProject(project);
        if (!analyzer || analyzer->PageCount() == 0) {
            lines << T("IDS_5");
            return lines.ToUtf8();
        }
        LoadCompetitors(project);
        lines << Heading("IDS_4") << QStringLiteral("<table class=\"summary\">")
              << ProjectDetailsBlock(project, 7, false) << QStringLiteral("</table>");
        lines << Heading("IDS_26") << QStringLiteral("<div id=\"report_content\">")
              << QStringLiteral("<table class=\"datatbl\" id=\"STATUS_TABLE\">") << QStringLiteral("<thead><tr>");
        for (const char *key : {"IDS_30", "IDS_32", "IDS_11", "IDS_53", "IDS_36"})
            lines << QStringLiteral("<td class=\"title-cell\">%1</td>").arg(T(key));
        lines << QStringLiteral("<td class=\"title-cell\" align=\"right\">%1</td>").arg(T("IDS_38"));
        for (const char *key : {"IDS_40", "IDS_46"})
            lines << QStringLiteral("<td class=\"title-cell\">%1</td>").arg(T(key));
        lines << QStringLiteral("</tr></thead><tbody>");
        const int count = analyzer->PageCount();
        // A size hint that saves repeated growing: 1000 pages reserve room for 600,000 characters.
        // Longer rows still fit, the text just grows again.
        lines.Reserve(qsizetype(count) * 600); // about one table row per page
        for (int i = 0; i < count; ++i) {
            const TAnalyzerPageFacts page = analyzer->Page(i);
            lines << StripeRow(i % 2 == 1)
                  << QStringLiteral("<td><a href=\"%1\" target=\"_blank\">%2</a></td>")
                         .arg(HTMLEncode(page.Address), HTMLEncode(ShortenURL(page.Address)));
            // The four plain text columns, in the order of their titles above. They come from the
            // pages, so each is encoded.
            for (const QString *text : {&page.StatusName, &page.Title, &page.Keywords, &page.ContentType})
                lines << QStringLiteral("<td>%1</td>").arg(HTMLEncode(*text));
            // The size is a number and needs no encoding. A page without a modification date still
            // gets its cell, or the rating would slip one column to the left. The second percent
            // sign in the rating cell has no digit after it and stays as text.
            lines << QStringLiteral("<td align=\"right\">%1</td>").arg(page.Size)
                  << (page.Modified > 1 ? QStringLiteral("<td>%1</td>").arg(DayNumberText(page.Modified))
                                        : QStringLiteral("<td></td>"))
                  << QStringLiteral("<td>%1&nbsp;%</td>").arg(page.Rating) << QStringLiteral("</tr>");
        }
        lines << QStringLiteral("</tbody></table>") << QStringLiteral("</div>");
        return lines.ToUtf8();
    });
}

// Walks groups, their checks and the checks' sub-items, and lists those whose status is
// osNotoptimized. Without an analysis item the table has its header and no rows.
QByteArray BuildErrorsTable(TQVProject *project)
{
    return Guarded([&] {
        Required(project);
        TReportText lines;
        // The span of 8 is made of the seven rows of the block with keywords and the error count
        // row added after it; a further row needs a larger span.
        lines << QStringLiteral("<h1>%1</h1>").arg(T("IDS_48")) << Heading("IDS_47")
              << QStringLiteral("<table class=\"summary\">") << ProjectDetailsBlock(project, 8, true)
              << QStringLiteral("<tr><td class=\"spalteName\">%1</td><td>%2</td></tr>")
                     .arg(T("IDS_66"))
                     .arg(project->TotalErrorsCount())
              << QStringLiteral("</table>");
        lines << Heading("IDS_70") << QStringLiteral("<table class=\"datatbl\" id=\"STATUS_TABLE\">")
              << QStringLiteral("<thead><tr>");
        for (const char *key : {"IDS_74", "IDS_76", "IDS_81", "IDS_85"})
            lines << QStringLiteral("<td class=\"title-cell\">%1</td>").arg(T(key));
        lines << QStringLiteral("</tr></thead><tbody>");

        // Encoded once here, since addRow uses it for every row that has no page of its own.
        const QString projectURL = HTMLEncode(project->GetURL());
        int row = 0;
        // Writes one row for an item. At level 1 the category is the parent's title; at other
        // levels, or without a parent, it is the item's own title.
        auto addRow = [&](const TsviValueItem *item) {
            const TsviValueItem *parent = item->ParentItem();
            const bool secondLevel = item->Level() == 1;
            const QString category = HTMLEncode(secondLevel && parent ? parent->GetTitle() : item->GetTitle());
            // In the page groups the item's title is itself the address. Under a parent with
            // identifier 0x5FF the row links to that title, under 0x600 to the project's address.
            const QString url = secondLevel && parent && parent->GetID() < kPageGroupsBelow
                                    ? HTMLEncode(item->GetTitle())
                                    : projectURL;
            // Only written rows are counted, so the stripes alternate whatever was skipped: the
            // first row is plain, the second gets the "odd" class.
            lines << StripeRow(++row % 2 == 0) << QStringLiteral("<td>%1</td>").arg(HTMLEncode(item->GetData()))
                  << QStringLiteral("<td>%1</td>").arg(category)
                  << QStringLiteral("<td><a href=\"%1\" target=\"_blank\">%1</a></td>").arg(url)
                  << QStringLiteral("<td>%1</td>").arg(ImportanceName(item->GetImportance())) << QStringLiteral("</tr>");
        };
        if (const TSiteAnalysisItem *analysis = project->AnalysisItem()) {
            for (const TsviValueItem *group : *analysis->GetItems()) {
                for (const TsviValueItem *check : *group->GetSubItems()) {
                    // A check that has sub-items is not listed itself; its failing sub-items stand
                    // for it, each with its own row.
                    if (check->GetSubItems()->IsEmpty() && check->GetOptimizationStatus() == osNotoptimized)
                        addRow(check);
                    for (const TsviValueItem *sub : *check->GetSubItems())
                        if (sub->GetOptimizationStatus() == osNotoptimized)
                            addRow(sub);
                }
            }
        }
        lines << QStringLiteral("</tbody></table>");
        return lines.ToUtf8();
    });
}

namespace {

// Takes the last entry of the history as the newest. The test for an empty history keeps the index
// from becoming -1; the caller must be ready for a null result.
TEngineQueryItems *NewestRankQuery(TQVProject *project)
{
    TRankHistoryItems *history = project->GetRankHistoryItems();
    return history && !history->IsEmpty() ? history->GetItem(history->Count() - 1)->GetQueries() : nullptr;
}

// Each line holds a position and an address around an equals sign. Only the first sign splits,
// since addresses may contain more: "3=site/?x=1" gives position 3 and the address "site/?x=1". A
// line without the sign is all position, with an empty address.
QString FoundURLs(const TEngineQueryItem *item)
{
    QStringList found;
    for (const QString &line : item->GetURLs()) {
        const qsizetype eq = line.indexOf(u'=');
        const QString position = eq < 0 ? line : line.left(eq);
        const QString address = eq < 0 ? QString() : line.mid(eq + 1);
        // All three values go in with one call of arg, so percent escapes in an address are not
        // mistaken for markers.
        found << QStringLiteral("%1.&nbsp;<a href=\"%2\" target=\"_blank\">%3</a>")
                     .arg(HTMLEncode(position), HTMLEncode(address), HTMLEncode(ShortenURL(address)));
    }
    return found.join(QStringLiteral("<br />"));
}

} // namespace

// Lists the completed queries with keyword, engine, top position and found addresses, one row
// each.
QByteArray BuildRankingTable2(TQVProject *project, IRankingQuery *ranking)
{
    return Guarded([&] {
        Required(project);
        TReportText lines;
        lines << QStringLiteral("<h1>%1</h1>").arg(T("IDS_45")) << Heading("IDS_47")
              << QStringLiteral("<table class=\"summary\">") << SummaryRow(T("IDS_50"), Now())
              << LinkRow(project->GetURL()) << QStringLiteral("</table>");
        lines << Heading("IDS_170") << QStringLiteral("<div id=\"report_content\">")
              << QStringLiteral("<table class=\"datatbl\" id=\"STATUS_TABLE\">") << QStringLiteral("<thead><tr>")
              << QStringLiteral("<td class=\"title-cell\" width=\"200\">%1</td>").arg(T("IDS_174"))
              << QStringLiteral("<td class=\"title-cell\" width=\"150\">%1</td>").arg(T("IDS_176"))
              << QStringLiteral("<td class=\"title-cell\" width=\"100\" align=\"right\">%1</td>").arg(T("IDS_65"))
              << QStringLiteral("<td class=\"title-cell\">%1</td>").arg(T("IDS_179")) << QStringLiteral("</tr></thead><tbody>");
        // The history is used only when no ranking source is given. A source that returns no items
        // does not fall back to it: the loop then doesn't run and the table stays empty.
        TEngineQueryItems *queries = ranking ? ranking->QueryItems() : NewestRankQuery(project);
        for (int i = 0; queries && i < queries->Count(); ++i) {
            const TEngineQueryItem *item = queries->GetItem(i);
            if (item->GetStatus() != tsCompleted)
                continue; // a failed query still takes its stripe
            // The stripe follows the query's index, and here the first query gets the "odd" class,
            // the reverse of the other tables.
            lines << StripeRow(i % 2 == 0)
                  << QStringLiteral("<td width=\"200\">%1</td>").arg(HTMLEncode(item->GetKeyword()))
                  << QStringLiteral("<td width=\"150\">%1</td>").arg(HTMLEncode(item->GetEngine()))
                  << QStringLiteral("<td width=\"100\" align=\"center\">%1</td>").arg(item->GetTopPosition())
                  << QStringLiteral("<td>%1</td>").arg(FoundURLs(item)) << QStringLiteral("</tr>");
        }
        lines << QStringLiteral("</tbody></table>") << QStringLiteral("</div>");
        return lines.ToUtf8();
    });
}

// Counts successes and failures in the summary, then gives each engine that was tried a row of
// five cells, in the order of the titles.
QByteArray BuildSubmissionTable(TQVProject *project)
{
    return Guarded([&] {
        Required(project);
        TReportText lines;
        lines << QStringLiteral("<h1>%1</h1>").arg(T("IDS_77"));
        TEngineSubmissionItems *items = project->GetEngineSubmissionItems();
        // This must come before the counts below, which are taken from the items. Items already
        // loaded are not read again, and without a data module they are used as they stand.
        if (!items->Loaded && DM)
            DM->LoadEnginesToSubmission(project, items);
        lines << Heading("IDS_47") << QStringLiteral("<table class=\"summary\">")
              << QStringLiteral("<tr><td class=\"spalteName\">%1</td><td>%2</td></tr>").arg(T("IDS_82"), Now())
              << QStringLiteral("<tr><td class=\"spalteName\">%1</td><td>%2</td></tr>").arg(T("IDS_84")).arg(items->SuccessCount())
              << QStringLiteral("<tr><td class=\"spalteName\">%1</td><td>%2</td></tr>").arg(T("IDS_86")).arg(items->FailedCount())
              << QStringLiteral("</table>");
        lines << Heading("IDS_89") << QStringLiteral("<div id=\"report_content\">")
              << QStringLiteral("<table class=\"datatbl\" id=\"STATUS_TABLE\">") << QStringLiteral("<thead><tr>");
        for (const char *key : {"IDS_93", "IDS_95", "IDS_97", "IDS_63", "IDS_101"})
            lines << QStringLiteral("<td class=\"title-cell\">%1</td>").arg(T(key));
        lines << QStringLiteral("</tr></thead><tbody>");
        int row = 0;
        for (const TEngineSubmissionItem *item : *items) {
            // Engines that were not tried are passed over before the row counter moves, so they
            // leave no gap in the stripes.
            if (!item->WasTried())
                continue;
            // A failure of an engine never submitted before has no date; a submission stopped
            // by Cancel got no answer, so it has no code.
            const double last = item->GetLastSubmitted();
            const bool cancelled = item->GetStatus() == tsAborted;
            // The cancelled state is tested first, then failure; any other status of a tried
            // engine gets the text IDS_109.
            lines << StripeRow(++row % 2 == 0)
                  << QStringLiteral("<td>%1</td>").arg(T(cancelled ? "SubmissionCancelled"
                                                         : item->GetStatus() == tsFailed ? "IDS_107" : "IDS_109"))
                  << QStringLiteral("<td>%1</td>").arg(HTMLEncode(item->Name))
                  << QStringLiteral("<td>%1</td>").arg(HTMLEncode(item->CountryName))
                  << QStringLiteral("<td>%1</td>").arg(last > 1 ? DayNumberText(last) : QString())
                  << QStringLiteral("<td>%1</td>").arg(cancelled ? QString() : QString::number(item->GetStatusCode()))
                  << QStringLiteral("</tr>");
        }
        lines << QStringLiteral("</tbody></table>") << QStringLiteral("</div>");
        return lines.ToUtf8();
    });
}

} // namespace qv
