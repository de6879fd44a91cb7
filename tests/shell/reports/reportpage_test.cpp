// The report tab of the report views: its tool bar taking turns with the view's commands, the
// dated reports it writes and lists, showing, deleting and saving an entry, and a report that
// cannot be written.

#include "QStringPrinter.h"

#include "reports/qvReportPage.h"
#include "reports/qvReportViewTools.h"
#include "reports/qvSaveDialog.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "model/qvClassesProject.h"

#include "browser/WebBrowser2.h"
#include "platform/qvRegistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QStandardItemModel>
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
        // Reports of a minute of the test's own: the reports one test writes share their file
        // (the second replaces the first), whatever minute the clock turns to between them.
        page->SetGenerator([this] {
            ++generated;
            page->GenerateWith([this] {
                return qv::WriteReportOfMinute(page->Folder(), QStringLiteral("tool_"), kReportMinute, false,
                                               QStringLiteral("DEFAULT_REPORT"), [this](const QString &tag, QByteArray &text) {
                                                   if (tag != QLatin1String("REPORTCONTENT"))
                                                       return false;
                                                   text = content.toUtf8();
                                                   return true;
                                               });
            });
        });
        commands = new QToolBar(view.get());
        tabs = new QTabWidget(view.get());
        tabs->addTab(new QWidget, QStringLiteral("Analysis"));
        page->LayOutView(commands, tabs, QStringLiteral("Report"), [this] { ++changes; });
        return page;
    }
    static constexpr qint64 kReportMinute = 66000000;
    QString Report(qint64 minutes) const { return QDir(page->Folder()).filePath(QStringLiteral("tool_%1.html").arg(minutes)); }
    void Write(const QString &file) const
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<p>old</p>");
    }

    std::unique_ptr<QWidget> view;
    QStandardItemModel model;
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

// Catches a history list shown beside a browser made while it was hidden that stays 0 pixels
// wide or without the reports written meanwhile, a width the user gave the list lost when it is
// hidden and shown again or when the view is made anew from its settings, and a width from a
// damaged settings file taken as it is.
TEST_F(ReportPage, HistoryShowsAtAUsableWidthAndKeepsTheUsersWidth)
{
    for (const TBrowser browser : {TBrowser::Web, TBrowser::Text}) {
        SCOPED_TRACE(browser == TBrowser::Text ? "text" : "web");
        Build({.Browser = browser});
        view->resize(1000, 600);
        view->show();
        tabs->setCurrentIndex(1); // the browser made, the list hidden
        QCoreApplication::processEvents();
        ASSERT_FALSE(page->HistoryShown());
        Write(Report(100)); // an automatic report, written behind the page's back

        page->acViewHistory->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(page->HistoryShown());
        EXPECT_EQ(page->History()->count(), 2) << "the list shown is the folder's";
        EXPECT_GE(page->History()->width(), 120);
        EXPECT_LE(page->History()->width(), page->width() / 2);

        // The user drags the list to 300 pixels, hides it and shows it again.
        const int total = page->width() - page->handleWidth();
        page->setSizes(page->indexOf(page->History()) == 1 ? QList<int>{total - 300, 300} : QList<int>{300, total - 300});
        emit page->splitterMoved(total - 300, 1);
        page->acViewHistory->trigger();
        page->acViewHistory->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(page->History()->width(), 300);

        TRegistryIniFile settings;
        page->SaveHistorySettings(settings, QStringLiteral("Tool"), QStringLiteral("pnlHistory"));
        Build({.Browser = browser});
        page->LoadHistorySetting(settings, QStringLiteral("Tool"), QStringLiteral("pnlHistory"), false);
        EXPECT_TRUE(page->HistoryShown());
        view->resize(1000, 600);
        view->show();
        tabs->setCurrentIndex(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(page->History()->width(), 300);

        settings.WriteInteger(QStringLiteral("Tool"), QStringLiteral("pnlHistory"), 100000);
        Build({.Browser = browser});
        page->LoadHistorySetting(settings, QStringLiteral("Tool"), QStringLiteral("pnlHistory"), true);
        view->resize(1000, 600);
        view->show();
        tabs->setCurrentIndex(1);
        QCoreApplication::processEvents();
        EXPECT_GE(page->History()->width(), 120);
        EXPECT_LE(page->History()->width(), page->width() / 2);
    }
}

// Catches "Generate" and the exports of the rows enabled with nothing to report, and an HTML
// export enabled while another tab is shown: it would save a report the user does not see,
// written from rows changed since.
TEST_F(ReportPage, CommandsFollowTheRowsAndTheHTMLExportTheReportOnScreen)
{
    Build({.Browser = TBrowser::Text});
    bool rows = false;
    QAction *csv = std::get<0>(page->AddTreeExports(model, QStringLiteral("Tool Report")));
    page->SetReportable([&rows] { return rows; });
    view->show();
    for (QAction *a : {page->acNewReport, csv, page->acExportHTML})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();

    rows = true;
    page->UpdateCommands();
    EXPECT_TRUE(page->acNewReport->isEnabled());
    EXPECT_TRUE(csv->isEnabled());
    EXPECT_FALSE(page->acExportHTML->isEnabled()) << "no report on screen";

    tabs->setCurrentIndex(1);
    EXPECT_TRUE(page->acExportHTML->isEnabled());
    tabs->setCurrentIndex(0);
    EXPECT_FALSE(page->acExportHTML->isEnabled());
    tabs->setCurrentIndex(1);
    rows = false;
    page->UpdateCommands();
    EXPECT_FALSE(page->acExportHTML->isEnabled());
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
