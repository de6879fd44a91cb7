#include "qvStartup.h"

#include "net/zbFTPLib.h"
#include "platform/qvSingleInstance.h"
#include "browser/qvBrowserRuntime.h"
#include "data/qvDataModule.h"
#include "app/qvInteraction.h"
#include "browser/qvInternetProgress.h"
#include "qvMainForm.h"
#include "app/qvOptions.h"
#include "qvProjectDialogs.h"
#include "qvProjectFiles.h"
#include "qvQtTranslations.h"
#include "app/qvRunMode.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "qvShellHost.h"
#include "qvSplashQV.h"
#include "qvUIStyle.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace qv {

namespace {

// Core services ask, tell and open documents through the shell's message boxes and the
// desktop; unattended runs show nothing.
void InstallInteraction()
{
    TInteraction interaction;
    interaction.Ask = [](TAskKind kind, const QString &caption, const QString &text) {
        QWidget *parent = QApplication::activeWindow();
        const auto [title, body] = MessageBoxTexts(caption, text, QApplication::applicationDisplayName());
        switch (kind) {
        case TAskKind::Information:
            QMessageBox::information(parent, title, body);
            return true;
        case TAskKind::Warning:
            QMessageBox::warning(parent, title, body);
            return true;
        case TAskKind::Error:
            QMessageBox::critical(parent, title, body);
            return true;
        case TAskKind::Confirmation:
            return QMessageBox::question(parent, title, body, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No) == QMessageBox::Yes;
        }
        return false;
    };
    interaction.OpenDocument = [](const QString &fileName) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    };
    SetInteraction(std::move(interaction));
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

int RunProgram(int argc, char *argv[])
{
    if (argc > 1 && QString::fromLocal8Bit(argv[1]).compare(QLatin1String("-runtasks"), Qt::CaseInsensitive) == 0) {
        QCoreApplication tasks(argc, argv); // the scheduler's timer: start the due runs, no window
        return RunDueTasksMain();
    }
    std::srand(unsigned(std::time(nullptr))); // the ranking check's random pauses
    SetUnattended(argc > 1 && UnattendedActionOf(QString::fromLocal8Bit(argv[1])) != TUnattendedAction::None);

    platform::SingleInstanceLock instance(QString::fromLatin1(kInstanceLockName));
    if (!IsUnattended() && !instance.TryAcquire())
        return 0; // another instance runs: end silently
    if (IsUnattended())
        qputenv("QT_QPA_PLATFORM", "offscreen"); // no display needed, none shown

    PrepareBrowserRuntime(); // Chromium's switches must be in place before the application exists
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane 11"));
    QApplication::setOrganizationName(QStringLiteral("Kestrune"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/quorvane11.svg")));
    QApplication::setQuitOnLastWindowClosed(true);

    InstallInteraction();
    InstallProjectDialogs();
    if (!IsUnattended())
        SetHostKeyDelegate(AskHostKeyQuestion); // unattended runs refuse unknown SFTP hosts
    LoadProgramSettings();
    ApplyQtTranslations(g_Language);
    RememberSystemStyle();
    ApplyUIStyle(g_Theme);

    std::unique_ptr<TfrmSplashMain> splash = std::make_unique<TfrmSplashMain>();
    if (!IsUnattended()) {
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents();
    }

    if (!CreateDataModule(TDataModuleFolders::Default()))
        return 1; // the data module has told the user why
    auto mainForm = std::make_unique<TfrmMain>();
    SetMainWindow(mainForm.get());
    // The website analysis and optimisation views exist from the start.
    mainForm->GetSectionView(1, 0);
    mainForm->GetSectionView(1, 1);
    splash.reset();

    if (IsUnattended())
        mainForm->setAttribute(Qt::WA_DontShowOnScreen);
    mainForm->show();
    if (!IsUnattended())
        QTimer::singleShot(0, mainForm.get(), [] { WarnUnwritableDocumentsFolder(); });
    const int result = app.exec();
    SetMainWindow(nullptr);
    mainForm.reset();
    FreeDataModule();
    SaveProgramSettings(); // also after unattended runs
    return result;
}

} // namespace qv
