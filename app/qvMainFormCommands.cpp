// TfrmMain: the commands that open dialogs and tools, the interface style and language
// texts, the automatic update check, and the unattended job on the schedule timer.

#include "qvMainForm.h"

#include "app/qvBaseForm.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUIStyle.h"
#include "app/qvUtilsFolders.h"
#include "app/qvUtilsSystem.h"
#include "app/qvViewCommands.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "platform/qvLockFile.h"
#include "qvAboutQV.h"
#include "qvHelp.h"
#include "qvNavigation.h"
#include "qvQtTranslations.h"
#include "qvShellHooks.h"
#include "qvStartup.h"
#include "qvUnattendedRun.h"
#include "qvUpdateCheck.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUrl>

#include <cstdio>
#include <stdexcept>

namespace {

QString MainFormCommandsMainText(const QString &key) { return qv::qvText(QStringLiteral("qvMainForm"), key); }

QString UpdaterProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/skupdater"); }

// Lets queued work run for `milliseconds`, so that views settle before a command runs.
void ProcessMessagesFor(int milliseconds)
{
    // Each pass handles pending events for at most 50 ms or until none are left, so the deadline
    // is tested often. With 1000 the loop ends after about a second, later only when a single
    // event handler runs past the deadline.
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

QString TfrmMain::UpdaterPath;

// The actions must have been made before this runs, because Action() gives nullptr for an unknown
// name and the result is used at once. The hooks must be filled in by then too: whether a hooked
// action is enabled is decided here, once.
void TfrmMain::ConnectCommands()
{
    // The hook passed in serves only as a yes or no for setEnabled(). The lambdas fetch it again
    // from qv::Hooks() at the click, so the call goes to whatever hook is installed at that
    // moment.
    const auto hookAction = [this](const char *name, auto hook, std::function<void()> run) {
        QAction *action = Action(QString::fromLatin1(name));
        action->setEnabled(bool(hook));
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    };
    qv::ShellHooks &hooks = qv::Hooks();
    hookAction("acHTMLEditor", hooks.htmlEditor, [] { qv::Hooks().htmlEditor(); });
    hookAction("acEngineWizard", hooks.engineWizard, [] { qv::Hooks().engineWizard(); });
    hookAction("acExportEngines", hooks.exportEngines, [] { qv::Hooks().exportEngines(); });
    hookAction("acTestConnect", hooks.testConnection, [] { qv::Hooks().testConnection(); });
    // A true answer from the hook means the list has to be read again. When the project list view
    // does not exist, or lacks the interface, dynamic_cast gives nullptr and the refresh is
    // skipped.
    hookAction("acBulkProjects", hooks.bulkProjects, [this] {
        if (qv::Hooks().bulkProjects())
            if (auto *projects = dynamic_cast<qv::IProjectsView *>(FViews.Existing(qv::kViewProjects)))
                projects->RefreshList();
    });
    hookAction("acOptions", hooks.showOptions, [this] { ShowOptions(); });
    // Started by hand, the service gets no "/bg", and neither the due date nor the service's lock
    // is looked at, unlike in RunAutomaticUpdateCheck().
    Connect(QStringLiteral("acSearchForUpdates"), [] {
        if (QFileInfo::exists(UpdaterPathOrDefault()))
            QProcess::startDetached(UpdaterPathOrDefault(), {});
    });
    Connect(QStringLiteral("acConfigDirectory"), [] { QDesktopServices::openUrl(QUrl::fromLocalFile(DataFolder)); });
    Connect(QStringLiteral("acHelpContent"), [this] { ShowHelp(0); });
    // Without a docked view this falls back to context 0, the same page that acHelpContent opens.
    Connect(QStringLiteral("acReadHelp"), [this] {
        ShowHelp(FAttachedView ? FAttachedView->HelpContext() : 0);
    });
    Connect(QStringLiteral("acAbout"), [] { ShowAbout(); });
}

// Worked out at each call, so a path set later applies from the next start of the service.
QString TfrmMain::UpdaterPathOrDefault()
{
    return UpdaterPath.isEmpty() ? UpdaterProgram() : UpdaterPath;
}

// Can be run again at any time after the actions exist; ShowOptions() does so after a language
// change. The steps go from general to special: the later ones write over captions that the first
// pass may have set.
void TfrmMain::SetStrings()
{
    qv::ApplyQtTranslations(g_Language); // key names of the shortcuts
    // An action's name doubles as the key of its text. Actions without such a text keep the
    // caption they have.
    for (auto it = FActions.cbegin(); it != FActions.cend(); ++it)
        if (qv::TextTable::Has(QStringLiteral("qvMainForm"), it.key()))
            it.value()->setText(MainFormCommandsMainText(it.key()));
    for (const qv::NavCommand &command : qv::NavigationCommands())
        Action(QString::fromLatin1(command.name))->setText(MainFormCommandsMainText(qv::NavCaptionKey(command)));
    // These two texts take the program's name through arg(), which the pass over FActions does not
    // fill in, so they are set after it.
    Action(QStringLiteral("acAbout"))->setText(MainFormCommandsMainText(QStringLiteral("IDS_53")).arg(QCoreApplication::applicationName()));
    Action(QStringLiteral("acExit"))->setText(MainFormCommandsMainText(QStringLiteral("ID_Exit")).arg(QCoreApplication::applicationName()));
    RetranslateMenus();
    // The converter of the earlier product generation is not delivered: the command says so
    // rather than failing with a library name.
    QAction *import = Action(QStringLiteral("acImportOld"));
    // With the converter present the tool tip is set empty, and QAction::toolTip() then falls back
    // to the action's own text. The status tip is therefore the caption in that case and the
    // "missing" text otherwise.
    const bool converter = HasOldProjectConverter();
    import->setEnabled(converter);
    import->setToolTip(converter ? QString() : MainFormCommandsMainText(QStringLiteral("ImportMissing")));
    import->setStatusTip(import->toolTip());
}

void TfrmMain::LoadUIStyle()
{
    try {
        qv::ApplyUIStyle(g_Theme);
    } catch (...) {
        // a style that fails to load leaves the current one
    }
}

void TfrmMain::ShowHelp(int context)
{
    if (!qv::ShowHelpPage(g_Language, context))
        statusBar()->showMessage(MainFormCommandsMainText(QStringLiteral("HelpMissing")), 5000);
}

void TfrmMain::WMAfterShow()
{
    // An unattended run gets neither the start sound nor an update service beside its job.
    if (qv::IsUnattended())
        return;
    qv::PlayEventSound(qv::seProgramStart);
    RunAutomaticUpdateCheck();
}

bool TfrmMain::RunAutomaticUpdateCheck()
{
    // g_LastCheck is only read here; starting the service does not move the date of the last check
    // in this method.
    if (!qv::IsUpdateCheckDue(qv::DayNumber(QDate::currentDate()), g_LastCheck, g_UpdateInterval, g_UpdateMode))
        return false;
    // A service still running (checking, or waiting for the user) is not joined by another.
    if (qv::platform::ExclusiveLockFile::IsLocked(UpdateServiceLockFile()))
        return false;
    const QString updater = UpdaterPathOrDefault();
    // True means that the service process was started, not that it has finished or found an
    // update. A missing program file gives false without an attempt to start it.
    return QFileInfo::exists(updater) && QProcess::startDetached(updater, {QStringLiteral("/bg")});
}

void TfrmMain::StartWebsiteAnalysis()
{
    // The pair is selected first, so that its view has been shown by the time Existing() looks for
    // it. RunUnattendedAction() uses the same pair (1, 0) for the analysis.
    SelectNavItem(1, 0);
    auto *analysis = dynamic_cast<qv::IAnalysisCommands *>(FViews.Existing(qv::kViewAnalysis));
    if (!analysis)
        return;
    // Runs from the event loop (queued after the new project wizard): nothing may leave it.
    try {
        analysis->acStartAnalysisExecute();
    } catch (const qv::EAbort &) {
        // the view has told the user already, or the user stopped the run
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
    }
}

void TfrmMain::ShowOptions()
{
    // Kept before the dialog runs, because the dialog may change g_Language and the old value is
    // needed for the comparison further down.
    const int languageBefore = g_Language;
    if (!qv::Hooks().showOptions())
        return;
    // The data module comes first: the views that listen to it switch their titles, and the header
    // label below copies the docked view's title.
    if (qv::DM)
        qv::DM->SetLanguage(g_Language); // every window that listens switches its texts
    SetStrings();
    if (FAttachedView)
        FHeaderLabel->setText(FAttachedView->windowTitle()); // the docked view's caption, switched too
    FMainPanel->setFocus();
    LoadUIStyle();
    if (auto *projects = dynamic_cast<qv::IProjectsView *>(FViews.Existing(qv::kViewProjects)))
        projects->RefreshList();
    ApplyQVMode();
    // The note appears once in the life of this window. A change from language 0 to 1 shows it; a
    // change back to 0 later does not.
    if (g_Language != languageBefore && !FLanguageNoteShown) {
        FLanguageNoteShown = true;
        QMessageBox::information(this, QCoreApplication::applicationName(), MainFormCommandsMainText(QStringLiteral("IDS_61")));
    }
    // Comes last, so that the docked view is refreshed with the new language, style and mode
    // already in force.
    if (auto *refreshable = dynamic_cast<qv::IRefreshableView *>(FAttachedView))
        refreshable->Refresh();
}

// The pointer returned is not null and still belongs to the view in FViews. Events are processed
// between selecting and looking up, so that work queued by the selection is done before the
// command runs.
template <class Commands>
Commands *TfrmMain::ShowViewFor(int section, int view, const char *windowId, const char *missingKey)
{
    SelectNavItem(section, view);
    QCoreApplication::processEvents();
    auto *commands = dynamic_cast<Commands *>(FViews.Existing(QString::fromLatin1(windowId)));
    if (!commands)
        throw std::runtime_error(MainFormCommandsMainText(QString::fromLatin1(missingKey)).toStdString());
    return commands;
}

void TfrmMain::RunUnattendedAction(qv::TUnattendedAction action)
{
    // What a view's command raises is not caught here; it passes to the caller of the runAction
    // step. Ranking, for example, docks the pair (5, 0) and calls acStartQueryExecute() on it.
    switch (action) {
    case qv::TUnattendedAction::Ranking:
        ShowViewFor<qv::IRankingCommands>(5, 0, qv::kViewRanking, "RankingMissing")->acStartQueryExecute();
        return;
    case qv::TUnattendedAction::Submit:
        ShowViewFor<qv::ISubmissionCommands>(6, 10, qv::kViewSubmission, "SubmissionMissing")->acSubmitExecute();
        return;
    case qv::TUnattendedAction::Analysis:
        ShowViewFor<qv::IAnalysisCommands>(1, 0, qv::kViewAnalysis, "AnalysisMissing")->acStartAnalysisExecute();
        return;
    case qv::TUnattendedAction::None:
        return;
    }
}

void TfrmMain::TimerScheduleTimer()
{
    // The timer is stopped before anything else: the steps below process events, and a repeating
    // timer could fire again in the middle of the job and start it twice.
    FTimerSchedule.stop();
    const QStringList args = QCoreApplication::arguments();
    // Argument 1 names the action; 2 and 3 go to the job unread. value() gives an empty string for
    // an argument that was not passed, so a short command line does not fail here.
    const qv::TUnattendedAction action = qv::UnattendedActionOf(args.value(1));
    qv::UnattendedSteps steps;
    steps.hasProject = [this] { return HasProject(); };
    steps.closeProject = [this] { CloseProject(); };
    steps.openProject = [this](const QString &file) { OpenProject(file); };
    steps.settle = [] { ProcessMessagesFor(1000); };
    steps.runAction = [this](qv::TUnattendedAction a) { RunUnattendedAction(a); };
    // Stays false when the job raises, so that the exit code below reports a failure in that case
    // too.
    bool succeeded = false;
    try {
        succeeded = qv::RunUnattendedJob(action, args.value(2), args.value(3), steps);
    } catch (const std::exception &e) {
        // The log itself could not be written: standard error is all that is left.
        std::fprintf(stderr, "%s\n", e.what());
    }
    QCoreApplication::processEvents();
    // The scheduler sees what the log's last line says.
    QCoreApplication::exit(succeeded ? 0 : qv::kExitRunFailed);
}

void TfrmMain::ComeForward(const QStringList &arguments)
{
    // show() alone would leave a minimized window minimized, so it is restored first.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    const QString file = arguments.value(1);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // Not inside the channel's read: the opening may ask questions in modal dialogs.
    QMetaObject::invokeMethod(this, [this, file] { OpenProjectFile(file); }, Qt::QueuedConnection);
}
