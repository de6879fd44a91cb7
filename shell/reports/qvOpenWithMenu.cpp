#include "qvOpenWithMenu.h"

#include "projects/qvRemoteFile.h"

#include "model/qvClassesProject.h"
#include "web/ThisAndThatSystem.h"
#include "web/ThisAndThatURL.h"
#include "web/qvSiteCopyPath.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

namespace qv {

QString OpenWithExtension(const QString &loc, const QString &defaultPage)
{
    const QString suffix = QFileInfo(StripURLParams(URLFileName(loc, defaultPage))).suffix();
    return suffix.isEmpty() ? QStringLiteral(".htm") : u'.' + suffix;
}

QString OpenWithLocalCopy(TQVProject *project, const QString &loc)
{
    // The name comes from an address: the site copy rule keeps it inside the folder and off the
    // files the analyses keep there ("analysis.dat", snapshots, reports).
    return SiteCopyPath(GetProjectDataFolder(project) + QStringLiteral("Analysis/"), loc, project->GetDefaultPage());
}

void FillOpenWithMenu(QMenu *menu, TQVProject *project, const QString &loc)
{
    menu->clear();
    if (!project || !IsWebURL(loc))
        return;
    QStringList programs;
    GetOpenWithPrograms(OpenWithExtension(loc, project->GetDefaultPage()), programs);
    for (const QString &line : programs) {
        const QString program = line.section(u'=', 0, 0);
        QAction *action = menu->addAction(line.section(u'=', 1));
        action->setToolTip(program);
        QObject::connect(action, &QAction::triggered, menu, [project, loc, program] {
            QString file;
            if (project->GetLocationType() == tlLocal) {
                file = OwnFileOfPage(*project, loc);
                if (file.isEmpty())
                    return;
            } else {
                file = OpenWithLocalCopy(project, loc);
                if (file.isEmpty())
                    return;
                QDir().mkpath(QFileInfo(file).path());
                const QString remote = RemoteFileOfPage(*project, loc);
                if (remote.isEmpty() || qv::GetRemoteFile(file, remote, false) != qv::TRemoteFileResult::Copied)
                    return;
            }
            // An argument list: the file name never reaches a shell.
            QProcess::startDetached(program, {file});
        });
    }
}

} // namespace qv
