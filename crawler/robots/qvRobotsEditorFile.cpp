// The robots.txt editors' file commands: new, open, import, export, and saving with the copy
// or upload of the modal editor's file to the site.

#include "qvRobotsEditorFrame.h"

#include "browser/qvInternetProgress.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

#include <stdexcept>

namespace qvRobots {

namespace {

// Qt's file dialogs separate their name filters with ";;".
QString FileFilter()
{
    return RobotsEditorText("TextFilter") + QStringLiteral(";;") + RobotsEditorText("AllFilter");
}

// The folder of a project kept on the local disk ("file://" removed), else empty.
QString ProjectFolder()
{
    const TQVProject *project = CurrentProject();
    if (!project || !project->IsLocal())
        return {};
    QString url = project->GetURL();
    url.remove(QStringLiteral("file://"), Qt::CaseInsensitive);
    return QFileInfo(url).isDir() ? url : QFileInfo(url).path();
}

// Every line break of the text made the file's own; nothing else changes.
QString WithLineBreaks(QString text, const QString &lineBreak)
{
    // The pair comes first in the pattern so that "\r\n" counts as one break, not two: "a\r\nb\rc"
    // with "\n" becomes "a\nb\nc".
    static const QRegularExpression anyBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    return text.replace(anyBreak, lineBreak);
}

} // namespace

void TRobotsEditorFrame::InitializeFile(const QString &AFileName)
{
    // While FLoading is set, TextChanged does not mark the document as modified, so filling the
    // editor does not count as an edit.
    FLoading = true;
    try {
        FTextFormat = DecodeRobotsText(ReadRobotsBytes(AFileName));
        meFile->setText(FTextFormat.Text);
    } catch (const std::exception &e) {
        // A file that cannot be read or decoded leaves an empty document in the default format;
        // the steps below still run, so both views agree on it.
        meFile->clear();
        FTextFormat = TRobotsText();
        Warn(QString::fromStdString(e.what()));
    }
    UseLineBreaks(FTextFormat.LineBreak);
    FLocalFile = AFileName;
    // FIsRemote has to be set before this call, since it decides here whether the commands that
    // switch to another file are shown.
    for (const char *name : {"acNewFile", "acOpenFile", "acSaveAs"})
        Action(QString::fromLatin1(name))->setVisible(!FIsRemote);
    const TQVProject *project = CurrentProject();
    meFile->setReadOnly(project && project->GetNoAccess());
    // Undo must not be able to step back past the text as loaded.
    meFile->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    TextToStructure();
    FModified = false;
    FLoading = false;
    UpdateActions();
}

void TRobotsEditorFrame::CloseDocument()
{
    FLoading = true;
    // The tree model reads this same FRobotsFile, so the rebuild below has to follow the clearing.
    FRobotsFile.Clear();
    meFile->clear();
    FLocalFile.clear();
    FModified = false;
    RebuildTree();
    FLoading = false;
    FStatusText.clear();
    if (!FModal && isVisible())
        qv::SetStatusText(1, QString());
}

void TRobotsEditorFrame::NewFile()
{
    if (!CanCloseFile())
        return;
    // Builds the starting document as elements, not as text: a comment line, then a block for the
    // agent "*" with one Disallow record that has a comment but no path. The text is generated
    // from them below.
    FRobotsFile.Clear();
    TQVRobotsElement *comment = FRobotsFile.Add();
    comment->ElementType = reComment;
    comment->Comment = RobotsEditorText("IDS_2") + u' ' + QApplication::applicationName();
    TQVRobotsElement *block = FRobotsFile.Add();
    block->ElementType = reExclusion;
    block->Records.AddAgent()->Name = QStringLiteral("*");
    block->Records.AddDisallow()->Comments = RobotsEditorText("IDS_3");
    FLocalFile.clear();
    FIsRemote = false;
    // The format is reset before StructureToText, which joins the generated lines with its line
    // break.
    FTextFormat = TRobotsText();
    UseLineBreaks(FTextFormat.LineBreak);
    RebuildTree();
    StructureToText();
    // The flag may still be set from the previous document when the user chose not to save it.
    FModified = false;
    UpdateActions();
}

void TRobotsEditorFrame::OpenFile()
{
    if (!CanCloseFile())
        return;
    const QString start = FLocalFile.isEmpty() ? QStringLiteral("robots.txt") : FLocalFile;
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), start, FileFilter(), nullptr,
                                                        QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty())
        return;
    // Reached only after the user has picked a file, so cancelling the dialog keeps the current
    // document.
    CloseDocument();
    FIsRemote = false;
    InitializeFile(chosen);
}

bool TRobotsEditorFrame::SaveFile()
{
    if (FLocalFile.isEmpty())
        return SaveFileAs();
    return IntSaveFile(FLocalFile);
}

bool TRobotsEditorFrame::SaveFileAs()
{
    QString start = ProjectFolder();
    // The dialog starts at the current file if it exists, else at "robots.txt" in the local
    // project's folder, else in the working directory. An unsaved document has an empty
    // FLocalFile, which never exists.
    if (QFileInfo::exists(FLocalFile))
        start = FLocalFile;
    else
        start = QDir(start.isEmpty() ? QDir::currentPath() : start).filePath(QStringLiteral("robots.txt"));
    QFileDialog dialog(this, QString(), start, FileFilter());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(QFileInfo(start).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (!IntSaveFile(chosen))
        return false;
    // The document takes the new name only once the write succeeded; after a failure it stays tied
    // to its former file.
    FLocalFile = chosen;
    return true;
}

bool TRobotsEditorFrame::IntSaveFile(const QString &AFileName)
{
    // Edits in the focused view may not have reached the other one yet. Since the bytes written
    // come from meFile, changes made in the tree must be turned into text first.
    RefreshInactiveView();
    try {
        // Works on a copy, so that FTextFormat goes on describing how the file is stored while
        // only the text is replaced.
        TRobotsText text = FTextFormat;
        text.Text = WithLineBreaks(meFile->text(), FTextFormat.LineBreak);
        WriteRobotsBytes(AFileName, EncodeRobotsText(text));
    } catch (const std::exception &e) {
        Warn(RobotsEditorText("IDS_10") + u'\n' + QString::fromStdString(e.what()));
        return false;
    }
    const TQVProject *project = CurrentProject();
    if (FIsRemote && project && project->GetLocationType() == tlLocal) {
        // When both names lead to the same file, the write above has already updated the site, and
        // the removal below would delete what was just saved.
        if (QFileInfo(FRemoteName).absoluteFilePath() != QFileInfo(AFileName).absoluteFilePath()) {
            // QFile::copy does not overwrite an existing file, so the target has to go first.
            QFile::remove(FRemoteName);
            QFile source(AFileName);
            // A copy that failed leaves the file modified: the site still has the old one.
            if (!source.copy(FRemoteName)) {
                Warn(RobotsEditorText("IDS_9") + u'\n' + source.errorString() + u'\n');
                return false;
            }
        }
    } else if (FIsRemote && project) {
        QString error;
        if (!FTPUploadFile(this, *project, FRemoteName, AFileName, error, false)) {
            Warn(RobotsEditorText("IDS_7") + u'\n' + error + u'\n');
            return false;
        }
    }
    // Stays set for the rest of the frame's life: EditRobotsFileModal returns it to report that at
    // least one save went through. Each failure above returns before this point and leaves
    // FModified as it was.
    FUpdated = true;
    FModified = false;
    UpdateActions();
    return true;
}

bool TRobotsEditorFrame::CanCloseFile()
{
    // Where nothing may be written, there is no point in offering to save, so closing goes on
    // without a question.
    if (!FModified || !Writable())
        return true;
    const auto answer = QMessageBox::question(this, QApplication::applicationName(), RobotsEditorText("IDS_5"),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    // A failed save keeps the window, so that the edits are not lost.
    return answer == QMessageBox::No || SaveFile();
}

void TRobotsEditorFrame::ImportFromFile()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString(), FileFilter(), nullptr,
                                                        QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty())
        return;
    try {
        // Only the text is taken from the imported file. The document keeps its own name and
        // storage format, and SetText makes the import a single step that can be undone.
        SetText(DecodeRobotsText(ReadRobotsBytes(chosen)).Text);
    } catch (const std::exception &e) {
        Warn(RobotsEditorText("IDS_1") + u'\n' + QString::fromStdString(e.what()));
        return;
    }
    TextToStructure();
    // SetText holds back the modified mark, so it is set here by hand.
    FModified = true;
    UpdateActions();
}

void TRobotsEditorFrame::ExportToFile()
{
    QFileDialog dialog(this, QString(), QString(), FileFilter());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        // Written in the document's own format like a save, but FLocalFile and FModified stay
        // untouched: an export does not count as saving.
        TRobotsText text = FTextFormat;
        text.Text = WithLineBreaks(meFile->text(), FTextFormat.LineBreak);
        WriteRobotsBytes(dialog.selectedFiles().constFirst(), EncodeRobotsText(text));
    } catch (const std::exception &e) {
        Warn(RobotsEditorText("IDS_4") + u'\n' + QString::fromStdString(e.what()));
    }
}

} // namespace qvRobots
