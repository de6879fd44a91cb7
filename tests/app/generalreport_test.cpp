// The general report builder without its window: report numbers and file listing, the
// selection's rules, the commands' state, the merged report's text and the PDF style sheet.

#include "QStringPrinter.h"
#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesProject.h"
#include "qvGeneralReportContent.h"
#include "qvGeneralReportModel.h"
#include "TestFiles.h"
#include "web/qvUtilsText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

bool Touch(const QDir &dir, const QString &name, const QByteArray &bytes = "<html></html>")
{
    return qv::test::WriteBytes(dir.filePath(name), bytes);
}

QList<TReportEntry> Entries(std::initializer_list<int> numbers)
{
    QList<TReportEntry> entries;
    for (int number : numbers)
        entries.append({1, number});
    return entries;
}

QString BlueSheet()
{
    QFile file(QStringLiteral(":/html/TEMPLATE_BLUE.CSS"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text of the rule that starts with `rule` ("H1 {"), through its "}".
QString Rule(const QString &css, const QString &rule)
{
    const qsizetype at = css.indexOf(rule);
    return at < 0 ? QString() : css.mid(at, css.indexOf(u'}', at) - at + 1);
}

} // namespace

// Catches a number rounded instead of cut to the minute, an epoch off by a day, names of
// other programs listed as reports, and type names or prefixes out of their order.
TEST(GeneralReportModel, ReportNumbersNamesAndListing)
{
    const QDateTime newYear(QDate(2024, 1, 1), QTime(0, 0));
    EXPECT_EQ(ReportNumberOf(newYear), 65220480);
    EXPECT_EQ(ReportNumberOf(newYear.addSecs(59)), 65220480);
    EXPECT_EQ(ReportDate(65220480), newYear);

    struct Row { int type; const char *prefix; const char *name; };
    const Row rows[] = {{1, "analysis_", "Website Analysis"}, {3, "submission_", "Submission"},
                        {4, "seo_", "SEO Analysis"},          {12, "duplicates_", "Duplicate Content"},
                        {0, "unknown_", "Unknown"},           {13, "unknown_", "Unknown"}};
    for (const Row &row : rows) {
        EXPECT_EQ(GetReportFilePrefix(row.type), QString::fromLatin1(row.prefix)) << row.type;
        EXPECT_EQ(GetReportTypeName(row.type), QString::fromLatin1(row.name)) << row.type;
    }

    QTemporaryDir temp;
    const QDir dir(temp.path());
    for (const char *name : {"analysis_65220480.html", "analysis_65220100.html", "analysis_x.html", "analysis_0.html",
                             "analysis_-5.html", "analysis_7.htm", "seo_12.html", "general_65220480.html"})
        ASSERT_TRUE(Touch(dir, QString::fromLatin1(name)));
    EXPECT_EQ(LoadTypeHistory(temp.path(), QStringLiteral("analysis_")), (QList<int>{65220100, 65220480}));
    EXPECT_EQ(LoadTypeHistory(temp.path(), QStringLiteral("ranking_")), QList<int>{});
    EXPECT_EQ(ReportFileName(temp.path(), 4, 12), dir.filePath(QStringLiteral("seo_12.html")));
}

// Catches the same report selected twice, the placeholder added, moves that land one place off
// (the "before" entry counted before the removal), and a selection that jumps to another entry.
TEST(GeneralReportModel, SelectionAddsOnceAndMovesByItsRules)
{
    TReportSelection s;
    EXPECT_FALSE(s.Add({1, -1}));
    EXPECT_FALSE(s.Add({1, 0}));
    ASSERT_TRUE(s.Add({1, 10}));
    EXPECT_FALSE(s.Add({1, 10}));
    EXPECT_TRUE(s.Add({2, 10})) << "same number, other type";
    EXPECT_TRUE(s.Add({1, 30}));
    s.Select(1);
    ASSERT_TRUE(s.Add({1, 40}, 0)); // inserted above the selected entry
    EXPECT_EQ(s.Entries(), (QList<TReportEntry>{{1, 40}, {1, 10}, {2, 10}, {1, 30}}));
    EXPECT_EQ(s.Entries()[s.Selected()], (TReportEntry{2, 10}));

    struct Row { int index; int before; QList<int> order; int selected; };
    // Entries are named by their numbers 1..4; order after the move.
    const Row rows[] = {
        {0, 2, {2, 1, 3, 4}, 1},  // dropped on the entry two below: just before it
        {3, 0, {4, 1, 2, 3}, 0},
        {1, -1, {1, 3, 4, 2}, 3}, // empty space: the end
        {2, 2, {1, 2, 3, 4}, -1}, // on itself: nothing
    };
    for (const Row &row : rows) {
        TReportSelection m;
        for (int n : {1, 2, 3, 4})
            m.Add({1, n});
        m.Move(row.index, row.before);
        QList<int> order;
        for (const TReportEntry &e : m.Entries())
            order << e.Number;
        EXPECT_EQ(order, row.order) << row.index << " before " << row.before;
        EXPECT_EQ(m.Selected(), row.selected) << row.index << " before " << row.before;
    }

    TReportSelection m;
    for (int n : {1, 2, 3})
        m.Add({1, n});
    m.Select(1); // the last but one
    m.MoveDown();
    EXPECT_EQ(m.Entries(), Entries({1, 3, 2}));
    EXPECT_EQ(m.Selected(), 2);
    EXPECT_FALSE(m.CanMoveDown());
    m.MoveDown(); // the last: nothing
    EXPECT_EQ(m.Entries(), Entries({1, 3, 2}));
    m.MoveUp();
    EXPECT_EQ(m.Entries(), Entries({1, 2, 3}));
    m.Select(0);
    EXPECT_FALSE(m.CanMoveUp());
    m.Remove(0);
    EXPECT_EQ(m.Selected(), -1);
}

// Catches list commands left enabled on the tree side (where the list drops its selection), the
// arrow pointing the wrong way, and printing offered for the help text.
TEST(GeneralReportModel, CommandStateFollowsTheActiveSide)
{
    TBuilderState state;
    state.Entries = 3;
    state.SelectedEntry = 1;
    state.NodeSelected = true;
    state.NodeHasParent = true;
    state.BrowserLocation = QStringLiteral("about:blank");
    TBuilderActions tree = BuilderActions(state);
    EXPECT_TRUE(tree.Generate && tree.AddNode && tree.Display && tree.Delete);
    EXPECT_FALSE(tree.RemoveItem || tree.MoveUp || tree.MoveDown || tree.ListKeepsSelection);
    EXPECT_EQ(tree.ArrowText, QStringLiteral(">"));
    EXPECT_TRUE(tree.ArrowEnabled && !tree.ArrowRemoves);
    EXPECT_FALSE(tree.Print || tree.ExportPDF);

    state.ListSide = true;
    state.BrowserLocation = QStringLiteral("file:///r/general_1.html");
    const TBuilderActions list = BuilderActions(state);
    EXPECT_TRUE(list.RemoveItem && list.MoveUp && list.MoveDown && list.ListKeepsSelection && list.ArrowRemoves);
    EXPECT_EQ(list.ArrowText, QStringLiteral("<"));
    EXPECT_TRUE(list.Print && list.PrintPreview && list.ExportHTML && list.ExportPDF);

    state.SelectedEntry = -1;
    state.Entries = 0;
    state.NodeHasParent = false; // a type's root
    const TBuilderActions none = BuilderActions(state);
    EXPECT_FALSE(none.Generate || none.AddNode || none.Display || none.ArrowEnabled);
}

// Catches the project's texts written whole into the general report's summary.
TEST(GeneralReportContent, SummaryCutsTheProjectsLongTexts)
{
    LoadSharedTexts();
    QTemporaryDir temp;
    TQVProject project;
    project.SetTitle(QString(2 * kShownTextChars, u't'));
    project.SetDescriptionShort(QString(2 * kShownTextChars, u'd'));
    project.SetURL(QStringLiteral("http://site.test/") + QString(2 * kShownTextChars, u'u'));
    const QString html = QString::fromUtf8(BuildReportContent(&project, temp.path(), {}));
    for (const QString &text : {project.GetTitle(), project.GetDescriptionShort(), project.GetURL()})
        EXPECT_TRUE(html.contains(CutForDisplay(text) + QLatin1Char('<'))) << text.left(20).toStdString();
    EXPECT_FALSE(html.contains(QString(kShownTextChars, u't')));
}

// Catches the summary written per entry, entries out of list order, a report without the
// division that still adds its heading, a missing file that ends the report, and raw
// project values (the address and the engines included) in the summary.
TEST(GeneralReportContent, SummaryOnceThenEachEntryInListOrder)
{
    LoadSharedTexts();
    QTemporaryDir temp;
    const QDir dir(temp.path());
    ASSERT_TRUE(Touch(dir, QStringLiteral("seo_65220480.html"),
                      "<html><body><h1>SEO</h1><DIV ID=\"Report_Content\"><p>Gr\xc3\xb6\xc3\x9f" "e ok</p></DIV>"
                      "<div id=report_content>second</div></body></html>"));
    ASSERT_TRUE(Touch(dir, QStringLiteral("ranking_65220490.html"), "<html><body><div id=other>no</div></body></html>"));
    TQVProject project;
    project.SetURL(QStringLiteral("http://site.test/?a=1&b=\"2\""));
    project.SetTitle(QStringLiteral("Shop <One>"));
    project.SetPrimaryEngines(QStringLiteral("Engine <b>"));

    const QList<TReportEntry> entries = {{4, 65220480}, {2, 65220490}, {3, 65220500}};
    const QString html = QString::fromUtf8(BuildReportContent(&project, temp.path(), entries));
    EXPECT_EQ(html.count(QStringLiteral("<TABLE class=summary>")), 1);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<h1>Report</h1>\r\n<h4>Project Details</h4>\r\n"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"http://site.test/?a=1&amp;b=&quot;2&quot;\" target=\"_blank\">"
                                             "http://site.test/?a=1&amp;b=&quot;2&quot;</a>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<TD>Shop &lt;One&gt;</TD>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<TD>Engine &lt;b&gt;</TD>")));

    const QString heading = QStringLiteral("<h2>SEO Analysis - %1</h2>").arg(ReportDateText(65220480));
    const qsizetype first = html.indexOf(heading);
    const qsizetype division = html.indexOf(QStringLiteral("<p>Größe ok</p></DIV>"));
    const qsizetype missing = html.indexOf(QStringLiteral("<p>Cannot open file &quot;") + dir.filePath("submission_65220500.html"));
    ASSERT_GE(first, 0) << html.toStdString();
    EXPECT_TRUE(html.mid(first + heading.size()).startsWith(QStringLiteral("\r\n<DIV"), Qt::CaseInsensitive)) << html.toStdString();
    EXPECT_GT(division, first) << html.toStdString();
    EXPECT_GT(missing, division) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("second")));
    EXPECT_FALSE(html.contains(QStringLiteral("Ranking Analysis"))) << "no division: not even the heading";
    EXPECT_TRUE(html.endsWith(QStringLiteral("</p>")));
}

// Catches the template's tags compared with case and unknown tags that keep their text.
TEST(GeneralReportContent, TemplateTags)
{
    const auto content = [] { return QByteArray("merged"); };
    EXPECT_EQ(GeneralReportTag("analyzecontent", content), QByteArray("merged"));
    EXPECT_EQ(GeneralReportTag("Title", content), QByteArray("Report"));
    EXPECT_EQ(GeneralReportTag("TEMPLATECSS", content), QByteArray("template_blue.css"));
    EXPECT_EQ(GeneralReportTag("ERRORSCONTENT", content), QByteArray());
}

// Catches edits that run on into the next rule ("TABLE TR" ends without ";", "TABLE TR.odd"
// has no size), a font list kept beside the new family, and quotes left undoubled.
TEST(GeneralReportCSS, FontEditsStayInsideTheirRule)
{
    const QString css = BlueSheet();
    ASSERT_FALSE(css.isEmpty());
    struct Row {
        QString result;
        const char *rule;
        const char *expected;
    };
    const Row rows[] = {
        {SetCSSFontSize(css, "H1", 14), "H1 {",
         "H1 { FONT-FAMILY: \"DejaVu Sans\", Arial, Helvetica; FONT-SIZE: 14pt; COLOR: #224a87; MARGIN: 8px 0; }"},
        {SetCSSFontSize(css, "H4", 7), "H4 {",
         "H4 { FONT-FAMILY: \"DejaVu Sans\", Arial, Helvetica; FONT-SIZE: 7pt; COLOR: #1c1c1c; MARGIN: 8px 0 4px 0; }"},
        {SetCSSFontSize(css, "TABLE TR", 10), "TABLE TR {",
         "TABLE TR { FONT-FAMILY: \"DejaVu Sans\", Arial, Helvetica; FONT-SIZE: 10pt}"},
        {SetCSSFontSize(css, "TABLE TR", 10), "TABLE TR.odd {", "TABLE TR.odd { BACKGROUND-COLOR: #f2f6fc; }"},
        {SetCSSFontFamily(css, "TABLE TR", "DejaVu Serif"), "TABLE TR {",
         "TABLE TR { FONT-FAMILY: \"DejaVu Serif\"; FONT-SIZE: 9pt }"},
        {SetCSSFontFamily(css, "topzahlen", "My \"Font\""), ".topzahlen {",
         ".topzahlen { FONT-FAMILY: \"My \"\"Font\"\"\"; FONT-SIZE: 18pt; FONT-WEIGHT: bold; COLOR: #224a87; "
         "TEXT-ALIGN: center; WIDTH: 40px; }"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(Rule(row.result, row.rule), QString::fromLatin1(row.expected)) << row.rule;
    // A rule without the declaration, and a selector that is not there, change nothing.
    EXPECT_EQ(SetCSSFontSize(css, "TABLE TR.odd", 20), css);
    EXPECT_EQ(SetCSSFontFamily(css, "TABLE TR.odd TD", "X"), css);
    EXPECT_EQ(SetCSSFontSize(css, "BLOCKQUOTE", 20), css);
}

// Catches edits of the PDF settings applied in the wrong rules or not at all.
TEST(GeneralReportCSS, PdfStyleSheetTakesThePdfSettings)
{
    const QString css = BlueSheet();
    g_PDFH1FontSize = 16;
    g_PDFH2FontSize = 15;
    g_PDFH3FontSize = 13;
    g_PDFH4FontSize = 11;
    g_PDFCommonFontName = QStringLiteral("DejaVu Serif");
    g_PDFCommonFontSize = 8;
    const QString pdf = PDFStyleSheet(css);
    ResetProgramSettings();
    for (const auto &[rule, size] : {std::pair{"H1 {", 16}, {"H2 {", 15}, {"H3 {", 13}, {"H4 {", 11}})
        EXPECT_TRUE(Rule(pdf, rule).contains(QStringLiteral("FONT-SIZE: %1pt;").arg(size))) << rule;
    for (const char *rule : {"TABLE TR {", "A:link {", ".topzahlen {"}) {
        EXPECT_TRUE(Rule(pdf, rule).contains(QStringLiteral("FONT-FAMILY: \"DejaVu Serif\";"))) << rule;
        EXPECT_TRUE(Rule(pdf, rule).contains(QStringLiteral("FONT-SIZE: 8pt"))) << rule;
    }
    for (const char *kept : {"BODY {", "TABLE TR.odd {", "TABLE TR.odd TD {", "A:visited {"})
        EXPECT_EQ(Rule(pdf, kept), Rule(css, kept)) << kept;
    EXPECT_TRUE(Rule(pdf, "H1 {").contains(QStringLiteral("\"DejaVu Sans\", Arial"))) << "headings keep their family";
}
