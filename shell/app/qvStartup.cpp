#include "qvStartup.h"

#include "platform/qvSingleInstance.h"
#include "qvMainForm.h"
#include "qvOptions.h"
#include "qvRunMode.h"
#include "qvSplashQV.h"
#include "qvUIStyle.h"

#include <QApplication>
#include <QIcon>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace qv {

int RunProgram(int argc, char *argv[])
{
    std::srand(unsigned(std::time(nullptr))); // the ranking check's random pauses
    SetUnattended(argc > 1 && UnattendedActionOf(QString::fromLocal8Bit(argv[1])) != TUnattendedAction::None);

    platform::SingleInstanceLock instance(QString::fromLatin1(kInstanceLockName));
    if (!IsUnattended() && !instance.TryAcquire())
        return 0; // another instance runs: end silently
    if (IsUnattended())
        qputenv("QT_QPA_PLATFORM", "offscreen"); // no display needed, none shown

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane 11"));
    QApplication::setOrganizationName(QStringLiteral("Kestrune"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/quorvane11.svg")));
    QApplication::setQuitOnLastWindowClosed(true);

    ResetProgramSettings();
    RememberSystemStyle();
    ApplyUIStyle(g_Theme);

    std::unique_ptr<TfrmSplashMain> splash = std::make_unique<TfrmSplashMain>();
    if (!IsUnattended()) {
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents();
    }

    auto mainForm = std::make_unique<TfrmMain>();
    // The website analysis and optimisation views exist from the start.
    mainForm->GetSectionView(1, 0);
    mainForm->GetSectionView(1, 1);
    splash.reset();

    if (IsUnattended())
        mainForm->setAttribute(Qt::WA_DontShowOnScreen);
    mainForm->show();
    const int result = app.exec();
    mainForm.reset();
    return result;
}

} // namespace qv
