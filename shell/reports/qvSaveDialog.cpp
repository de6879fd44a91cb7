/*
 * Runs a save dialog whose settings outlast each use. Execute completes the proposed name, lets
 * the installed delegate or else the desktop's dialog answer, then adds a missing extension;
 * FileName carries the name through all these steps.
 */
#include "qvSaveDialog.h"

#include "model/qvClassesProject.h"
#include "qvReportViewTools.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace qv {

namespace {

SaveDialogDelegate g_delegate;

bool AskDesktop(TSaveDialog &dialog)
{
    const QString chosen = QFileDialog::getSaveFileName(dialog.Parent, dialog.Title, dialog.FileName, dialog.QtFilter());
    if (chosen.isEmpty())
        return false;
    dialog.FileName = chosen;
    return true;
}

} // namespace

void SetSaveDialogDelegate(SaveDialogDelegate delegate) { g_delegate = std::move(delegate); }

QString TSaveDialog::QtFilter() const
{
    const QStringList parts = Filter.split(u'|');
    QStringList filters;
    // Takes description and pattern in pairs, dropping a last description without a pattern:
    // "Text|*.txt;*.log" becomes "Text (*.txt *.log)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The description usually names the patterns already.
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        filters << (parts[i].contains(u'(') ? parts[i] : QStringLiteral("%1 (%2)").arg(parts[i], patterns));
    }
    return filters.join(QStringLiteral(";;"));
}

QString TSaveDialog::ProposedFileName() const
{
    if (!FileName.isEmpty() && QFileInfo(FileName).fileName() != FileName)
        return FileName; // the caller chose the folder
    const QString folder = ReportFolderOf(CurrentProject());
    QDir().mkpath(folder);
    return QDir(folder).filePath(FileName);
}

bool TSaveDialog::Execute()
{
    // Stays set when the user cancels, so the next proposal keeps this folder unless the caller
    // sets a new name.
    FileName = ProposedFileName();
    if (!(g_delegate ? g_delegate(*this) : AskDesktop(*this)))
        return false;
    // "ranking" becomes "ranking.pdf" with the extension "pdf", but "ranking.v2" stays, as "v2"
    // counts as its suffix.
    if (!DefaultExt.isEmpty() && QFileInfo(FileName).suffix().isEmpty())
        FileName += u'.' + DefaultExt;
    return true;
}

} // namespace qv
