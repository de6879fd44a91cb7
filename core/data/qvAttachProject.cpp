/*
 * Chooses the project a view works with and has the data module check its address; an exception
 * from that check becomes a nullptr result.
 */
#include "data/qvAttachProject.h"

#include "app/qvInteraction.h"
#include "data/qvDataModule.h"
#include "model/qvClassesProject.h"

#include <QCoreApplication>

namespace qv {

TQVProject *ProjectToAttach(TQVProject *own, const QString &noProjectText)
{
    TQVProject *project = own ? own : CurrentProject();
    if (!project) {
        AskUser(TAskKind::Warning, QCoreApplication::applicationName(), noProjectText);
        return nullptr;
    }
    try {
        // Without a data module the check is skipped.
        if (DM)
            DM->CheckLocalURL(project->GetURL());
    } catch (...) {
        return nullptr;
    }
    return project;
}

} // namespace qv
