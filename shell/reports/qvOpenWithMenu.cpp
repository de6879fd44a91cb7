#include "qvOpenWithMenu.h"

#include "projects/qvRemoteFile.h"

#include "app/qvInteraction.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatSystem.h"
#include "web/ThisAndThatURL.h"
#include "web/qvSiteCopyPath.h"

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

TPageCopy FetchPageCopy(TQVProject *project, const QString &loc)
{
    // The site's file first: a page without one of its own is told so, and no folder is made.
    const QString remote = RemoteFileOfPage(*project, loc);
    if (remote.isEmpty())
        return {};
    const QString local = OpenWithLocalCopy(project, loc);
    if (local.isEmpty()) {
        qv::AskUser(qv::TAskKind::Warning, QString(),
                    qv::FormatText(qv::qvText(QStringLiteral("qvSiteChecker"), QStringLiteral("NoLocalCopy")), {loc}));
        return {};
    }
    if (GetRemoteFile(local, remote, false) != TRemoteFileResult::Copied)
        return {};
    return {local, remote};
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
            const QString file =
                project->GetLocationType() == tlLocal ? OwnFileOfPage(*project, loc) : FetchPageCopy(project, loc).Local;
            // An argument list: the file name never reaches a shell.
            if (!file.isEmpty())
                QProcess::startDetached(program, {file});
        });
    }
}

} // namespace qv
