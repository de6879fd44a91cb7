// The general report builder's window, headless: the tree of saved reports, the three ways of
// picking a report, moves and drops, docking and the main window's close chain, the help text
// and the browser's time limits, and the road from two reports of the report window to the
// shown, saved and PDF forms of the general report.

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvViewRegistry.h"
#include "browser/qvUtilsBrowser.h"
#include "browser/WebBrowser2.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/rprtr.h"
#include "host/qvShellHost.h"
#include "ModalDriver.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "platform/qvRegistry.h"
#include "QStringPrinter.h"
#include "qvGeneralReport.h"
#include "qvGeneralReport_p.h"
#include "qvMainForm.h"
#include "reports/qvReports.h"
#include "templates/qvSelectTemplate.h"
#include "TestFiles.h"
#include "web/qvGlobalLists.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocale>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QWebEngineScript>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace qv;

namespace {

bool Settle(const std::function<bool()> &condition, int milliseconds = 30000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

QString RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QVariant ScriptValue(TWebBrowser2 *browser, const char *script)
{
    // Shared, since a late answer may come after the wait gave up.
    auto answer = std::make_shared<std::optional<QVariant>>();
    browser->page()->runJavaScript(QString::fromLatin1(script), QWebEngineScript::ApplicationWorld,
                                   [answer](const QVariant &value) { *answer = value; });
    Settle([answer] { return answer->has_value(); });
    return answer->value_or(QVariant());
}

QString BrowserHtml(TWebBrowser2 *browser)
{
    QString html;
    GetBrowserHTML(browser, html);
    return html;
}

class GeneralReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        LoadSharedTexts();
        DM = &dm;
        project.SetTitle(QStringLiteral("Fixture site"));
        project.SetURL(QStringLiteral("http://site.test/"));
        project.GetEngineSubmissionItems()->Loaded = true;
        SetCurrentProject(&project);
        folder = QDir(GetReportFolder(&project));
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        SetStatusTextHandler([this](int panel, const QString &text) {
            if (panel == 1)
                status = text;
        });
        SetInteraction({[this](TAskKind, const QString &, const QString &text) {
                            asked << text;
                            return answer;
                        },
                        [this](const QString &file) { opened << file; }});
        g_HTMLBrowser = QStringLiteral("true"); // the saved HTML report is "opened" by a program that does nothing
    }
    void TearDown() override
    {
        TQVCustomForm::Free(view);
        SetSaveDialogDelegate({});
        SetInteraction({});
        SetStatusTextHandler({});
        SetCurrentProject(nullptr);
        DM = nullptr;
        folder.removeRecursively();
        ResetProgramSettings();
    }

    void Save(const char *name, const QByteArray &bytes = "<html><body><div id=report_content>x</div></body></html>")
    {
        ASSERT_TRUE(qv::test::WriteBytes(folder.filePath(QString::fromLatin1(name)), bytes));
    }
    TfrmGeneralReport *Show()
    {
        view = TQVCustomForm::Create<TfrmGeneralReport>();
        view->HelpTextTimeout = 60000; // the first page of a test run starts Chromium
        view->resize(1118, 708);
        view->show();
        // The help text the first showing posts is in before the test acts, as for a user.
        EXPECT_TRUE(Settle([this] { return !view->Browser()->url().isEmpty(); }));
        return view;
    }
    QTreeWidget *Tree() const { return view->HistoryTree(); }
    QTreeWidget *List() const { return view->ReportList(); }
    QTreeWidgetItem *Node(int type, int child = 0) const { return Tree()->topLevelItem(type - 1)->child(child); }
    QList<int> ListedTypes() const
    {
        QList<int> types;
        for (const TReportEntry &entry : view->Selection().Entries())
            types << entry.Type;
        return types;
    }
    void Press(QTreeWidget *widget, QTreeWidgetItem *item)
    {
        QTest::mousePress(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(item).center());
        QTest::mouseRelease(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(item).center());
    }
    // As a mouse gives it: a click, then the double click of its second press.
    void DoubleClick(QTreeWidget *widget, QTreeWidgetItem *item)
    {
        Press(widget, item);
        QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(item).center());
        QTest::mouseRelease(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(item).center());
    }
    // A drop as the item views get it at the end of a drag from `source`.
    void Drop(QTreeWidget *target, const char *source, QPoint at)
    {
        QMimeData data;
        data.setData(QString::fromLatin1(kReportDragFormat), source);
        // The drop reaches only the widget that took the drag when it entered.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &drop);
    }
    QPoint Below(QTreeWidget *widget) const { return {5, widget->viewport()->height() - 3}; }

    TDM dm{{}};
    TQVProject project;
    QDir folder;
    TfrmGeneralReport *view = nullptr;
    QString status;
    QStringList asked;
    QStringList opened;
    bool answer = true;
};

} // namespace

// Catches a report listed under the wrong type or date, names of other programs listed,
// types without reports left empty instead of saying so, and a status that miscounts.
TEST_F(GeneralReportWindowTest, TreeListsTheSavedReportsByType)
{
    Save("analysis_65220480.html");
    Save("seo_x.html");
    Save("seo_0.html");
    Save("ranking_65220500.html");
    Show();
    ASSERT_EQ(Tree()->topLevelItemCount(), 12);
    EXPECT_EQ(Tree()->topLevelItem(0)->text(0), QStringLiteral("Website Analysis"));
    ASSERT_EQ(Tree()->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(Node(1)->text(0),
              QLocale().toString(QDateTime(QDate(2024, 1, 1), QTime(0, 0)), DateTimeDisplayFormat));
    for (int type : {3, 4, 12}) {
        ASSERT_EQ(Tree()->topLevelItem(type - 1)->childCount(), 1) << type;
        EXPECT_EQ(Node(type)->text(0), QStringLiteral("<No reports were generated>")) << type;
        EXPECT_TRUE(Node(type)->icon(0).isNull());
    }
    EXPECT_EQ(status, QStringLiteral("Total available reports: 2; Selected reports: 0"));
}

// Catches a report added twice through different paths, the placeholder dragged in, drops
// that land in the wrong place, a list entry dropped on the tree that stays, moves off by
// one, and a tree side that leaves a list entry selected.
TEST_F(GeneralReportWindowTest, PickingDraggingAndMoving)
{
    Save("analysis_65220480.html");
    Save("ranking_65220500.html");
    Save("submission_65220600.html");
    Show();
    Tree()->setCurrentItem(Node(1));
    view->Action(QStringLiteral("acAddNode"))->trigger();
    ASSERT_EQ(ListedTypes(), QList<int>{1});
    DoubleClick(Tree(), Node(2));
    ASSERT_EQ(ListedTypes(), (QList<int>{1, 2}));
    DoubleClick(Tree(), Node(1));
    Press(Tree(), Node(1));
    Drop(List(), "tree", Below(List()));
    EXPECT_EQ(ListedTypes(), (QList<int>{1, 2})) << "one entry, however it was added";

    Press(Tree(), Node(3));
    Drop(List(), "tree", List()->visualItemRect(List()->topLevelItem(0)).center());
    EXPECT_EQ(ListedTypes(), (QList<int>{3, 1, 2})) << "a drop on an entry places it before";
    Tree()->topLevelItem(3)->setExpanded(true);
    Press(Tree(), Node(4)); // the placeholder
    Drop(List(), "tree", Below(List()));
    EXPECT_EQ(List()->topLevelItemCount(), 3);

    Press(List(), List()->topLevelItem(0));
    Drop(List(), "list", Below(List()));
    EXPECT_EQ(ListedTypes(), (QList<int>{1, 2, 3})) << "empty space: the end";
    Press(List(), List()->topLevelItem(0));
    Drop(Tree(), "list", {5, 5});
    EXPECT_EQ(ListedTypes(), (QList<int>{2, 3})) << "a drop on the tree removes";
    EXPECT_EQ(status, QStringLiteral("Total available reports: 3; Selected reports: 2"));

    view->lvReportEnter();
    Tree()->setCurrentItem(Node(1));
    view->Action(QStringLiteral("acAddNode"))->trigger();
    List()->setCurrentItem(List()->topLevelItem(1)); // the last but one
    view->Action(QStringLiteral("acMoveDown"))->trigger();
    EXPECT_EQ(ListedTypes(), (QList<int>{2, 1, 3}));
    EXPECT_FALSE(view->Action(QStringLiteral("acMoveDown"))->isEnabled()) << "now the last";
    List()->setCurrentItem(List()->topLevelItem(0));
    EXPECT_FALSE(view->Action(QStringLiteral("acMoveUp"))->isEnabled());
    EXPECT_EQ(view->ArrowButton()->text(), QStringLiteral("<"));

    view->tvHistoryEnter();
    EXPECT_TRUE(List()->selectedItems().isEmpty());
    EXPECT_EQ(view->Selection().Selected(), -1);
    EXPECT_EQ(view->ArrowButton()->text(), QStringLiteral(">"));
    EXPECT_FALSE(view->Action(QStringLiteral("acRemoveItem"))->isEnabled());
}

// Catches a delete without asking, a node removed although its file stayed, and a report shown
// from another file than the node names.
TEST_F(GeneralReportWindowTest, DisplayAndDeleteSavedReports)
{
    Save("analysis_65220480.html");
    Save("analysis_65220481.html");
    Show();
    Tree()->setCurrentItem(Node(1, 1));
    view->Action(QStringLiteral("acOpenHistory"))->trigger();
    const QUrl shown = QUrl::fromLocalFile(folder.filePath(QStringLiteral("analysis_65220481.html")));
    EXPECT_TRUE(Settle([&] { return view->Browser()->url() == shown; })) << view->Browser()->url().toString().toStdString();

    answer = false;
    view->Action(QStringLiteral("acDeleteHistory"))->trigger();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Are you sure you want to delete the selected report(s)?")});
    EXPECT_TRUE(folder.exists(QStringLiteral("analysis_65220481.html")));
    answer = true;
    view->Action(QStringLiteral("acDeleteHistory"))->trigger();
    EXPECT_FALSE(folder.exists(QStringLiteral("analysis_65220481.html")));
    EXPECT_EQ(Tree()->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(status, QStringLiteral("Total available reports: 1; Selected reports: 0"));

    ASSERT_TRUE(folder.remove(QStringLiteral("analysis_65220480.html"))); // gone behind the view's back
    asked.clear();
    Tree()->setCurrentItem(Node(1, 0));
    view->Action(QStringLiteral("acDeleteHistory"))->trigger();
    ASSERT_EQ(asked.size(), 2) << asked.join('|').toStdString();
    EXPECT_FALSE(asked[1].isEmpty()) << "the system's reason";
    EXPECT_EQ(Tree()->topLevelItem(0)->childCount(), 1) << "the node stays";
}

// Catches docking without a project, a selection lost when another view is docked, and the
// help text's time-out escaping CloseProject, which stopped the main window's close chain
// before the views after this one dropped the project.
TEST_F(GeneralReportWindowTest, DockingAndTheMainWindowsCloseChain)
{
    Save("analysis_65220480.html");
    TfrmMain form;
    form.show(); // the docked view is visible, so closing the project writes the help text
    SetCurrentProject(nullptr);
    auto *general = dynamic_cast<TfrmGeneralReport *>(form.Views().View(kViewGeneralReport));
    ASSERT_NE(general, nullptr);
    auto *reports = dynamic_cast<TfrmReports *>(form.Views().View(kViewReports));
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(general->HelpContext(), 89);
    EXPECT_FALSE(form.AttachView(general, 0));
    EXPECT_EQ(asked, QStringList{QStringLiteral("No project loaded. Please open an existing or create a new project.")});

    SetCurrentProject(&project);
    ASSERT_TRUE(form.AttachView(general, 0));
    EXPECT_EQ(form.HeaderText(), QStringLiteral("Reports: General Report")) << "the view names itself";
    general->HistoryTree()->setCurrentItem(general->HistoryTree()->topLevelItem(0)->child(0));
    general->acAddNodeExecute();
    ASSERT_TRUE(form.AttachView(form.Views().View(kViewProjects), 0));
    ASSERT_TRUE(form.AttachView(general, 0));
    EXPECT_EQ(general->Selection().Count(), 1) << "kept while undocked";

    general->HelpTextTimeout = 0; // the browser is never ready in time
    reports->SetCurrentFileName(QStringLiteral("/r/analysis_1.html"));
    form.CloseProject();
    EXPECT_EQ(general->Selection().Count(), 0);
    EXPECT_TRUE(reports->CurrentFileName().isEmpty()) << "the close chain went on";
}

// Catches a first showing without the help text, printing offered for it, and the waits for
// the browser without a limit (the report's wait hung, the help text's escaped as an error).
TEST_F(GeneralReportWindowTest, HelpTextAndTheBrowsersTimeLimits)
{
    view = TQVCustomForm::Create<TfrmGeneralReport>();
    view->HelpTextTimeout = 60000; // the first page of a test run starts Chromium
    view->show();
    ASSERT_TRUE(Settle([this] { return BrowserHtml(view->Browser()).contains("Create a report as follows:"); }));
    EXPECT_FALSE(view->Action(QStringLiteral("acPrint"))->isEnabled());
    EXPECT_FALSE(view->Action(QStringLiteral("acExportPDF"))->isEnabled());

    view->BlankPageTimeout = 0;
    EXPECT_THROW(view->GenerateReport(), EAbort);
    view->Action(QStringLiteral("acNewReport"))->setEnabled(true);
    view->acNewReportExecute();
    view->HelpTextTimeout = 0;
    EXPECT_THROW(view->ShowHelpText(), EAbort);
    EXPECT_NO_THROW(view->CloseProject());
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
}

// Catches a general report that misses a report or its heading, adds the heading of a report
// without the division, a saved HTML form without its style sheet, and a PDF whose fonts do
// not follow the PDF settings (or follow them without the setting's copy of the sheet).
TEST_F(GeneralReportWindowTest, FromTheReportWindowToHtmlAndPdf)
{
    TfrmReports *reports = TQVCustomForm::Create<TfrmReports>();
    const auto freeReports = qScopeGuard([reports] { TQVCustomForm::Free(reports); });
    dm.PrepareReportFiles(folder.path());
    // The errors report has no main division; the complete analysis and the submission have.
    struct Saved { const char *templateName; const char *title; const char *file; };
    for (const Saved &saved : {Saved{"ERRORS_REPORT", "Errors Report", "analysis_65220480.html"},
                               Saved{"ANALYSIS_REPORT", "Analysis Report", "analysis_65220481.html"},
                               Saved{"SUBMISSION_REPORT", "Submission Report", "submission_65220482.html"}}) {
        TReporter reporter;
        reporter.SetResName(QString::fromLatin1(saved.templateName));
        reporter.SetOutFileName(folder.filePath(QString::fromLatin1(saved.file)));
        reporter.OnTag = [reports](QObject *sender, const QByteArray &tag, QByteArray &text) {
            reports->OnHTMLReporterTag(sender, tag, text);
        };
        reports->Hint = QString::fromLatin1(saved.title);
        reporter.Generate();
    }
    Show();
    for (auto [type, child] : {std::pair{1, 0}, {1, 1}, {3, 0}}) {
        Tree()->setCurrentItem(Node(type, child));
        view->acAddNodeExecute();
    }
    ASSERT_EQ(view->Selection().Count(), 3);

    view->Action(QStringLiteral("acNewReport"))->trigger();
    ASSERT_TRUE(Settle([this] { return view->Action(QStringLiteral("acExportPDF"))->isEnabled(); }));
    const QString analysis = QStringLiteral("Website Analysis - ") + ReportDateText(65220481);
    const QString submission = QStringLiteral("Submission - ") + ReportDateText(65220482);
    QString shown;
    ASSERT_TRUE(Settle([&] { return (shown = BrowserHtml(view->Browser())).contains(submission); })) << shown.toStdString();
    EXPECT_TRUE(shown.contains(analysis));
    EXPECT_FALSE(shown.contains(ReportDateText(65220480))) << "the errors report has no division";
    EXPECT_TRUE(view->Browser()->url().fileName().startsWith(QStringLiteral("general_")));
    EXPECT_TRUE(ScriptValue(view->Browser(), "document.getElementById('id_desc').getBoundingClientRect().right"
                                             " <= document.documentElement.clientWidth").toBool())
        << "the header ends inside the window";

    QTemporaryDir out;
    QString proposed;
    SetSaveDialogDelegate([&](TSaveDialog &dialog) {
        proposed = dialog.FileName;
        dialog.FileName = out.filePath(QFileInfo(dialog.FileName).fileName());
        return true;
    });
    view->acExportHTMLExecute();
    EXPECT_EQ(proposed, folder.filePath(QStringLiteral("Report.html"))) << "in the project's reports";
    const QByteArray saved = qv::test::ReadBytes(out.filePath(QStringLiteral("Report.html")));
    EXPECT_TRUE(saved.contains(submission.toUtf8()));
    EXPECT_TRUE(saved.contains("Report_files/template_blue.css"));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("Report_files/template_blue.css"))));

    g_PDFCommonFontName = QStringLiteral("DejaVu Serif");
    view->acExportPDFExecute();
    EXPECT_EQ(proposed, folder.filePath(QStringLiteral("Report.pdf")));
    const QString pdf = out.filePath(QStringLiteral("Report.pdf"));
    ASSERT_EQ(opened.value(opened.size() - 1), pdf) << asked.join('|').toStdString();
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Title: +Report\\n"))))
        << "the PDF keeps the report's title";
    const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    EXPECT_TRUE(text.contains(analysis)) << text.toStdString();
    EXPECT_TRUE(text.contains(submission)) << text.toStdString();
    EXPECT_TRUE(RunTool(QStringLiteral("pdffonts"), {pdf}).contains(QStringLiteral("DejaVuSerif")));
    // The same report with the plain sheet has no such font: the edits made it.
    const QString plain = out.filePath(QStringLiteral("plain.pdf"));
    dm.HTML2PDF(out.filePath(QStringLiteral("Report.html")), plain, false, -1);
    EXPECT_FALSE(RunTool(QStringLiteral("pdffonts"), {plain}).contains(QStringLiteral("DejaVuSerif")));
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
}

// Catches a preview that cannot draw the shown report (the browser's print never answering, or
// failing) and a failure raised through the dialog's event loop instead of shown.
TEST_F(GeneralReportWindowTest, PrintPreviewDrawsTheShownReport)
{
    Save("analysis_65220480.html");
    Show();
    Tree()->setCurrentItem(Node(1));
    view->acAddNodeExecute();
    view->acNewReportExecute();
    ASSERT_TRUE(Settle([this] { return view->Action(QStringLiteral("acPrintPreview"))->isEnabled(); }));
    ASSERT_TRUE(Settle([this] { return BrowserHtml(view->Browser()).contains("Website Analysis - "); }));
    int pages = -1;
    qv::test::WhenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog *dialog) {
        if (auto *preview = dialog->findChild<QPrintPreviewWidget *>())
            pages = preview->pageCount();
        dialog->reject();
    });
    view->acPrintPreviewExecute();
    EXPECT_GT(pages, 0);
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
}

// Catches a chosen template that is not stored in the project or not marked as a change.
TEST_F(GeneralReportWindowTest, TemplateSetsTheProjectsTemplateAndGenerates)
{
    CreateSharedStores();
    const auto freeStores = qScopeGuard([] { FreeSharedStores(); });
    for (const char *name : {"Blue", "Agency"})
        SharedStores()->Reports->Items()->Add()->SetName(QString::fromLatin1(name));
    project.SetReportTemplate(QStringLiteral("Blue"));
    project.SetModified(false);
    Show();
    QString preselected;
    qv::test::WhenShown<TfrmSelectTemplate>([&](TfrmSelectTemplate *dialog) {
        preselected = dialog->cbTemplate->currentText();
        dialog->cbTemplate->setCurrentIndex(dialog->cbTemplate->findText(QStringLiteral("Agency")));
        dialog->accept();
    });
    view->acTemplateExecute();
    EXPECT_EQ(preselected, QStringLiteral("Blue"));
    EXPECT_EQ(project.GetReportTemplate(), QStringLiteral("Agency"));
    EXPECT_TRUE(project.GetModified());
    EXPECT_TRUE(Settle([this] { return view->Browser()->url().fileName().startsWith(QStringLiteral("general_")); }));
}

// Catches the builder's width and switch not kept between runs.
TEST_F(GeneralReportWindowTest, SettingsKeepTheBuilderPanel)
{
    {
        TRegistryIniFile settings;
        settings.WriteInteger(QStringLiteral("General Reports"), QStringLiteral("dockBuilder"), 300);
        settings.WriteBool(QStringLiteral("General Reports"), QStringLiteral("acViewReportBuilder"), false);
    }
    Show();
    EXPECT_FALSE(view->Action(QStringLiteral("acViewReportBuilder"))->isChecked());
    EXPECT_FALSE(view->BuilderPanel()->isVisible());
    view->Action(QStringLiteral("acViewReportBuilder"))->trigger();
    EXPECT_TRUE(view->BuilderPanel()->isVisible());
    EXPECT_EQ(view->BuilderPanel()->width(), 300);
    TQVCustomForm::Free(view);
    view = nullptr;
    const TRegistryIniFile settings;
    EXPECT_TRUE(settings.ReadBool(QStringLiteral("General Reports"), QStringLiteral("acViewReportBuilder"), false));
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("General Reports"), QStringLiteral("dockBuilder"), 0), 300);
}
