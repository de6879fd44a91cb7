// Report support of the data module: support files, default decoration, PDF conversion
// failures, the local-address check and the decorated exports.

#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "data/qvDataModule.h"
#include "app/qvInteraction.h"
#include "data/qvSharedTexts.h"
#include "data/qvUtilsExport.h"
#include "app/qvUtilsFolders.h"
#include "web/qvUtilsText.h"
#include "QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

struct Recorded { TAskKind kind; QString text; };

class ReportSupportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadSharedTexts();
        DM = &dm;
        SetInteraction({[this](TAskKind kind, const QString &, const QString &text) {
                            messages.append({kind, text});
                            return false;
                        },
                        [this](const QString &file) { opened << file; }});
    }
    void TearDown() override
    {
        SetInteraction({});
        DM = nullptr;
    }
    TDM dm{{}};
    QList<Recorded> messages;
    QStringList opened;
    QTemporaryDir dir;
};

} // namespace

// Catches a missing support file, upper-case names the style sheets cannot find, and a
// default header without the program's description.
TEST_F(ReportSupportTest, SupportFilesAndDefaultDecoration)
{
    const QString folder = dir.filePath("Reports/2024");
    dm.PrepareReportFiles(folder);
    for (const char *file : {"def_logo.jpg", "template_blue.css", "template_red.css", "template_silver.css", "ok.png",
                             "warning.png", "error.png", "bg.png", "bg2.png", "bgr.png", "bgs.png"})
        EXPECT_TRUE(QFile::exists(folder + "/" + file)) << file;
    // The status pictures the reports link to are found under the very names they use.
    for (int value : {10, 60, 90})
        EXPECT_TRUE(QFile::exists(folder + "/" + StatusIconName(osUnknown, value))) << value;
    // A support file already in place is kept only while it is whole.
    {
        QFile damaged(folder + "/ok.png");
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a picture");
    }
    dm.PrepareReportFiles(folder);
    QFile resource(QStringLiteral(":/html/OK.PNG")), written(folder + "/ok.png");
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly) && written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), resource.readAll());
    EXPECT_EQ(dm.GetCSSString(), "template_blue.css");
    EXPECT_EQ(dm.GetLogoString(), "<img src=\"def_logo.jpg\" />");
    EXPECT_TRUE(dm.GetHeaderString().startsWith("This report was generated with Quorvane 11.<br />\n"));
    EXPECT_TRUE(dm.GetFooterString().contains(QString::number(QDate::currentDate().year())));
    // The logo's name runs not into its right edge (it was cut there), and fits the logo box.
    const QImage logo(folder + "/def_logo.jpg");
    ASSERT_FALSE(logo.isNull());
    EXPECT_LE(logo.width(), 200) << "the style sheets' logo cell";
    for (int y = 0; y < logo.height(); ++y)
        for (int x = logo.width() - 6; x < logo.width(); ++x)
            ASSERT_GT(qGray(logo.pixel(x, y)), 230) << "ink at " << x << "," << y;

    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(dm.PrepareReportFiles(dir.filePath("file/sub")), std::runtime_error);
}

// Catches a conversion over a PDF that cannot be replaced, and a failure raised to the caller.
TEST_F(ReportSupportTest, HTML2PDFShowsFailuresAndOpensTheResult)
{
    QFile html(dir.filePath("r.html"));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<html><body><p>Report</p></body></html>");
    html.close();
    dm.HTML2PDF(html.fileName(), dir.filePath("r.pdf"), false, -1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(opened, QStringList{dir.filePath("r.pdf")});

    QDir(dir.path()).mkdir("busy.pdf"); // a target that cannot be deleted
    dm.HTML2PDF(html.fileName(), dir.filePath("busy.pdf"), false, -1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, TAskKind::Warning);
    dm.HTML2PDF(dir.filePath("missing.html"), dir.filePath("x.pdf"), false, -1);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(ReportSupportTest, LocalAddressEndsTheCommandSilently)
{
    EXPECT_NO_THROW(dm.CheckLocalURL("https://example.test/"));
    EXPECT_THROW(dm.CheckLocalURL("FILE:///home/a/site/index.html"), EAbort);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, "This function cannot be used for a local project, because the URL is unknown.");
}

// Catches exports that lose the report decoration or raise instead of warning.
TEST_F(ReportSupportTest, ExportsCarryTheReportDecoration)
{
    QStandardItemModel tree;
    tree.setHorizontalHeaderLabels({"Address"});
    tree.appendRow(new QStandardItem("http://example.test/"));
    ExportTreeToWorkbookFormat(tree, dir.filePath("x.rtf"), "Links", -1);
    QFile rtf(dir.filePath("x.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray text = rtf.readAll();
    EXPECT_TRUE(text.contains("\\jpegblip")) << "the default logo";
    EXPECT_TRUE(text.contains("This report was generated with Quorvane 11."));
    EXPECT_TRUE(QFile::exists(TempFolder + "def_logo.jpg"));
    EXPECT_EQ(opened, QStringList{dir.filePath("x.rtf")});

    ExportTreeToWorkbook(tree, dir.filePath("no/such/folder/x.xlsx"), "Links", -1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_THROW(ExportTreeToTextList(tree, dir.filePath("no/such/folder/x.txt"), -1), std::runtime_error);
}

// Catches a workbook export that cuts long cells without a word, tells of each cell in a box
// of its own, or names thousands of cells in a box taller than the screen: one message after
// the export and before the file opens, the first ten cells in it, every one in its details.
TEST_F(ReportSupportTest, WorkbookExportTellsOnceWhichCellsWereCut)
{
    QStringList events;
    QString details;
    SetInteraction({[&](TAskKind kind, const QString &, const QString &text) {
                        events << QStringLiteral("%1 %2").arg(int(kind)).arg(text);
                        return true;
                    },
                    [&](const QString &file) { events << QStringLiteral("open ") + file; },
                    [&](TAskKind kind, const QString &, const QString &text, const QString &more) {
                        events << QStringLiteral("%1 %2").arg(int(kind)).arg(text);
                        details = more;
                        return true;
                    }});
    const auto exportRows = [&](int longRows) {
        QStandardItemModel tree;
        tree.setHorizontalHeaderLabels({"Address", "Title"});
        tree.appendRow({new QStandardItem("http://example.test/"), new QStandardItem("Home")});
        for (int r = 0; r < longRows; ++r)
            tree.appendRow({new QStandardItem(QStringLiteral("http://example.test/%1").arg(r)),
                            new QStandardItem(QString(40000, u'x'))});
        events.clear();
        details.clear();
        ExportTreeToWorkbook(tree, dir.filePath("long.xlsx"), "Links", -1);
    };
    const QString warning = QString::number(int(TAskKind::Warning)) + u' ';
    const QString opened = QStringLiteral("open ") + dir.filePath("long.xlsx");

    exportRows(1);
    EXPECT_EQ(events, QStringList({warning + "1 cell(s) were longer than a workbook cell holds (32,767 characters) "
                                             "and were written cut:\nC7",
                                   opened}));
    EXPECT_TRUE(details.isEmpty());

    exportRows(12);
    EXPECT_EQ(events, QStringList({warning + "12 cell(s) were longer than a workbook cell holds (32,767 characters) "
                                             "and were written cut:\nC7, C8, C9, C10, C11, C12, C13, C14, C15, C16 and 2 more",
                                   opened}));
    EXPECT_EQ(details, "C7\nC8\nC9\nC10\nC11\nC12\nC13\nC14\nC15\nC16\nC17\nC18");

    exportRows(0);
    EXPECT_EQ(events, QStringList{opened}) << "nothing cut, nothing told";
}

// Catches a custom style sheet whose pictures stay behind (also quoted references), and a
// template file name that breaks the logo markup.
TEST_F(ReportSupportTest, ProjectTemplateDecidesStyleLogoAndTexts)
{
    QDir(dir.path()).mkpath("style/images");
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("style/my.css", "body { background: URL( images/bg.gif ); }\nh1 { background: url('images/h1.png') }\n"
                          "p { background: url(http://example.test/x.png) }\n");
    write("style/images/bg.gif", "GIF89a");
    write("style/images/h1.png", "png");
    write("logo \"x\".png", "png");

    TReportTemplatesStorage store;
    TReportTemplateItem *t = store.Items()->Add();
    t->SetName("Customer");
    t->ReportCSS = rcssCustom;
    t->ReportCustomCSS = dir.filePath("style/my.css");
    t->ReportLogo = dir.filePath("logo \"x\".png");
    t->ReportFooter = "Our footer";
    TQVProject project;
    project.SetReportTemplate("customer");
    dm.Project = &project;
    dm.ReportTemplates = &store;

    EXPECT_EQ(dm.GetCSSString(), "my.css");
    EXPECT_EQ(dm.GetLogoString(), "<img src=\"logo &quot;x&quot;.png\" />");
    EXPECT_EQ(dm.GetFooterString(), "Our footer");
    EXPECT_EQ(dm.GetHeaderString(), strSReportDescH) << "empty description keeps the default";
    const QString out = dir.filePath("out");
    dm.PrepareReportFiles(out);
    for (const char *file : {"my.css", "bg.gif", "h1.png", "logo \"x\".png", "def_logo.jpg", "template_blue.css"})
        EXPECT_TRUE(QFile::exists(out + "/" + file)) << file;

    t->ReportCSS = rcssSilver;
    EXPECT_EQ(dm.GetCSSString(), "template_silver.css");
    project.SetReportTemplate("No such template");
    EXPECT_EQ(dm.GetCSSString(), "template_blue.css");
    EXPECT_EQ(dm.GetLogoFileName(), "def_logo.jpg");
    dm.Project = nullptr;
    dm.ReportTemplates = nullptr;
}
