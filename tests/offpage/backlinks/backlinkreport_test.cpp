// The back-link report: its body from the summary rows and the grid rows, and the dated file
// with its same-minute rule.

#include "OneMinute.h"
#include "QStringPrinter.h"

#include "backlinks/qvBackLinkReport.h"

#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "reports/qvReportViewTools.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace qvBackLinks;

namespace {

class BackLinkReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        qv::LoadSharedTexts();
    }
    static QString Read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir;
};

TBackLinksReportData Sample()
{
    TBackLinksReportData data;
    data.ProjectURL = QStringLiteral("http://target.test/?a=\"x\"&b=<i>");
    data.Created = QStringLiteral("12/14/26 1:00 PM");
    data.Statistics = {{"Total URLs available:", "3"}, {"Analized URLs:", "1"}};
    for (int c = 0; c < 12; ++c) // more captions than the report shows
        data.Captions << QStringLiteral("col%1").arg(c);
    for (int r = 1; r <= 3; ++r)
        data.Rows << QStringList{QStringLiteral("http://page%1.test/").arg(r), "OK", "http://target.test/",
                                 "<b>bold</b> & more", "1", "2", "", "192.0.2.1", "3", "beyond"};
    return data;
}

} // namespace

// Catches markup of the pages or the project's address reaching the report raw, rows striped
// on the wrong side, and columns beyond the ninth.
TEST_F(BackLinkReport, BodyEncodesEveryTextAndStripesEvenRows)
{
    const QString body = BuildBacklinksTable(Sample());
    EXPECT_TRUE(body.startsWith("<h1>Backlinks Report</h1>\n<h2>Summary</h2>\n<table class=\"summary\">")) << body.toStdString();
    EXPECT_TRUE(body.contains("<a href=\"http://target.test/?a=&quot;x&quot;&amp;b=&lt;i&gt;\" target=\"_blank\">"
                              "http://target.test/?a=&quot;x&quot;&amp;b=&lt;i&gt;</a>"))
        << body.toStdString();
    EXPECT_TRUE(body.contains("<tr><td class=\"spalteName\">Report created:</td><td>12/14/26 1:00 PM</td></tr>"));
    EXPECT_TRUE(body.contains("<tr><td class=\"spalteName\">Analized URLs:</td><td>1</td></tr>"));
    EXPECT_TRUE(body.contains("<h2>Backlinks analyzed</h2>\n<div id=\"report_content\">\n"
                              "<table class=\"datatbl\" id=\"STATUS_TABLE\">"));
    EXPECT_FALSE(body.contains("<b>"));
    EXPECT_TRUE(body.contains("<td>&lt;b&gt;bold&lt;/b&gt; &amp; more</td>"));
    EXPECT_EQ(body.count("class=\"title-cell\""), 9);
    EXPECT_TRUE(body.contains("<td class=\"title-cell\">col8</td></tr>"));
    EXPECT_FALSE(body.contains("beyond"));
    EXPECT_TRUE(body.contains("<tr><td>http://page1.test/</td>"));
    EXPECT_TRUE(body.contains("<tr class=\"odd\"><td>http://page2.test/</td>"));
    EXPECT_TRUE(body.contains("<tr><td>http://page3.test/</td>"));
    EXPECT_TRUE(body.endsWith("</table>\n</div>"));
}

// Catches a second report of one minute adding a history entry, an empty grid overwriting the
// minute's report, and a failing body that leaves no report.
TEST_F(BackLinkReport, OneReportPerMinute)
{
    const QString folder = dir.path();
    QString first, second;
    int bodies = 0;
    // Written twice in one minute (again from an empty folder should the minute turn in between).
    ASSERT_TRUE(qv::test::InOneMinute([&] {
        for (const qv::THistoryEntry &entry : qv::ReportHistory(folder, "backlinks_"))
            QFile::remove(qv::PrefixedReportFile(folder, "backlinks_", entry.Minutes));
        first = WriteBacklinksReport(folder, false, false, [&] { ++bodies; return QStringLiteral("<p>one</p>"); });
        second = WriteBacklinksReport(folder, false, false, [&] { ++bodies; return QStringLiteral("<p>two</p>"); });
    })) << "every try saw the minute turn";
    EXPECT_EQ(first, second);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("backlinks_"));
    EXPECT_EQ(qv::ReportHistory(folder, "backlinks_").size(), 1);
    const QString page = Read(second);
    EXPECT_TRUE(page.contains("<title>Backlinks Report</title>")) << page.toStdString();
    EXPECT_TRUE(page.contains("<div id=\"id_content\">\n<p>two</p>")) << page.toStdString();

    const int before = bodies;
    WriteBacklinksReport(folder, false, true, [&] { ++bodies; return QStringLiteral("<p>empty</p>"); });
    EXPECT_EQ(bodies, before) << "an empty grid keeps the minute's report";
    EXPECT_TRUE(Read(second).contains("<p>two</p>"));

    const QString failed = WriteBacklinksReport(folder, false, false, []() -> QString {
        throw std::runtime_error("No <grid>");
    });
    EXPECT_TRUE(Read(failed).contains("No &lt;grid&gt;"));
}
