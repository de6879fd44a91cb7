// The report window: its hidden members, the export dialogs, the tag handler over the views
// found through the lookup, and the four standard templates filled and converted to PDF.

#include "app/qvBaseForm.h"
#include "app/qvInteraction.h"
#include "app/qvReportSources.h"
#include "app/qvViewRegistry.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/rprtr.h"
#include "host/qvShellHost.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "reports/qvReports.h"
#include "web/qvGlobalLists.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

class FakeRankingView : public TQVCustomForm, public IRankingQuery {
public:
    // Hands out the view's own collection, so the pointer is good only as long as the view lives.
    TEngineQueryItems *QueryItems() override { return &items; }
    TEngineQueryItems items;
};

class ReportWindowTest : public ::testing::Test {
protected:
    // The window is created through the form factory and held by a plain pointer, so TearDown has
    // to release it with the matching Free call.
    void SetUp() override
    {
        LoadSharedTexts();
        reports = TQVCustomForm::Create<TfrmReports>();
        project.SetTitle(QStringLiteral("Fixture site"));
        project.SetURL(QStringLiteral("http://site.test/"));
        project.GetEngineSubmissionItems()->Loaded = true;
        SetCurrentProject(&project);
    }
    // The lookup and the save delegate may still refer to locals of a finished test, so they are
    // dropped before the form is freed.
    void TearDown() override
    {
        SetCurrentProject(nullptr);
        SetViewLookup({});
        SetSaveDialogDelegate({});
        TQVCustomForm::Free(reports);
    }
    // Starts with "stale" so that a handler which leaves the text alone can be told from one that
    // empties it.
    QByteArray Tag(const char *tag)
    {
        QByteArray text = "stale";
        reports->OnHTMLReporterTag(nullptr, tag, text);
        return text;
    }
    TfrmReports *reports = nullptr;
    TQVProject project;
};

// Waits up to 60 seconds and returns standard output only. A program that cannot be started gives
// an empty string, so the text checks of the caller fail.
QString RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Catches visible tabs, chart series named other than the engine families, a ranking layout
// that differs from the table's, and a browser started before it is needed.
TEST_F(ReportWindowTest, HiddenMembers)
{
    EXPECT_EQ(frmReports(), reports);
    EXPECT_EQ(reports->windowTitle(), QStringLiteral("Reports"));
    // Asks whether the tab bar would show if the window were shown, so the window itself need not
    // be opened.
    EXPECT_FALSE(reports->PageControl()->tabBar()->isVisibleTo(reports));
    EXPECT_EQ(reports->PageControl()->count(), 4);
    EXPECT_EQ(reports->PageControl()->currentIndex(), 0);
    QStringList names;
    for (QAbstractSeries *series : reports->Chart()->chart()->series())
        names << series->name();
    // The order of the series counts too, since the whole lists are compared.
    EXPECT_EQ(names, EngineFamilyNames);
    // The chart sits more than 1000 pixels left of its parent's origin, out of sight.
    EXPECT_LT(reports->Chart()->x(), -1000);
    QStringList fields;
    for (const TFieldDef &field : reports->cdUserPositions().FieldDefs())
        fields << field.Name;
    EXPECT_EQ(fields, (QStringList{"QDATE", "POS", "URL", "DOMAIN", "KEYWORD", "ENGINE"}));
    // Creating the window must not create the browser as well; at this point no child of that name
    // exists.
    EXPECT_EQ(reports->findChild<QWidget *>(QStringLiteral("WebBrowser")), nullptr);

    // Gives CloseProject a name to clear; an empty start would prove nothing.
    reports->SetCurrentFileName(QStringLiteral("/r/analysis_1.html"));
    reports->CloseProject();
    EXPECT_TRUE(reports->CurrentFileName().isEmpty());
}

// Catches a dialog with the wrong title or extension, the old spreadsheet format offered, and
// a cancelled dialog reported as chosen.
TEST_F(ReportWindowTest, ExportDialogs)
{
    struct Row { TSaveDialog *dialog; const char *title; const char *ext; };
    const Row rows[] = {
        {&reports->SavePDF, "Export to PDF File", "pdf"},
        {&reports->SaveCSV, "Export to CSV File", "csv"},
        {&reports->SaveHTML, "Export to HTML File", "html"},
        {&reports->SaveDOC, "Export to MS Word Document (RTF)", "rtf"},
        {&reports->SaveXLS, "Export to MS Excel Spreadsheet", "xlsx"},
        {&reports->SaveTXT, "Export to plain text file", "txt"},
    };
    QString asked;
    // Takes the place of the real dialog: it notes the title and returns a name without an
    // extension, which leaves adding one to Execute.
    SetSaveDialogDelegate([&](TSaveDialog &d) {
        asked = d.Title;
        d.FileName = QStringLiteral("/out/report");
        return true;
    });
    for (const Row &row : rows) {
        ASSERT_TRUE(row.dialog->Execute()) << row.title;
        EXPECT_EQ(asked, QString::fromLatin1(row.title));
        EXPECT_EQ(row.dialog->FileName, QStringLiteral("/out/report.") + row.ext);
        // The bar after the pattern demands a complete entry: for the spreadsheet "*.xlsx|" is
        // needed, and "*.xls|" would not match.
        EXPECT_TRUE(row.dialog->Filter.contains(QStringLiteral("*.") + row.ext + u'|')) << row.title;
    }
    // QtFilter turns the bar-separated pairs of Filter into Qt's form, with two semicolons between
    // entries.
    EXPECT_EQ(reports->SaveXLS.QtFilter(), QStringLiteral("MS Excel Spreadsheets (*.xlsx);;All Files (*.*)"));
    // The earlier name is overwritten by the delegate, so the extension is added to the new one.
    // The left operand runs first, so FileName is read after Execute.
    reports->SavePDF.FileName = QStringLiteral("/out/named.PDF");
    EXPECT_TRUE(reports->SavePDF.Execute() && reports->SavePDF.FileName == QStringLiteral("/out/report.pdf"));
    SetSaveDialogDelegate([](TSaveDialog &) { return false; });
    EXPECT_FALSE(reports->SaveTXT.Execute());
}

// Catches tags compared with case, unknown tags that keep text, and a ranking report that
// ignores the registered ranking view.
TEST_F(ReportWindowTest, TagHandler)
{
    // The window's Hint supplies the report title, and its angle brackets must come out escaped
    // for HTML.
    reports->Hint = QStringLiteral("Errors <Report>");
    EXPECT_EQ(Tag("title"), QByteArray("Errors &lt;Report&gt;"));
    EXPECT_EQ(Tag("Title"), Tag("TITLE"));
    // Equality with an empty array means the handler replaced "stale" rather than returning early.
    EXPECT_EQ(Tag("NOSUCHTAG"), QByteArray());
    // The heading is the report's own and does not follow the Hint, which has brackets around the
    // word here.
    EXPECT_TRUE(Tag("errorscontent").startsWith("<h1>Errors Report</h1>"));

    FakeRankingView view;
    TEngineQueryItem *query = view.items.Add();
    query->SetStatus(tsCompleted);
    query->SetKeyword(QStringLiteral("from the view"));
    // Without a lookup the view cannot be reached, so this shows that the keyword below arrives
    // through the registered view and from nowhere else.
    EXPECT_FALSE(Tag("RANKINGCONTENT").contains("from the view"));
    // Holds a local view by reference; TearDown clears the lookup before it could be used again.
    SetViewLookup([&](const QString &id) { return id == QLatin1String(kViewRanking) ? &view : nullptr; });
    EXPECT_TRUE(Tag("RankingContent").contains("from the view"));
}

// Catches a template that does not fill, support files missing beside the report, and a
// report the PDF conversion cannot read.
TEST_F(ReportWindowTest, TemplatesFillAndConvertToPdf)
{
    TDM dm{{}};
    // The global has to point at this local module while reports are filled, and is reset at the
    // end for the same reason.
    DM = &dm;
    QStringList opened;
    // A question or message during the run counts as a failure and is answered No. The second
    // handler only records the files that would be opened.
    SetInteraction({[](TAskKind, const QString &, const QString &text) {
                        ADD_FAILURE() << text.toStdString();
                        return false;
                    },
                    [&](const QString &file) { opened << file; }});
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Reports"));
    // Runs before the first report is generated, since the reports are written straight into this
    // folder and no other step of the test creates it.
    dm.PrepareReportFiles(folder);

    struct Row { const char *templateName; const char *title; const char *heading; };
    const Row rows[] = {
        {"ANALYSIS_REPORT", "Analysis Report", "Table of Contents"},
        {"ERRORS_REPORT", "Errors Report", "Problem description"},
        {"RANKING_REPORT", "Ranking Report", "Found URLs"},
        {"SUBMISSION_REPORT", "Submission Report", "Search service"},
    };
    for (const Row &row : rows) {
        // ANALYSIS_REPORT becomes analysis_report.html; the PDF takes the same base name, so the
        // four reports do not overwrite each other.
        const QString html = folder + u'/' + QString::fromLatin1(row.templateName).toLower() + QStringLiteral(".html");
        TReporter reporter;
        reporter.SetResName(QString::fromLatin1(row.templateName));
        reporter.SetOutFileName(html);
        // Sends the tags to the same handler that Tag() calls, so the templates go through the
        // code tested above.
        reporter.OnTag = [this](QObject *sender, const QByteArray &tag, QByteArray &text) {
            reports->OnHTMLReporterTag(sender, tag, text);
        };
        // Must be set before Generate, because the title tag reads the Hint while the template is
        // being filled.
        reports->Hint = QStringLiteral("%1 of Fixture").arg(QString::fromLatin1(row.title));
        reporter.Generate();
        QFile filled(html);
        ASSERT_TRUE(filled.open(QIODevice::ReadOnly)) << row.templateName;
        const QByteArray bytes = filled.readAll();
        // "<#" opens a placeholder, so one left in the output is a tag that was never replaced.
        EXPECT_FALSE(bytes.contains("<#")) << row.templateName;
        // The sheet is named without a folder, so it is found only if it lies next to the report.
        EXPECT_TRUE(bytes.contains("href=\"template_blue.css\"")) << row.templateName;

        const QString pdf = folder + u'/' + QString::fromLatin1(row.templateName).toLower() + QStringLiteral(".pdf");
        dm.HTML2PDF(html, pdf, false, -1);
        // The conversion hands its result to the open handler. If nothing was opened, value() gets
        // index -1 and returns an empty string, so the assertion fails without reading outside the
        // list.
        ASSERT_EQ(opened.value(opened.size() - 1), pdf) << row.templateName;
        // The dash sends the text to standard output. Line breaks and runs of blanks are folded
        // into single blanks, so a heading wrapped in the PDF still matches.
        const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
        EXPECT_TRUE(text.contains(QString::fromLatin1(row.title))) << row.templateName << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(row.heading))) << row.templateName;
        EXPECT_TRUE(text.contains(QStringLiteral("This report was generated with Quorvane 11."))) << row.templateName;
    }
    // The open handler refers to a local list, so it is removed before that list goes away.
    SetInteraction({});
    DM = nullptr;
}

// Catches style sheets that style none of the report's classes (or lose the summary page's),
// and a blue sheet whose rules the PDF font edits can no longer find.
TEST(ReportStyleSheets, StyleTheReportClasses)
{
    // The blank after ".summary" matters: without it, ".summarydetails" or ".summarytable" alone
    // would satisfy the search. The match is case-sensitive.
    const QStringList selectors = {".container", "#id_logo", "#id_desc", "#id_content", "#id_footer", ".footertext", ".summary ",
                                   ".spalteName", ".datatbl", ".title-cell", ".top10table", ".topzahlen", ".hervorhebung",
                                   ".odd", ".summarydetails", ".summarytable"};
    for (const char *sheet : {"TEMPLATE_BLUE.CSS", "TEMPLATE_RED.CSS", "TEMPLATE_SILVER.CSS"}) {
        QFile file(QStringLiteral(":/html/") + QString::fromLatin1(sheet));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << sheet;
        const QString css = QString::fromUtf8(file.readAll());
        for (const QString &selector : selectors)
            EXPECT_TRUE(css.contains(selector)) << sheet << " " << selector.toStdString();
    }
    QFile blue(QStringLiteral(":/html/TEMPLATE_BLUE.CSS"));
    ASSERT_TRUE(blue.open(QIODevice::ReadOnly));
    const QString css = QString::fromUtf8(blue.readAll());
    for (const char *rule : {"H1 {", "H2 {", "H3 {", "H4 {", "TABLE TR {", "A:link {", ".topzahlen {"}) {
        // Cuts out the text between the rule's opening brace and the next closing one. A rule that
        // is absent, or spelt with other blanks or case, gives an empty body and fails the checks
        // below.
        const QString body = css.section(QString::fromLatin1(rule), 1).section(u'}', 0, 0);
        EXPECT_TRUE(body.contains(QStringLiteral("FONT-SIZE:"))) << rule;
        // Counts the commas up to the semicolon: "A, B, C;" has two, hence three fonts.
        EXPECT_EQ(body.section(QStringLiteral("FONT-FAMILY:"), 1).section(u';', 0, 0).count(u','), 2) << rule << ": three fonts";
    }
    // The size must be the last entry of the row rule, in whole points, with one blank and no
    // semicolon before the brace.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("TABLE TR \\{[^}]*FONT-SIZE: \\d+pt \\}")).match(css).hasMatch());
    // Order matters in a style sheet, where a later rule of equal weight wins. A missing odd-row
    // rule gives -1 and fails here too.
    EXPECT_LT(css.indexOf(QStringLiteral("TABLE TR {")), css.indexOf(QStringLiteral("TABLE TR.odd {")));
    EXPECT_LT(css.indexOf(QStringLiteral("TABLE TR.odd {")), css.indexOf(QStringLiteral("TABLE TR.odd TD {")));
}
