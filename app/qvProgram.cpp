/*
 * Brings the program up and takes it down again in a fixed order. Start installs the dialogs and
 * services, applies language and theme, then creates the data module and after it the main window.
 * ListenForLaterStarts needs that window, since it owns the channel and receives the arguments
 * that a later process prepared with HandOverArguments. Finish frees the window before the data
 * module, and the destructor calls it too.
 */
#include "qvProgram.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "app/qvSealKeyNotice.h"
#include "app/qvUIStyle.h"
#include "browser/qvInternetProgress.h"
#include "data/qvDataModule.h"
#include "dialogs/qvFieldStarts.h"
#include "host/qvShellHost.h"
#include "net/zbFTPLib.h"
#include "platform/qvInstanceChannel.h"
#include "projects/qvFetchURL.h"
#include "qvMainForm.h"
#include "qvOptionsDialog.h"
#include "qvProjectDialogs.h"
#include "qvQtTranslations.h"
#include "qvSplashQV.h"
#include "widgets/qvLineBoxPaste.h"
#include "widgets/qvWindowActivation.h"

#include <QApplication>
#include <QFileInfo>

namespace qv {

TProgram::TProgram() = default;

TProgram::~TProgram() { Finish(); }

bool TProgram::Start(bool showSplash)
{
    // Set before the first step, so that Finish also cleans up after a Start that returned false
    // halfway.
    FStarted = true;
    InstallWindowInteraction();
    InstallSealKeyNotice();
    InstallProjectDialogs();
    InstallOptionsDialog();
    if (!IsUnattended())
        SetHostKeyDelegate(AskHostKeyQuestion); // unattended runs refuse unknown SFTP hosts
    LoadProgramSettings();
    ApplyQtTranslations(g_Language);
    RememberSystemStyle();
    ApplyUIStyle(g_Theme);
    InstallFieldStarts(QCoreApplication::instance());
    InstallActivationReturn(QCoreApplication::instance());
    InstallLineBoxPaste(QCoreApplication::instance());
    SetSiteFactServices(DefaultSiteFactServices());

    std::unique_ptr<TfrmSplashMain> splash;
    if (showSplash) {
        splash = std::make_unique<TfrmSplashMain>();
        splash->show();
        // The event loop is not running yet, so the splash is painted here at once; otherwise it
        // could stay blank during the steps below.
        splash->repaint();
        QCoreApplication::processEvents();
    }
    if (!CreateDataModule(TDataModuleFolders::Default()))
        return false;
    FMainForm = std::make_unique<TfrmMain>();
    SetMainWindow(FMainForm.get());
    // The website analysis and optimisation views and the report window exist from the start.
    FMainForm->GetSectionView(1, 0);
    FMainForm->GetSectionView(1, 1);
    FMainForm->Views().View(QString::fromLatin1(kViewReports));
    if (IsUnattended())
        FMainForm->setAttribute(Qt::WA_DontShowOnScreen);
    return true;
}

bool TProgram::ListenForLaterStarts(const QString &lockFileName)
{
    if (!FMainForm)
        return false;
    FChannel = new platform::InstanceChannel(lockFileName, FMainForm.get());
    QObject::connect(FChannel, &platform::InstanceChannel::ArgumentsReceived, FMainForm.get(),
                     [form = FMainForm.get()](const QStringList &arguments) { form->ComeForward(arguments); });
    return FChannel->Listen();
}

void TProgram::Finish()
{
    if (!FStarted)
        return;
    FStarted = false;
    // Noted before the window is freed: without a main window the start did not complete, and the
    // settings are left unwritten.
    const bool ran = FMainForm != nullptr;
    SetMainWindow(nullptr);
    FChannel = nullptr;
    FMainForm.reset();
    FreeDataModule();
    if (ran)
        SaveProgramSettings(); // also after unattended runs
}

QStringList HandOverArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // Argument 0 and whatever is not an existing file pass unchanged. Started in /home/u, an
        // existing a.sit becomes /home/u/a.sit.
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const QFileInfo file(argument);
        arguments << (i > 0 && file.isFile() ? file.absoluteFilePath() : argument);
    }
    return arguments;
}

} // namespace qv
