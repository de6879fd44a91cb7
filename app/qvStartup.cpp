#include "qvStartup.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "browser/qvBrowserRuntime.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "platform/qvInstanceChannel.h"
#include "platform/qvQuitSignal.h"
#include "platform/qvSingleInstance.h"
#include "projects/qvProjectFiles.h"
#include "qvMainForm.h"
#include "qvProgram.h"
#include "qvProjectDialogs.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace qv {

namespace {

// How long a later start tries to reach the running program, which may itself be starting.
constexpr int kHandOverTimeoutMs = 10000;

// An unattended run without its project or list would write a log named ".log" into the
// working folder and report nothing: it is refused before anything starts.
bool CheckUnattendedArguments(int argc, char *argv[])
{
    if (argc > 2 && argv[2][0] != '\0')
        return true;
    std::fprintf(stderr, "%s: %s needs a project file or a list of project files.\n", argv[0], argv[1]);
    return false;
}

// Projects, templates and reports all live in the documents folder; say so at once when
// nothing can be saved there, instead of failing at the first save.
void WarnUnwritableDocumentsFolder()
{
    const QString error = FolderWriteError(g_DocumentsPath);
    if (!error.isEmpty())
        AskUser(TAskKind::Warning, QString(),
                FormatText(qvText(QStringLiteral("qvMainForm"), QStringLiteral("IDS_DocumentsReadOnly")),
                           {QDir::toNativeSeparators(g_DocumentsPath), error}));
}

} // namespace

void EndOnQuitSignal(TProgram &program)
{
    InstallQuitSignalHandler([&program] { CloseWindowsInTurn(program.MainForm()); });
}

int RunProgram(int argc, char *argv[])
{
    if (argc > 1 && QString::fromLocal8Bit(argv[1]).compare(QLatin1String("-runtasks"), Qt::CaseInsensitive) == 0) {
        QCoreApplication tasks(argc, argv); // the scheduler's timer: start the due runs, no window
        return RunDueTasksMain();
    }
    std::srand(unsigned(std::time(nullptr))); // the ranking check's random pauses
    SetUnattended(argc > 1 && UnattendedActionOf(QString::fromLocal8Bit(argv[1])) != TUnattendedAction::None);
    if (IsUnattended() && !CheckUnattendedArguments(argc, argv))
        return kExitBadArguments;

    platform::SingleInstanceLock instance(QString::fromLatin1(kInstanceLockName));
    if (!IsUnattended() && !instance.TryAcquire()) {
        // Another instance runs: it comes forward and opens what this start was given.
        QCoreApplication handOver(argc, argv); // the socket's notifiers need an application
        platform::InstanceChannel::Send(instance.FileName(), HandOverArguments(argc, argv), kHandOverTimeoutMs);
        return 0;
    }
    if (IsUnattended())
        qputenv("QT_QPA_PLATFORM", "offscreen"); // no display needed, none shown

    PrepareBrowserRuntime(); // Chromium's switches must be in place before the application exists
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane 11"));
    QApplication::setOrganizationName(QStringLiteral("Kestrune"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/quorvane11.svg")));
    QApplication::setQuitOnLastWindowClosed(true);

    TProgram program;
    if (!program.Start(!IsUnattended()))
        return 1; // the data module has told the user why
    if (!IsUnattended())
        program.ListenForLaterStarts(instance.FileName());
    EndOnQuitSignal(program);
    program.MainForm()->show();
    if (!IsUnattended())
        QTimer::singleShot(0, program.MainForm(), [] { WarnUnwritableDocumentsFolder(); });
    const int result = app.exec();
    program.Finish();
    return result;
}

} // namespace qv
