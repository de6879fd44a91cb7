// The site checker window on a local site, used as a user would: starting a tool, what its
// tree shows, the project summary after a crawl of the project's own address, the stored
// column widths, Find, and Edit HTML on a page that links to a broken link.

#include "FakeFtpServer.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "SiteCheckerSite.h"
#include "TestFiles.h"

#include "engines/qvCustomScan.h"
#include "engines/qvLinkCheckManager.h"
#include "sitechecker/qvSiteChecker.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvUtilsExport.h"
#include "editor/qvHTMLEditor.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "projects/qvFetchURL.h"
#include "platform/qvRegistry.h"
#include "reports/qvReportViewTools.h"
#include "reports/qvSaveDialog.h"
#include "web/qvUtilsText.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QItemSelectionModel>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace qvSiteChecker;
using namespace qvSiteMapTypes;
using qv::test::TSiteCheckerSite;
using qv::test::WaitFor;

namespace {

class SiteCheckerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPageEngine::Default()->SetSlotHoldMs(0);
        SetCurrentProject(&project);
        qv::SetInteraction({[this](qv::TAskKind kind, const QString &, const QString &text) {
                                asked << text;
                                return kind == qv::TAskKind::Confirmation && answerYes;
                            },
                            {}});
        project.SetURL(site.url());
        g_CheckerMaxLevel = 5;
        g_CheckerMaxPagesCount = 100;
        g_CheckerDefaultPage.clear();
    }
    void TearDown() override
    {
        if (window)
            TQVCustomForm::Free(window);
        SetCurrentProject(nullptr);
        qv::SetInteraction({});
    }
    TfrmSiteChecker &Window(int view)
    {
        if (!window)
            window = TQVCustomForm::Create<TfrmSiteChecker>();
        window->Attach(view);
        window->SetActiveView(view);
        return *window;
    }
    // Runs the visible tool to its end.
    void Crawl(TfrmSiteChecker &w, bool custom = false)
    {
        if (custom)
            w.sbGoClick();
        else
            w.acStartScan->trigger();
        ASSERT_TRUE(WaitFor([&] { return !w.GetCheckManager()->Scanning; }));
        w.ActivePage().Model->Flush();
    }
    TTreeNode *TopLevelOf(TfrmSiteChecker &w, const QString &path) { return TopLevelAt(w, site.url(path)); }
    static TTreeNode *TopLevelAt(TfrmSiteChecker &w, const QString &url)
    {
        TSiteTreeModel &model = *w.ActivePage().Model;
        for (int i = 0; i < model.TopLevelCount(); ++i)
            if (model.TopLevel(i)->Record && model.TopLevel(i)->Record->Loc == url)
                return model.TopLevel(i);
        return nullptr;
    }
    void Select(TfrmSiteChecker &w, const TTreeNode *node)
    {
        TSiteToolPage &page = w.ActivePage();
        page.Model->Flush();
        const QModelIndex index = page.Sorter->IndexOf(node);
        page.Tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        page.Tree->setCurrentIndex(index);
    }

    // A page address below the site and the file its compressed copy must land in, below the
    // folder that "Save all" or "Upload all" writes to.
    struct TPageFile {
        QString path;
        QString name;
    };
    // Names of one folder that must not meet: escapes of separators, dots and NUL, ":" and
    // "\\", names longer than a file name may be.
    static QList<TPageFile> FlatNameTable()
    {
        const QString tooLong(300, u'x');
        return {
            {"/wiki/Help:Contents.html", "Help:Contents.html"},
            {"/wiki/Contents.html", "Contents.html"},
            {"/wiki/p%3Aq.html", "p:q.html"},
            {"/wiki/q.html", "q.html"},
            {"/wiki/r%5Cs.html", "r\\s.html"},
            {"/wiki/s.html", "s.html"},
            {"/wiki/p:q.html", "p:q (2).html"},
            {"/wiki/r\\s.html", "r\\s (2).html"},
            {"/wiki/a%2Fb.html", "a%2Fb.html"},
            {"/wiki/b.html", "b.html"},
            {"/wiki/%2E%2E%2Fout.html", "..%2Fout.html"},
            {"/wiki/out.html", "out.html"},
            {"/wiki/..%5Cwin.html", "..\\win.html"},
            {"/wiki/win.html", "win.html"},
            {"/wiki/nul%00x.html", "nul%00x.html"},
            {"/wiki/nul", "nul"},
            {"/wiki/" + tooLong + ".html", tooLong.left(250) + ".html"},
            {"/wiki/" + tooLong + "y.html", tooLong.left(246) + " (2).html"},
        };
    }
    // ... and pages whose files stand where others need a folder.
    static QList<TPageFile> NameTable()
    {
        return FlatNameTable() + QList<TPageFile>{
            {"/wiki/Help", "Help"},
            {"/wiki/Help/", "Help (2)/index.html"},
            {"/wiki/Help/Edit", "Help (2)/Edit"},
            {"/wiki/Tools/", "Tools (2)/index.html"},
            {"/wiki/Tools", "Tools"},
        };
    }
    // The pages as rows of the tool, each with a compressed copy that holds its own path, and
    // one more page without a copy.
    void AddShrunkPages(TSiteToolPage &page, const QList<TPageFile> &pages, const QString &copies)
    {
        for (const TPageFile &p : pages) {
            TXMLUrlItem *record = page.Manager->NewNode(site.url(p.path), page.Model->AddChild(nullptr, false));
            QFile copy(QDir(copies).filePath(QString::number(page.Model->TopLevelCount())));
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write(p.path.toUtf8());
            record->SetCompressedFileName(copy.fileName());
        }
        page.Manager->NewNode(site.url("/wiki/missing.html"), page.Model->AddChild(nullptr, false));
        page.Model->Flush();
    }
    // Each page's copy in its own file below folder, and no other file below root than those
    // and `others`; returns the number of files found besides the others.
    qsizetype ExpectEveryPageInItsOwnFile(const QString &root, const QString &folder, const QList<TPageFile> &pages,
                                          qsizetype others = 0)
    {
        for (const TPageFile &p : pages) {
            QFile saved(QDir(folder).filePath(p.name));
            EXPECT_TRUE(saved.open(QIODevice::ReadOnly) && saved.readAll() == p.path.toUtf8()) << qPrintable(p.path) << " in " << qPrintable(p.name);
        }
        QStringList files;
        for (QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            files << it.next();
        EXPECT_EQ(files.size(), pages.size() + others) << qPrintable(files.join(u'\n'));
        return files.size() - others;
    }

    // The project's FTP location: the server, below hostFolder.
    void PublishTo(const qv::test::FakeFtpServer &server, const QString &hostFolder)
    {
        project.SetHostName(QStringLiteral("127.0.0.1"));
        project.SetHostPort(server.port());
        project.SetFTPUserName(server.user());
        project.SetPassword(server.password());
        project.SetHostDir(hostFolder);
    }
    // What "Upload all" does with a page: it writes the page's own file `name`, or no file and
    // says why in the summary.
    struct TUploadRow {
        QString path;
        QString name;
        QString reason;
    };
    static QString Escaped() { return QStringLiteral("its address escapes a \"/\" or NUL, which no file name holds"); }
    static QString Backslash() { return QStringLiteral("its name holds a \"\\\", which the server may take for a folder separator"); }
    static QString Cut() { return QStringLiteral("its name is longer than a file name may be"); }
    static QString FileInTheWay() { return QStringLiteral("a file stands where one of its folders would be"); }
    QString SameFileAs(const QString &path) const { return "its file already holds the copy of " + site.url(path); }
    // The name table's pages as "Upload all" must treat them: only a page's own file is written.
    QList<TUploadRow> UploadTable(bool server) const
    {
        const QString tooLong(300, u'x');
        // A "\" is a character of a local file's name; a server may read it as a separator.
        const auto backslashed = [&](const char *path, const char *name, const QString &locally) {
            return server ? TUploadRow{path, {}, Backslash()} : TUploadRow{path, name, locally};
        };
        QList<TUploadRow> rows = {
            {"/wiki/Help:Contents.html", "Help:Contents.html", {}},
            {"/wiki/Contents.html", "Contents.html", {}},
            {"/wiki/p%3Aq.html", "p:q.html", {}},
            {"/wiki/q.html", "q.html", {}},
            backslashed("/wiki/r%5Cs.html", "r\\s.html", {}),
            {"/wiki/s.html", "s.html", {}},
            {"/wiki/p:q.html", {}, SameFileAs("/wiki/p%3Aq.html")},
            backslashed("/wiki/r\\s.html", "", SameFileAs("/wiki/r%5Cs.html")),
            {"/wiki/a%2Fb.html", {}, Escaped()},
            {"/wiki/b.html", "b.html", {}},
            {"/wiki/%2E%2E%2Fout.html", {}, Escaped()},
            {"/wiki/out.html", "out.html", {}},
            backslashed("/wiki/..%5Cwin.html", "..\\win.html", {}),
            {"/wiki/win.html", "win.html", {}},
            {"/wiki/nul%00x.html", {}, Escaped()},
            {"/wiki/nul", "nul", {}},
            {"/wiki/" + tooLong + ".html", {}, Cut()},
            {"/wiki/" + tooLong + "y.html", {}, Cut()},
        };
        if (!server)
            rows += QList<TUploadRow>{
                {"/wiki/Help", "Help", {}},
                {"/wiki/Help/", {}, FileInTheWay()},
                {"/wiki/Help/Edit", {}, FileInTheWay()},
                {"/wiki/Tools/", {}, FileInTheWay()},
                {"/wiki/Tools", "Tools", {}},
            };
        return rows;
    }
    static QList<TPageFile> PagesOf(const QList<TUploadRow> &rows)
    {
        QList<TPageFile> pages;
        for (const TUploadRow &row : rows)
            pages << TPageFile{row.path, row.name};
        return pages;
    }
    // Each written page in its own file and nothing else below root but `others`; every other
    // page named in the summary with its reason, and the summary's count right (one more row:
    // the page without a copy).
    void ExpectUploaded(const QString &root, const QString &folder, const QList<TUploadRow> &rows, qsizetype others)
    {
        QList<TPageFile> written;
        ASSERT_FALSE(asked.isEmpty());
        const QString summary = asked.last();
        for (const TUploadRow &row : rows) {
            if (!row.name.isEmpty())
                written << TPageFile{row.path, row.name};
            else
                EXPECT_TRUE(summary.contains(site.url(row.path) + ": " + row.reason + u'\n'))
                    << qPrintable(row.path) << " not named with: " << qPrintable(row.reason) << "\n" << qPrintable(summary);
        }
        const qsizetype count = ExpectEveryPageInItsOwnFile(root, folder, written, others);
        EXPECT_TRUE(summary.startsWith(QStringLiteral("Uploaded %1 of %2 files.").arg(count).arg(rows.size() + 1)))
            << qPrintable(summary);
        // The confirmation counts the files to be written, not the pages.
        const QStringList confirmations = asked.filter(QStringLiteral(" will be replaced "));
        ASSERT_EQ(confirmations.size(), 1) << qPrintable(asked.join(u'\n'));
        EXPECT_TRUE(confirmations[0].startsWith(QStringLiteral("%1 file(s) ").arg(count))) << qPrintable(confirmations[0]);
        EXPECT_TRUE(summary.contains(site.url("/wiki/missing.html"))) << qPrintable(summary);
    }

    TSiteCheckerSite site{true};
    TQVProject project;
    TfrmSiteChecker *window = nullptr;
    QStringList asked;
    bool answerYes = false; // to confirmations
};

// Catches a start offered without an address to crawl.
TEST_F(SiteCheckerWindow, EmptyScanAddressLeavesStartDisabled)
{
    TfrmSiteChecker &w = Window(0);
    qvCustomScan::ScanSettings().ScanURL.clear();
    w.UpdateActions();
    EXPECT_FALSE(w.acStartScan->isEnabled());
    qvCustomScan::ScanSettings().ScanURL = site.url();
    w.UpdateActions();
    EXPECT_TRUE(w.acStartScan->isEnabled());
}

// Catches the link totals not reaching the project, or a crawl of another address overwriting them.
TEST_F(SiteCheckerWindow, OwnAddressCrawlFillsTheProjectSummaryOtherAddressLeavesIt)
{
    TfrmSiteChecker &w = Window(0);
    Crawl(w);
    TSummary *summary = project.GetSummary();
    EXPECT_GT(summary->TotalLinks, 0);
    EXPECT_EQ(summary->TotalLinks, w.GetCheckManager()->LinksCount());
    EXPECT_EQ(summary->ExternalLinks, 0);
    EXPECT_EQ(summary->ExternalDomains, 0);
    EXPECT_TRUE(project.GetModified());

    summary->TotalLinks = 77;
    project.SetModified(false);
    qvCustomScan::ScanSettings().ScanURL = site.url("/a.html");
    Crawl(w, true);
    EXPECT_EQ(w.GetCheckManager()->GetBaseURL(), site.url("/a.html"));
    EXPECT_EQ(summary->TotalLinks, 77);
    EXPECT_FALSE(project.GetModified());
}

// Catches a broken link without the pages that link to it, and link tags read by the wrong tool.
TEST_F(SiteCheckerWindow, BrokenLinkShowsLinkingPagesAndOnlyTheLinkValidatorReadsLinkTags)
{
    TfrmSiteChecker &w = Window(0);
    Crawl(w);
    TTreeNode *broken = TopLevelOf(w, "/missing.html");
    ASSERT_NE(broken, nullptr);
    ASSERT_EQ(broken->Children.size(), 1u);
    EXPECT_EQ(CellText(stLinkValidator, broken->Children[0], 0), "Linked from: " + site.url());
    EXPECT_NE(w.GetCheckManager()->FindItemByURL(site.url("/style.css")), nullptr);
    EXPECT_TRUE(w.GetCheckManager()->Scanning == false);

    TfrmSiteChecker &v = Window(1);
    Crawl(v);
    EXPECT_NE(v.GetCheckManager()->FindItemByURL(site.url("/a.html")), nullptr);
    EXPECT_EQ(v.GetCheckManager()->FindItemByURL(site.url("/style.css")), nullptr);
}

// Catches the Link Validator crawling a start address that no request carries (72 s of a 10 MiB
// one before it told that the site could not be reached).
TEST_F(SiteCheckerWindow, StartAddressTooLongForARequestIsRefused)
{
    TfrmSiteChecker &w = Window(0);
    const QString tooLong = site.url("/") + QString(2 * 1024 * 1024, u'p');
    qvCustomScan::ScanSettings().ScanURL = tooLong;
    asked.clear();
    w.sbGoClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("The address \"" + CutForDisplay(tooLong) + "\" is too long"))
        << qPrintable(asked[0].left(80));
    EXPECT_FALSE(w.GetCheckManager()->Scanning);
    EXPECT_EQ(w.GetCheckManager()->GetXMLUrlItems()->Count(), 0);
}

// Catches the Link Validator's list laying out a long address whole (a 1 MiB one held the
// window for seconds), and its export taking the cut form the list shows.
TEST_F(SiteCheckerWindow, LongAddressShowsCutInTheListAndWholeInItsExport)
{
    TfrmSiteChecker &w = Window(0);
    const QString longMissing = site.url("/missing/") + QString(40000, u'm');
    qvCustomScan::ScanSettings().ScanURL = longMissing;
    Crawl(w, true);
    const QModelIndex start = w.ActivePage().Sorter->index(0, 0);
    EXPECT_TRUE(start.data().toString() == CutForDisplay(longMissing)) << start.data().toString().size() << " characters";
    EXPECT_TRUE(qv::CollectTree(*w.ActivePage().Sorter, 0).Rows.value(0).Cells.value(0) == longMissing);
}

// Catches stored widths that make a column vanish or fill the screen.
TEST_F(SiteCheckerWindow, StoredColumnWidthOutsideLimitsComesBackAs200)
{
    for (int stored : {15, 1200, 250}) {
        {
            TRegistryIniFile registry;
            registry.WriteInteger("Site Checker", "Col_1_0", stored);
            registry.UpdateFile();
        }
        auto *w = TQVCustomForm::Create<TfrmSiteChecker>();
        EXPECT_EQ(w->Page(stLinkValidator).Tree->columnWidth(0), stored == 250 ? 250 : 200) << stored;
        delete w; // without saving, so the next round reads what this one wrote
    }
}

// Catches Find matching the node it starts from, so "not found" never shows.
TEST_F(SiteCheckerWindow, FindOfTextOnlyTheSelectedNodeHoldsIsNotFound)
{
    TfrmSiteChecker &w = Window(0);
    Crawl(w);
    Select(w, TopLevelOf(w, "/a.html"));
    w.FindURL("a.html", false, true);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last(), "Could not find \"a.html\".");

    asked.clear();
    Select(w, TopLevelOf(w, "/a.html"));
    w.FindURL("missing", false, true);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(w.ActivePage().Sorter->NodeAt(w.GetActiveTree()->currentIndex()), TopLevelOf(w, "/missing.html"));
}

// Catches Edit HTML left disabled on a selected row, opening something else than the linking
// page's copy, or no rescan after a save.
TEST_F(SiteCheckerWindow, EditHTMLOnALinkingPageEditsItsCopyAndRescansAfterSave)
{
    QTemporaryDir siteFolder;
    project.SetLocationType(tlLocal);
    project.SetLocalFolder(siteFolder.path());
    project.SetDefaultPage("index.html");
    {
        QFile file(siteFolder.filePath("index.html"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body>local home</body></html>");
    }
    TfrmSiteChecker &w = Window(0);
    Crawl(w);
    TTreeNode *broken = TopLevelOf(w, "/missing.html");
    ASSERT_TRUE(broken && broken->Children.size() == 1);
    Select(w, broken);
    EXPECT_FALSE(w.acLinkEdit->isEnabled()) << "the broken link itself is not a page to edit";
    Select(w, broken->Children[0]);
    ASSERT_TRUE(w.acLinkEdit->isEnabled()) << "a selected row enables the commands on it";

    const int before = site.Requests("/");
    QString editedFile, editedText;
    qv::test::WhenShown<qv::TfrmHTMLEditor>([&](qv::TfrmHTMLEditor *editor) {
        editedFile = editor->FLocalFile;
        editedText = editor->meFile->text();
        editor->meFile->append("<!-- fixed -->");
        editor->SaveFile();
        editor->close();
    });
    w.acLinkEdit->trigger();
    EXPECT_TRUE(editedFile.endsWith("/Analysis/index.html")) << editedFile.toStdString();
    EXPECT_EQ(editedText, "<html><body>local home</body></html>");
    EXPECT_TRUE(QFile(siteFolder.filePath("index.html")).open(QIODevice::ReadOnly));
    EXPECT_GT(site.Requests("/"), before) << "the saved page is fetched again";
}

// Catches Edit HTML copying a page whose name is one of the analyses' own files over that
// file: a page "/analysis.dat" replaced the SEO analyzer's saved pages in the data folder.
TEST_F(SiteCheckerWindow, EditHTMLLeavesTheAnalysesOwnFilesAlone)
{
    qv::test::FakeHttpServer named;
    named.server().set_keep_alive_max_count(1);
    named.server().Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body><a href=\"/analysis.dat\">state</a></body></html>", "text/html");
    });
    named.server().Get("/analysis.dat", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body><a href=\"/missing.html\">gone</a></body></html>", "text/html");
    });
    named.Start();
    QTemporaryDir siteFolder;
    project.SetURL(named.url());
    project.SetLocationType(tlLocal);
    project.SetLocalFolder(siteFolder.path());
    qv::test::WriteBytes(siteFolder.filePath("analysis.dat"), "<html><body>a page named like the state</body></html>");
    const QString state = QDir(GetProjectDataFolder(&project)).filePath("Analysis/analysis.dat");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(state).path()));
    qv::test::WriteBytes(state, "saved pages");

    TfrmSiteChecker &w = Window(0);
    Crawl(w);
    const TTreeNode *broken = TopLevelAt(w, named.url("/missing.html"));
    ASSERT_TRUE(broken && broken->Children.size() == 1);
    const TTreeNode *page = broken->Children[0]; // the page that links to it: "/analysis.dat"
    Select(w, page);
    ASSERT_TRUE(w.acLinkEdit->isEnabled());
    bool edited = false;
    QTimer editorWatch; // ends with the test, unlike a poll that waits for a dialog never shown
    QObject::connect(&editorWatch, &QTimer::timeout, [&] {
        if (auto *editor = qobject_cast<qv::TfrmHTMLEditor *>(QApplication::activeModalWidget())) {
            edited = true;
            editor->close();
        }
    });
    editorWatch.start(5);
    w.acLinkEdit->trigger();
    EXPECT_FALSE(edited);
    EXPECT_EQ(qv::test::ReadBytes(state), QByteArray("saved pages"));
    ASSERT_EQ(asked.size(), 1) << "the refusal is told";
    EXPECT_TRUE(asked.first().contains(named.url("/analysis.dat"))) << asked.first().toStdString();
}

// Catches results of a finished crawl dropped without the question, and the question asked
// again after they were saved as a report.
TEST_F(SiteCheckerWindow, UnsavedResultsAreOfferedUntilAReportIsMade)
{
    TfrmSiteChecker &w = Window(0);
    Crawl(w);
    EXPECT_TRUE(w.ActivePage().Unsaved);
    EXPECT_TRUE(w.Deattach()) << "No lets the view go";
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Would you like to save results of the Link Validator's last scan as report?");
    EXPECT_FALSE(w.ActivePage().Unsaved);

    Crawl(w);
    w.GenerateReport();
    asked.clear();
    EXPECT_TRUE(w.Deattach());
    EXPECT_TRUE(asked.isEmpty());
}

// Catches the last results offered under the report template's name ("HTML_LINKCHECKER.htm")
// and in the working folder, where the user never looks for reports.
TEST_F(SiteCheckerWindow, LastResultsAreOfferedInTheReportsFolderUnderTheToolAndSite)
{
    TfrmSiteChecker &w = Window(0);
    Crawl(w);
    answerYes = true; // keep them as a report
    QString proposed;
    qv::SetSaveDialogDelegate([&proposed](qv::TSaveDialog &dialog) {
        proposed = dialog.FileName;
        return false;
    });
    qvCustomScan::ScanSettings().ScanURL = site.url("/a.html");
    w.sbGoClick();
    qv::SetSaveDialogDelegate({});
    EXPECT_EQ(proposed, qv::ReportFolderOf(&project) + QStringLiteral("Link Validator - 127.0.0.1.htm"));
    EXPECT_FALSE(w.GetCheckManager()->Scanning) << "cancelling the dialog ends the start";
    EXPECT_TRUE(w.ActivePage().Unsaved) << "and keeps the results";
}

// Catches compacted copies written through a single-byte code page, which turns the bytes
// 0x80 to 0x9F inside UTF-8 characters into "?".
TEST_F(SiteCheckerWindow, SaveAllKeepsThePagesBytesAndEncoding)
{
    TfrmSiteChecker &w = Window(8);
    Crawl(w);
    QTemporaryDir folder;
    w.SaveAllCompressed(folder.path());
    QFile saved(folder.filePath("a.html"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    EXPECT_FALSE(utf8.hasError()) << bytes.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<b>") + QString::fromUtf8(qv::test::kTypography) + QStringLiteral("</b>")))
        << qPrintable(text);
}

// Catches a save that removes the file it replaces before copying, so that a copy that fails
// (here: the compressed copy is no file) loses the file that was there, and a failed save
// that says nothing.
TEST_F(SiteCheckerWindow, FailedSaveKeepsTheFileItWouldReplace)
{
    TfrmSiteChecker &w = Window(8);
    QTemporaryDir folder;
    const QString target = folder.filePath("a.html");
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();
    TLinkCheckManager manager;
    TXMLUrlItem *record = manager.NewNode(site.url("/a.html"), nullptr);
    record->SetCompressedFileName(folder.path()); // exists, but cannot be read as a file
    asked.clear();
    EXPECT_FALSE(w.SaveCompressed(record, target));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "kept");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Could not save \"%1\": ").arg(target))) << qPrintable(asked[0]);
}

// Catches one modal warning per row without a compressed copy (pictures, style sheets, failed
// pages) where one summary at the end says what was saved and what was skipped.
TEST_F(SiteCheckerWindow, SaveAllWarnsOnceForTheSkippedRows)
{
    TfrmSiteChecker &w = Window(8);
    Crawl(w);
    // The missing page has no copy, and the home page's copy is gone.
    const TXMLUrlItem *home = w.GetCheckManager()->FindItemByURL(site.url());
    ASSERT_TRUE(home && QFile::remove(home->GetCompressedFileName()));
    TSiteTreeModel &model = *w.ActivePage().Model;
    int withoutCopy = 0;
    for (int i = 0; i < model.TopLevelCount(); ++i)
        if (model.TopLevel(i)->Record && !QFile::exists(model.TopLevel(i)->Record->GetCompressedFileName()))
            ++withoutCopy;
    ASSERT_GE(withoutCopy, 2) << "the site must give more than one row to skip";
    QTemporaryDir folder;
    asked.clear();
    w.SaveAllCompressed(folder.path());
    ASSERT_EQ(asked.size(), 1) << qPrintable(asked.join(u'\n'));
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Saved %1 of %2 files.")
                                        .arg(model.TopLevelCount() - withoutCopy)
                                        .arg(model.TopLevelCount())))
        << qPrintable(asked[0]);
    EXPECT_TRUE(asked[0].contains(site.url("/missing.html"))) << qPrintable(asked[0]);
    EXPECT_TRUE(QFile::exists(folder.filePath("a.html")));
}

// Catches "Save all" writing pages over one another: names cut at ":" or "\\" (escaped or not)
// met the pages of the plain names, two addresses of one name shared a file, a page's file
// stood where other pages needed their folder, a name too long for the file system got no
// file, and the summary counted every page as saved.
TEST_F(SiteCheckerWindow, SaveAllGivesEveryPageItsOwnFile)
{
    TfrmSiteChecker &w = Window(8);
    TSiteToolPage &page = w.ActivePage();
    page.Manager->SetBaseURL(site.url("/wiki/"));
    QTemporaryDir copies;
    project.SetDefaultPage("index.html");
    const QList<TPageFile> pages = NameTable();
    AddShrunkPages(page, pages, copies.path());

    QTemporaryDir root;
    const QString folder = root.filePath("saved");
    // The second run replaces the files of the first.
    for (const char *run : {"first run", "second run"}) {
        SCOPED_TRACE(run);
        asked.clear();
        w.SaveAllCompressed(folder);
        const qsizetype written = ExpectEveryPageInItsOwnFile(root.path(), folder, pages);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Saved %1 of %2 files.").arg(written).arg(pages.size() + 1)))
            << qPrintable(asked[0]);
    }
}

// Catches "Save all" giving a name to the first page that comes to it, where the page whose
// address is that name as it stands must keep it: the dot-segment page took "mini/sub/dot.html"
// from the real one, an escaped "/" took "a%2Fb.html" from the page served under that name, and
// "/" took "index.html" from "/index.html". The numbering of the others stays.
TEST_F(SiteCheckerWindow, SaveAllGivesANameToThePageItNamesFirst)
{
    TfrmSiteChecker &w = Window(8);
    TSiteToolPage &page = w.ActivePage();
    page.Manager->SetBaseURL(site.url("/"));
    project.SetDefaultPage("index.html");
    QTemporaryDir copies;
    const QList<TPageFile> pages = {
        {"/mini/sub/%2E%2E/dot.html", "mini/dot (2).html"},
        {"/mini/sub/dot.html", "mini/sub/dot.html"},
        {"/mini/dot.html", "mini/dot.html"},
        {"/a%2Fb.html", "a%2Fb (2).html"},
        {"/a%252Fb.html", "a%2Fb.html"},
        {"/", "index (2).html"},
        {"/index.html", "index.html"},
    };
    AddShrunkPages(page, pages, copies.path());
    QTemporaryDir folder;
    w.SaveAllCompressed(folder.path());
    ExpectEveryPageInItsOwnFile(folder.path(), folder.path(), pages);
}

// Catches "Upload all" to a local site folder writing a page anywhere but its own file: escaped
// "../" and "..\\" replaced the site's own files, "%00" cut the name, an escaped "\\" aimed at a
// folder, two addresses of one file or a file standing where a page needs its folder gave
// "name (2)" files in the live folder, a name too long for the file system got a cut one, and
// no summary said how many files were written and why the others were not.
TEST_F(SiteCheckerWindow, UploadAllWritesOnlyThePagesOwnFiles)
{
    QTemporaryDir siteFolder;
    project.SetLocationType(tlLocal);
    project.SetLocalFolder(siteFolder.path());
    project.SetDefaultPage("index.html");
    const QStringList siteFiles = {siteFolder.filePath("out.html"), siteFolder.filePath("win.html")};
    for (const QString &file : siteFiles) {
        QFile own(file);
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("the site's own");
    }
    answerYes = true;
    TfrmSiteChecker &w = Window(8);
    QTemporaryDir copies;
    const QList<TUploadRow> rows = UploadTable(false);
    AddShrunkPages(w.ActivePage(), PagesOf(rows), copies.path());

    // The second run replaces the files of the first.
    for (const char *run : {"first run", "second run"}) {
        SCOPED_TRACE(run);
        asked.clear();
        w.UploadCompressed(true);
        ExpectUploaded(siteFolder.path(), siteFolder.filePath("wiki"), rows, siteFiles.size());
        for (const QString &file : siteFiles) {
            QFile own(file);
            EXPECT_TRUE(own.open(QIODevice::ReadOnly) && own.readAll() == "the site's own") << qPrintable(file);
        }
    }
}

// Catches "Upload all" to an FTP server sending two pages to one name, or sending a "\\" that
// the transfer reads as a separator ("..\\win.html" put over the folder's "win.html").
TEST_F(SiteCheckerWindow, UploadAllToAServerWritesOnlyThePagesOwnFiles)
{
    qv::test::FakeFtpServer server;
    server.Start();
    const QString hostFolder = QDir(server.root()).filePath("site");
    ASSERT_TRUE(QDir().mkpath(hostFolder + "/wiki"));
    QFile own(hostFolder + "/win.html");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("the site's own");
    own.close();
    project.SetLocationType(tlFTP);
    PublishTo(server, QStringLiteral("/site"));
    answerYes = true;
    TfrmSiteChecker &w = Window(8);
    QTemporaryDir copies;
    const QList<TUploadRow> rows = UploadTable(true);
    AddShrunkPages(w.ActivePage(), PagesOf(rows), copies.path());

    asked.clear();
    w.UploadCompressed(true);
    ExpectUploaded(server.root(), hostFolder + "/wiki", rows, 1);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("the site's own"));
}

// Catches "Upload all" writing a page over the real file of another one, in a site folder and
// on an FTP server whose host folder is "/www": a dot segment dropped instead of resolved
// ("/mini/sub/%2E%2E/dot.html", served from "mini/dot.html", put over "mini/sub/dot.html"), an
// escaped "/" or NUL kept as text taking the real file of that name (served at
// "/a%252Fb.html"), the host folder found deeper in the path ("/deep/www/foo.html" put over
// the file of "/foo.html"), and "/" beside "/index.html" leaving "index (2).html" in the live
// folder. Each real file holds its own page's copy or is untouched.
TEST_F(SiteCheckerWindow, UploadAllLeavesTheRealFilesOfOtherPages)
{
    const QStringList realFiles = {"mini/sub/dot.html", "mini/dot.html", "a%2Fb.html", "nul%00x.html",
                                   "..%2Fout.html",     "www/foo.html",  "foo.html",   "index.html"};
    // In the list's order, the pages that took another's file first; the file each must get
    // below the site's folder, or why it gets none.
    struct TOutcome {
        QString name;
        QString reason;
    };
    struct TRow {
        QString path;
        TOutcome local;
        TOutcome onServer;
    };
    const auto file = [](const char *name) { return TOutcome{name, {}}; };
    const auto none = [](const QString &reason) { return TOutcome{{}, reason}; };
    const QList<TRow> rows = {
        {"/mini/sub/%2E%2E/dot.html", file("mini/dot.html"), file("mini/dot.html")},
        {"/a%2Fb.html", none(Escaped()), none(Escaped())},
        {"/a%252Fb.html", file("a%2Fb.html"), file("a%2Fb.html")},
        {"/nul%00x.html", none(Escaped()), none(Escaped())},
        {"/nul%2500x.html", file("nul%00x.html"), file("nul%00x.html")},
        {"/%2E%2E%2Fout.html", none(Escaped()), none(Escaped())},
        {"/deep/www/foo.html", file("deep/www/foo.html"), file("deep/www/foo.html")},
        {"/www/foo.html", file("www/foo.html"), none(SameFileAs("/foo.html"))},
        {"/foo.html", file("foo.html"), file("foo.html")},
        {"/", none(SameFileAs("/index.html")), none(SameFileAs("/index.html"))},
        {"/index.html", file("index.html"), file("index.html")},
    };
    qv::test::FakeFtpServer server;
    server.Start();
    project.SetDefaultPage("index.html");
    PublishTo(server, QStringLiteral("/www"));
    answerYes = true;
    TfrmSiteChecker &w = Window(8);
    QTemporaryDir copies, siteFolder;
    QList<TPageFile> pages;
    for (const TRow &row : rows)
        pages << TPageFile{row.path, {}};
    AddShrunkPages(w.ActivePage(), pages, copies.path());

    for (const bool onServer : {false, true}) {
        SCOPED_TRACE(onServer ? "FTP" : "local folder");
        project.SetLocationType(onServer ? tlFTP : tlLocal);
        project.SetLocalFolder(siteFolder.path());
        const QDir folder(onServer ? QDir(server.root()).filePath("www") : siteFolder.path());
        // The server gets no folders: the site already has them.
        ASSERT_TRUE(folder.mkpath("deep/www"));
        for (const QString &name : realFiles) {
            ASSERT_TRUE(folder.mkpath(QFileInfo(name).path()));
            ASSERT_TRUE(qv::test::WriteBytes(folder.filePath(name), "real " + name.toUtf8()));
        }
        asked.clear();
        w.UploadCompressed(true);

        ASSERT_FALSE(asked.isEmpty());
        const QString summary = asked.last();
        // Every file below the folder as "name: content", the real ones first as they were.
        QMap<QString, QByteArray> expected;
        for (const QString &name : realFiles)
            expected[name] = "real " + name.toUtf8();
        int written = 0;
        for (const TRow &row : rows) {
            const TOutcome &outcome = onServer ? row.onServer : row.local;
            if (outcome.name.isEmpty()) {
                EXPECT_TRUE(summary.contains(site.url(row.path) + ": " + outcome.reason + u'\n'))
                    << qPrintable(row.path) << " not named with: " << qPrintable(outcome.reason) << "\n"
                    << qPrintable(summary);
            } else {
                expected[outcome.name] = row.path.toUtf8();
                ++written;
            }
        }
        EXPECT_TRUE(summary.startsWith(QStringLiteral("Uploaded %1 of %2 files.").arg(written).arg(rows.size() + 1)))
            << qPrintable(summary);
        QMap<QString, QByteArray> found;
        for (QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            found[folder.relativeFilePath(file)] = qv::test::ReadBytes(file);
        }
        const auto lines = [](const QMap<QString, QByteArray> &files) {
            QStringList all;
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                all << it.key() + ": " + QString::fromUtf8(it.value());
            return all.join(u'\n');
        };
        EXPECT_EQ(lines(found), lines(expected));
    }
}

// Catches a single "Upload" of a page whose name had to be changed to fit writing that name,
// the real file of another page ("a%2Fb.html" is served at "/a%252Fb.html"), or refusing
// without a word.
TEST_F(SiteCheckerWindow, UploadOfAPageWithoutItsOwnFileWarnsAndWritesNothing)
{
    QTemporaryDir siteFolder;
    project.SetLocationType(tlLocal);
    project.SetLocalFolder(siteFolder.path());
    answerYes = true;
    TfrmSiteChecker &w = Window(8);
    QTemporaryDir copies;
    AddShrunkPages(w.ActivePage(), {{"/a%2Fb.html", {}}}, copies.path());
    Select(w, TopLevelOf(w, "/a%2Fb.html"));
    asked.clear();
    w.UploadCompressed(false);
    EXPECT_EQ(asked, QStringList{"\"" + site.url("/a%2Fb.html") + "\" has no file of its own on the site: " + Escaped() + "."});
    EXPECT_TRUE(QDir(siteFolder.path()).isEmpty());
}

// Catches uploads that send the original page or write under another name than "Save" uses.
TEST_F(SiteCheckerWindow, UploadAllSendsTheCompressedCopiesToTheSiteFolder)
{
    QTemporaryDir siteFolder;
    project.SetLocationType(tlLocal);
    project.SetLocalFolder(siteFolder.path());
    project.SetDefaultPage("index.html");
    answerYes = true;
    TfrmSiteChecker &w = Window(8);
    Crawl(w);
    const TXMLUrlItem *page = w.GetCheckManager()->FindItemByURL(site.url("/a.html"));
    ASSERT_TRUE(page && !page->GetCompressedFileName().isEmpty());
    w.UploadCompressed(true);
    QFile uploaded(siteFolder.filePath("a.html"));
    ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly));
    QFile compressed(page->GetCompressedFileName());
    ASSERT_TRUE(compressed.open(QIODevice::ReadOnly));
    EXPECT_EQ(uploaded.readAll(), compressed.readAll());
    uploaded.close();
    EXPECT_TRUE(QFile::exists(siteFolder.filePath("index.html")));

    // A copy that fails (its compressed file gone) tells the user and leaves the site's file.
    compressed.close();
    ASSERT_TRUE(compressed.remove());
    asked.clear();
    w.UploadCompressed(true);
    ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly));
    EXPECT_FALSE(uploaded.readAll().isEmpty());
    EXPECT_EQ(asked.filter(QStringLiteral("a.html")).size(), 1) << qPrintable(asked.join(u'\n'));
}

// Catches an upload that overwrites the site's files without asking, ignores "No access",
// aims at the root folder when the project names no folder, or writes another site's pages
// over the project's own.
TEST_F(SiteCheckerWindow, UploadAllRefusesWhatItMustNotReplace)
{
    QTemporaryDir siteFolder;
    project.SetLocationType(tlLocal);
    project.SetDefaultPage("index.html");
    TfrmSiteChecker &w = Window(8);
    Crawl(w);
    const struct {
        const char *name;
        bool noAccess;
        bool folder;
        bool yes;
        const char *projectURL;
        bool uploaded;
    } rows[] = {
        {"declined", false, true, false, nullptr, false},
        {"no access", true, true, true, nullptr, false},
        {"no folder", false, false, true, nullptr, false},
        {"another site's pages", false, true, true, "http://other.test/", false},
        {"confirmed", false, true, true, nullptr, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(siteFolder.filePath("a.html"));
        project.SetNoAccess(row.noAccess);
        project.SetLocalFolder(row.folder ? siteFolder.path() : QString());
        project.SetURL(row.projectURL ? QString::fromLatin1(row.projectURL) : site.url());
        answerYes = row.yes;
        w.UploadCompressed(true);
        EXPECT_EQ(QFile::exists(siteFolder.filePath("a.html")), row.uploaded);
        EXPECT_FALSE(QFile::exists("/a.html"));
    }
    EXPECT_TRUE(IsProjectPage(site.url("/shop/"), site.url("/shop/a.html")));
    EXPECT_FALSE(IsProjectPage(site.url("/shop/"), site.url("/blog/a.html")));
}

// Catches the progress window closed before the load time's last pass (each page weighed with
// its embedded objects): the list showed page-only sizes under Stop, with no window saying why.
TEST_F(SiteCheckerWindow, LoadTimeProgressStaysUntilThePagesAreWeighedWithTheirObjects)
{
    TfrmSiteChecker &w = Window(7);
    TSiteToolPage &page = w.ActivePage();
    int objectRows = 0;
    int objectRowsWithoutProgress = 0;
    // The counting ends with the test: the window stops its crawls when the fixture frees it,
    // and rows it adds then must not reach the counters of a test that has returned.
    QObject counting;
    QObject::connect(page.Model, &QAbstractItemModel::rowsInserted, &counting, [&](const QModelIndex &parent) {
        if (!parent.isValid() || w.GetCheckManager()->Scanning)
            return; // pages, or rows of the crawl itself
        ++objectRows;
        objectRowsWithoutProgress += qv::SharedFetchWindow() ? 0 : 1;
    });
    Crawl(w);
    EXPECT_GT(objectRows, 0) << "the home page's style sheet and picture";
    EXPECT_EQ(objectRowsWithoutProgress, 0);
    EXPECT_EQ(qv::SharedFetchWindow(), nullptr) << "and it closes at the end";
    EXPECT_TRUE(w.acStartScan->isEnabled());
}

// Catches a source pane the user cannot hide: each tool with one has "View HTML" on its bar.
TEST_F(SiteCheckerWindow, ViewHTMLShowsAndHidesTheSourcePane)
{
    for (int view : {0, 1, 8}) {
        TfrmSiteChecker &w = Window(view);
        TSiteToolPage &page = w.ActivePage();
        QAction *action = w.SourcePaneAction(page.Tool);
        ASSERT_TRUE(action && page.Source) << view;
        bool onBar = false;
        for (const QToolBar *bar : page.Pages->findChildren<QToolBar *>())
            onBar = onBar || bar->actions().contains(action);
        EXPECT_TRUE(onBar) << view;
        action->setChecked(false);
        EXPECT_TRUE(page.Source->isHidden()) << view;
        action->setChecked(true);
        EXPECT_FALSE(page.Source->isHidden()) << view;
    }
}

// Catches a double click on a validator message that leaves the source pane where it was
// instead of at the message's line (and a row mapped to another message through the sorter).
TEST_F(SiteCheckerWindow, DoubleClickOnAValidatorMessageGoesToItsLine)
{
    site.Serve("/lines.html",
               "<html>\n<head><title>Lines</title></head>\n<body>\n<p>one</p>\n<p>two</p>\n<p>three</p>\n"
               "<img src=\"/pic.png\">\n<p>four</p>\n</body>\n</html>\n",
               "text/html");
    TfrmSiteChecker &w = Window(1);
    qvCustomScan::ScanSettings().ScanURL = site.url("/lines.html");
    Crawl(w, true);
    TSiteToolPage &page = w.ActivePage();
    TTreeNode *node = TopLevelOf(w, "/lines.html");
    ASSERT_NE(node, nullptr);
    const auto *info = qobject_cast<const TValidationInfo *>(node->Record->GetExtraData());
    ASSERT_TRUE(info && info->Details()->Count() > 0);
    int detail = -1; // the message about the picture, on line 7
    for (int i = 0; i < info->Details()->Count(); ++i)
        if (info->Details()->GetItems(i)->LineNum == 7)
            detail = i;
    ASSERT_GE(detail, 0);
    Select(w, node);
    page.Tree->expand(page.Sorter->IndexOf(node));
    const QModelIndex child = page.Sorter->IndexOf(node->Children[size_t(detail)]);
    ASSERT_TRUE(child.isValid());
    page.Tree->setCurrentIndex(child);
    emit page.Tree->doubleClicked(child);
    int line = -1, column = -1;
    page.Source->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 6);
    EXPECT_EQ(column, info->Details()->GetItems(detail)->ColNum - 1);
    EXPECT_TRUE(page.Source->text().contains(QLatin1String("<p>four</p>")));
}

// Catches the source pane of a cached page read by a guess of its own: a page whose server names
// windows-1251 in its Content-Type and whose head names no character set was shown as
// Windows-1252.
TEST_F(SiteCheckerWindow, SourcePaneReadsThePageInTheServersCharacterSet)
{
    site.Serve("/cyrillic.html", "<html>\n<head><title>t</title></head>\n<body>\n<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>\n</body>\n</html>\n",
               "text/html; charset=windows-1251");
    TfrmSiteChecker &w = Window(1);
    qvCustomScan::ScanSettings().ScanURL = site.url("/cyrillic.html");
    Crawl(w, true);
    TTreeNode *node = TopLevelOf(w, "/cyrillic.html");
    ASSERT_NE(node, nullptr);
    Select(w, node);
    EXPECT_TRUE(w.ActivePage().Source->text().contains(QString::fromUtf16(u"<p>\u041F\u0440\u0438\u0432\u0435\u0442</p>")))
        << w.ActivePage().Source->text().toStdString();
}

} // namespace
