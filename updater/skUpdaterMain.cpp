#include "skUpdaterMain.h"

#include "skUpdateSettings.h"

#include "app/qvInteraction.h"
#include "platform/qvQuitSignal.h"
#include "widgets/qvLineBoxPaste.h"
#include "widgets/qvWindowActivation.h"

#include <QApplication>
#include <QTimer>

namespace sk {

std::unique_ptr<TfrmUpdater> StartUpdater(const QStringList &arguments, TUpdaterEnvironment environment)
{
    LoadUpdaterSettings();
    const bool background = IsBackgroundStart(arguments);
    ApplyUpdaterStyle();
    auto form = std::make_unique<TfrmUpdater>(background, std::move(environment));
    if (!background)
        form->show();
    // The search runs inside the event loop, so that ending the program from it ends the loop.
    QTimer::singleShot(0, form.get(), &TfrmUpdater::CheckForUpdates);
    return form;
}

int RunUpdater(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("skUpdater"));
    // In the background no window is shown; the service ends by itself, not with a last window.
    QApplication::setQuitOnLastWindowClosed(false);
    qv::InstallWindowInteraction();
    qv::InstallActivationReturn(&app);
    qv::InstallLineBoxPaste(&app);
    const std::unique_ptr<TfrmUpdater> form = StartUpdater(QApplication::arguments());
    // Stopped from outside, the service ends as Cancel ends it: its temporary and staging folders
    // and its lock go with it.
    qv::InstallQuitSignalHandler([window = form.get()] { qv::CloseWindowsInTurn(window); });
    return QApplication::exec();
}

} // namespace sk
