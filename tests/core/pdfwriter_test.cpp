// HTML reports to PDF: A4 pages, page footers, fitting wide reports, forced scale.
// The PDF files are read back with poppler's pdfinfo and pdftotext.

#include "data/Html2Pdf.h"
#include "data/qvPDFWriter.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;

namespace {

QString RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PdfInfo(const QString &file, const QString &key)
{
    const auto m = QRegularExpression("^" + key + ":\\s*(.*)$", QRegularExpression::MultilineOption)
                       .match(RunTool("pdfinfo", {file}));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QString Paragraphs(int count)
{
    QString html = "<html><body><h1>Report</h1>";
    for (int i = 1; i <= count; ++i)
        html += QString("<p>Paragraph %1 of the report body.</p>").arg(i);
    return html + "</body></html>";
}

// Pages the conversion makes of html (same geometry as Convert2PDF).
int PagesOf(const QString &html)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont("Times New Roman", 12));
    doc.setHtml(html);
    THtml2Pdf pdf;
    pdf.Viewer = &doc;
    pdf.MarginLeft = 1.5, pdf.MarginTop = 0.5, pdf.MarginRight = 0.5, pdf.MarginBottom = 0.75;
    pdf.ScaleToFit = true;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(pdf.Execute(&out));
    return pdf.PageCount();
}

void WriteHtml(const QString &path, const QString &html)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(html.toUtf8());
}

} // namespace

// Catches a wrong page size, missing or miscounted footers.
TEST(PdfWriter, ThreePageReportIsA4WithPageFooters)
{
    int count = 10;
    while (PagesOf(Paragraphs(count)) < 3 && count < 2000)
        count += 10;
    ASSERT_EQ(PagesOf(Paragraphs(count)), 3);

    QTemporaryDir dir;
    WriteHtml(dir.filePath("r.html"), Paragraphs(count));
    const QString pdf = dir.filePath("r.pdf");
    ASSERT_TRUE(TfrmPDFWriter::Convert2PDF(dir.filePath("r.html"), pdf, false, -1));
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "3");
    EXPECT_EQ(PdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");
    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
    for (const char *footer : {"1/3", "2/3", "3/3"})
        EXPECT_TRUE(text.contains(footer)) << footer;
    EXPECT_TRUE(text.contains(QString("Paragraph %1 of").arg(count)));

    ASSERT_TRUE(TfrmPDFWriter::Convert2PDF(dir.filePath("r.html"), pdf, true, -1));
    EXPECT_TRUE(PdfInfo(pdf, "Page size").startsWith("842 x 595 pts")) << PdfInfo(pdf, "Page size").toStdString();
}

// Catches a wide report cut at the page edge instead of shrunk, and a forced scale ignored.
TEST(PdfWriter, WideReportScalesToFit)
{
    const QString wide = "<table width=\"2000\" border=\"1\"><tr><td>Left</td><td width=\"1500\">middle</td>"
                         "<td>RightmostCell</td></tr></table>";
    QTextDocument doc;
    doc.setHtml(wide);
    THtml2Pdf pdf;
    pdf.Viewer = &doc;
    pdf.MarginLeft = 1.5, pdf.MarginRight = 0.5;
    pdf.ScaleToFit = true;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(pdf.Execute(&out));
    EXPECT_LT(pdf.UsedScale(), 0.5);
    EXPECT_GT(pdf.UsedScale(), 0.3);

    QTextDocument narrow;
    narrow.setHtml("<p>short</p>");
    pdf.Viewer = &narrow;
    ASSERT_TRUE(pdf.Execute(&out));
    EXPECT_DOUBLE_EQ(pdf.UsedScale(), 1.0);
    pdf.ForceLScale = 0.58;
    ASSERT_TRUE(pdf.Execute(&out));
    EXPECT_DOUBLE_EQ(pdf.UsedScale(), 0.58);

    QTemporaryDir dir;
    WriteHtml(dir.filePath("w.html"), wide);
    ASSERT_TRUE(TfrmPDFWriter::Convert2PDF(dir.filePath("w.html"), dir.filePath("w.pdf"), false, -1));
    EXPECT_TRUE(RunTool("pdftotext", {dir.filePath("w.pdf"), "-"}).contains("RightmostCell"));
}

TEST(PdfWriter, UnreadableInputRaisesAndUnwritableOutputFails)
{
    QTemporaryDir dir;
    EXPECT_THROW(TfrmPDFWriter::Convert2PDF(dir.filePath("none.html"), dir.filePath("x.pdf"), false, -1),
                 std::runtime_error);
    WriteHtml(dir.filePath("r.html"), "<p>x</p>");
    EXPECT_FALSE(TfrmPDFWriter::Convert2PDF(dir.filePath("r.html"), dir.filePath("no/such/folder/x.pdf"), false, -1));
}

// Catches pages left half blank and a line cut by a page break drawn again atop the next page
// (a long report table whose cells hold lists of addresses).
TEST(PdfWriter, LongListsFillEveryPageAndPrintEachLineOnce)
{
    QString html = "<html><body><table width=\"100%\"><thead><tr><th>URL</th><th>Linked from</th></tr></thead>";
    int item = 0;
    for (int row = 0; row < 12; ++row) {
        html += QString("<tr><td>page%1.html</td><td><ul>").arg(row);
        for (int i = 0; i < 40; ++i)
            html += QString("<li>item%1x</li>").arg(++item);
        html += "</ul></td></tr>";
    }
    html += "</table></body></html>";
    QTemporaryDir dir;
    WriteHtml(dir.filePath("l.html"), html);
    const QString pdf = dir.filePath("l.pdf");
    ASSERT_TRUE(TfrmPDFWriter::Convert2PDF(dir.filePath("l.html"), pdf, true, -1));

    const QString text = RunTool("pdftotext", {pdf, "-"});
    for (int i = 1; i <= item; ++i)
        ASSERT_EQ(text.count(QString("item%1x").arg(i)), 1) << i;

    // Every page but the last is used down to its foot: its lowest word sits in the bottom fifth.
    const QString boxes = RunTool("pdftotext", {"-bbox", pdf, "-"});
    const QStringList pages = boxes.split("<page ", Qt::SkipEmptyParts).mid(1);
    ASSERT_GE(pages.size(), 3);
    const QRegularExpression yMax("yMax=\"([0-9.]+)\">item");
    for (int p = 0; p + 1 < pages.size(); ++p) {
        double lowest = 0;
        for (auto it = yMax.globalMatch(pages[p]); it.hasNext();)
            lowest = std::max(lowest, it.next().captured(1).toDouble());
        EXPECT_GT(lowest, 595 * 0.8) << "page " << p + 1;
    }
}
