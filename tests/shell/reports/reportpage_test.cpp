// The report tab of the report views: its tool bar taking turns with the view's commands, the
// dated reports it writes and lists, showing, deleting and saving an entry, and a report that
// cannot be written.

#include "QStringPrinter.h"

#include "reports/qvReportPage.h"
#include "reports/qvSaveDialog.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "model/qvClassesProject.h"

#include "browser/WebBrowser2.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

using qv::TReportPage;
using qv::TReportPageSetup;

namespace {

using TBrowser = TReportPageSetup::TBrowser;

class ReportPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::SetInteraction({[this](qv::TAskKind, const QString &, const QString &text) {
                                asked << text;
                                return answer;
                            },
                            {}});
    }
    void TearDown() override
    {
        qv::SetInteraction({});
        qv::SetSaveDialogDelegate({});
    }
    // A view of two tabs, the report page on the second, writing a report of one line.
    TReportPage *Build(TReportPageSetup setup)
    {
        setup.Prefix = QStringLiteral("tool_");
        setup.ExportName = QStringLiteral("Tool Report");
        view = std::make_unique<QWidget>();
        view->setWindowTitle(QStringLiteral("Tool"));
        page = new TReportPage(view.get(), setup);
        page->SetProject(&project);
        page->SetGenerator([this] {
            ++generated;
            page->GenerateDated(QStringLiteral("Tool Report"), [this] { return content; });
        });
        commands = new QToolBar(view.get());
        tabs = new QTabWidget(view.get());
        tabs->addTab(new QWidget, QStringLiteral("Analysis"));
        page->LayOutView(commands, tabs, QStringLiteral("Report"), [this] { ++changes; });
        return page;
    }
    QString Report(qint64 minutes) const { return QDir(page->Folder()).filePath(QStringLiteral("tool_%1.html").arg(minutes)); }
    void Write(const QString &file) const
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<p>old</p>");
    }

    std::unique_ptr<QWidget> view;
    TQVProject project;
    TReportPage *page = nullptr;
    QToolBar *commands = nullptr;
    QTabWidget *tabs = nullptr;
    QString content = QStringLiteral("<p>first</p>");
    int generated = 0, changes = 0;
    bool answer = false;
    QStringList asked;
};

} // namespace

// Catches a report tool bar shown beside the commands, a report tab that shows no fresh
// report or history, "Generate" that leaves the new report out of the history or shows the
// old text of a file written again in the same minute, a view docked again on its report tab
// or without its history, and a page without a project that keeps the project's history.
TEST_F(ReportPage, ReportTabSwapsToolBarsAndWritesAReport)
{
    Build({.Browser = TBrowser::Text});
    view->show();
    EXPECT_FALSE(commands->isHidden());
    EXPECT_TRUE(page->Tools()->isHidden());

    tabs->setCurrentIndex(1);
    EXPECT_TRUE(commands->isHidden());
    EXPECT_FALSE(page->Tools()->isHidden());
    EXPECT_EQ(generated, 1);
    EXPECT_EQ(changes, 1);
    const QString shown = page->ShownFile();
    EXPECT_TRUE(QFile::exists(shown)) << qPrintable(shown);
    EXPECT_TRUE(QFileInfo(shown).fileName().startsWith(QLatin1String("tool_")));
    EXPECT_EQ(QFileInfo(shown).absolutePath() + u'/', page->Folder());
    ASSERT_EQ(page->History()->count(), 1);
    EXPECT_EQ(Report(page->History()->item(0)->data(Qt::UserRole).toLongLong()), shown);

    tabs->setCurrentIndex(0);
    EXPECT_FALSE(commands->isHidden());
    EXPECT_TRUE(page->Tools()->isHidden());
    EXPECT_EQ(generated, 1);

    Write(Report(100));
    content = QStringLiteral("<p>second</p>");
    page->acNewReport->trigger();
    EXPECT_EQ(generated, 2);
    EXPECT_EQ(page->History()->count(), 2);
    EXPECT_TRUE(page->TextBrowser()->toPlainText().contains(QLatin1String("second")));

    tabs->setCurrentIndex(1);
    page->History()->clear();
    page->ViewAttached();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_GE(page->History()->count(), 2);

    page->SetProject(nullptr);
    EXPECT_EQ(page->History()->count(), 0);
}

// Catches entries of other prefixes or without a number, "Display" or a click showing another
// entry than the chosen one, a deletion without the user's yes, and an HTML export of another
// file than the one shown.
TEST_F(ReportPage, HistoryEntriesShowDeleteAndSave)
{
    for (const bool onClick : {false, true}) {
        SCOPED_TRACE(onClick ? "open on click" : "open by Display");
        Build({.Browser = TBrowser::Text, .OpenOnClick = onClick});
        for (const QString &name : {"tool_100.html", "tool_200.html", "tool_x.html", "other_300.html"})
            Write(QDir(page->Folder()).filePath(name));
        page->LoadHistory();
        ASSERT_EQ(page->History()->count(), 2);
        QListWidgetItem *older = page->History()->item(1);
        EXPECT_EQ(older->data(Qt::UserRole).toLongLong(), 100) << "newest first";

        page->History()->setCurrentItem(older);
        if (onClick)
            emit page->History()->itemClicked(older);
        else
            page->acOpenHistory->trigger();
        EXPECT_EQ(page->ShownFile(), Report(100));

        QTemporaryDir target;
        qv::SetSaveDialogDelegate([&](qv::TSaveDialog &dialog) {
            EXPECT_EQ(QFileInfo(dialog.FileName).fileName(), QStringLiteral("Tool Report.html"));
            dialog.FileName = target.filePath(QStringLiteral("saved.html"));
            return true;
        });
        page->acExportHTML->trigger();
        QFile saved(target.filePath(QStringLiteral("saved.html")));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), QByteArray("<p>old</p>"));

        for (const bool yes : {false, true}) {
            answer = yes;
            older->setSelected(true);
            page->acDeleteHistory->trigger();
            EXPECT_EQ(QFile::exists(Report(100)), !yes);
            EXPECT_EQ(page->History()->count(), yes ? 1 : 2);
        }
        EXPECT_TRUE(QFile::exists(Report(200)));
        QDir(page->Folder()).removeRecursively();
    }
}

// Catches a browser made after the page was laid out that gets no room beside the history list.
TEST_F(ReportPage, TheBrowserTakesTheRoomBesideTheHistory)
{
    Build({.Browser = TBrowser::Web});
    page->SetHistoryShown(true);
    view->resize(1000, 600);
    view->show();
    tabs->setCurrentIndex(1); // the report: generated, and the browser made
    QCoreApplication::processEvents();
    ASSERT_NE(page->WebBrowser(), nullptr);
    EXPECT_GE(page->WebBrowser()->width(), page->width() * 3 / 4 - page->handleWidth()) << page->History()->width();
    EXPECT_GT(page->History()->width(), 0);
}

// Catches a report that cannot be written passing silently or leaving the previous report as
// the one exported, and a Chromium view started before anything is shown.
TEST_F(ReportPage, AReportThatCannotBeWrittenShowsWhy)
{
    for (const TBrowser browser : {TBrowser::Text, TBrowser::Web}) {
        SCOPED_TRACE(browser == TBrowser::Text ? "text" : "web");
        Build({.Browser = browser});
        EXPECT_EQ(page->WebBrowser(), nullptr);
        page->acNewReport->trigger();
        EXPECT_TRUE(QFile::exists(page->ShownFile()));
        EXPECT_EQ(page->WebBrowser() != nullptr, browser == TBrowser::Web);

        // A file where the folder should be.
        page->SetProject(nullptr);
        QTemporaryDir home;
        const QString blocked = home.filePath(QStringLiteral("file"));
        Write(blocked);
        const QString saved = g_ReportFolder;
        g_ReportFolder = blocked + QStringLiteral("/Reports/");
        page->acNewReport->trigger();
        g_ReportFolder = saved;
        EXPECT_TRUE(page->ShownFile().isEmpty()) << qPrintable(page->ShownFile());
        if (browser == TBrowser::Text)
            EXPECT_FALSE(page->TextBrowser()->toPlainText().isEmpty());
    }
}
