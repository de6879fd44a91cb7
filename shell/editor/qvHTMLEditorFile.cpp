// The HTML editor's file commands: loading, saving with copy or upload to the publishing
// location, closing, the preview, the external editor and printing.

#include "qvHTMLEditor.h"

#include "app/qvOptions.h"
#include "app/qvUtilsSystem.h"
#include "browser/qvInternetProgress.h"
#include "data/qvSharedTexts.h"
#include "html/HTMLCharset.h"
#include "model/qvClassesProject.h"
#include "qvHTMLEditorText.h"
#include "qvMetatagTextField.h"
#include "qvPageSourceEdit.h"
#include "qvSourcePrinter.h"
#include "qvToolListModel.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QSaveFile>
#include <QSpinBox>
#include <QTreeView>
#include <QUrl>

#include <stdexcept>

namespace qv {

namespace {
const QString kFileFilter = QStringLiteral("HTML Files (*.htm *.html);;All Files (*)");

// Why a file is shown read-only: it does not come back as read in its character set.
QString CannotWriteBack(const TPageEncoding &encoding)
{
    return qv::FormatText(EditorText("IDS_CannotWriteBack"), {QString::fromLatin1(encoding.Charset)});
}

QString ExistingOrEmpty(const QString &fileName) { return QFileInfo::exists(fileName) ? fileName : QString(); }
} // namespace

void TfrmHTMLEditor::InitializeFile(const QString &fileName)
{
    const bool wasLoading = FLoading;
    FLoading = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QTreeView *list : {lvHeadings, lvLinks, lvAlts})
        Rows(list)->SetRows({});
    for (TMetatagTextField *text : {FTitleText, FKeywordsText, FDescriptionText, FRefreshURLText})
        text->Clear();
    cbRobots->setCurrentIndex(-1);
    seRefreshDelay->setValue(0);
    FRobotsShown = FRobotsSaved = -1;
    FRefreshDelayShown = FRefreshDelaySaved = 0;
    FElementsRead.clear();
    FEdited = 0;
    FUnplaced = 0;
    FCannotWriteBack = false;
    QString warning;
    try {
        if (!fileName.isEmpty()) {
            FLocalFile = fileName;
            QFile file(fileName);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(file.errorString().toStdString());
            FBytes = file.readAll();
        }
        const TPageFileText decoded = DecodePageFile(FBytes);
        FEncoding = decoded.Encoding;
        // The editor holds no NUL character: it would cut the text there.
        QString shown = decoded.Text;
        shown.replace(QChar(0), QChar(QChar::ReplacementCharacter));
        PageSource()->ShowPage(shown, FEncoding.Strays);
        FSource = meFile->text();
        FCannotWriteBack = !decoded.Lossless || FSource != decoded.Text;
        if (FCannotWriteBack)
            warning = CannotWriteBack(FEncoding);
        ApplyLexer();
        PageControl->setCurrentIndex(0);
    } catch (const std::exception &e) {
        warning = QString::fromStdString(e.what());
        FBytes.clear();
        FSource.clear();
        FEncoding = {};
        PageSource()->ShowPage({}, {});
        // Save then asks for a name instead of overwriting the file that could not be read.
        FLocalFile.clear();
    }
    ApplyReadOnly();
    meFile->setModified(false);
    FModified = false;
    FLoading = wasLoading;
    QApplication::restoreOverrideCursor();
    if (!warning.isEmpty())
        EditorWarning(this, warning);
}

void TfrmHTMLEditor::ApplyLexer()
{
    QsciLexer *old = meFile->lexer();
    QsciLexer *lexer = nullptr;
    switch (LexerForFile(FLocalFile)) {
    case TSourceLexer::HTML:
    case TSourceLexer::PHP: // the HTML lexer colours embedded PHP
        lexer = new QsciLexerHTML(meFile);
        break;
    case TSourceLexer::CSS:
        lexer = new QsciLexerCSS(meFile);
        break;
    case TSourceLexer::XML:
        lexer = new QsciLexerXML(meFile);
        break;
    case TSourceLexer::None:
        break;
    }
    // Every style in the editor's one fixed-width font: the lexers' own defaults mix fonts of
    // other widths (bold, serif), and text drawn in them overlaps what follows.
    const QFont font = meFile->font();
    if (lexer) {
        lexer->setDefaultFont(font);
        lexer->setFont(font, -1);
    }
    meFile->setLexer(lexer);
    // Without a lexer the styles fall back to the font the editor was made with, the
    // application's proportional one.
    if (!lexer)
        meFile->setFont(font);
    delete old;
}

namespace {
void WriteFileBytes(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
}
} // namespace

void TfrmHTMLEditor::BufferToDisk(const QString &fileName)
{
    bool complete = false;
    const QByteArray bytes = EncodePageFile(meFile->text(), FEncoding, &complete);
    if (!complete)
        throw std::runtime_error(
            qv::FormatText(EditorText("IDS_CharsetLacks"), {QString::fromLatin1(FEncoding.Charset)}).toStdString());
    WriteFileBytes(fileName, bytes);
    FBytes = bytes;
}

void TfrmHTMLEditor::WriteCopy(const QString &fileName, const TPageEncoding &encoding)
{
    const QString text = encoding.Strays == PageSource()->Strays() ? meFile->text() : PageSource()->ShownText();
    WriteFileBytes(fileName, EncodePageFile(text, encoding));
}

bool TfrmHTMLEditor::SaveFile()
{
    if (FLocalFile.isEmpty())
        return SaveFileAs();
    return IntSaveFile(FLocalFile);
}

void TfrmHTMLEditor::MarkCaretForUndo()
{
    // Scintilla leaves the caret where the first step of an undone edit stood, and of a redone
    // one where its last step did: after the whole text put in anew, at the page's end. A blank
    // put in and taken out at the caret, as the first and the last step, keeps it there.
    const long caret = long(meFile->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    meFile->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, caret, " ");
    meFile->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, caret, 1L);
}

bool TfrmHTMLEditor::HoldsWhatWasTyped()
{
    const TPageCharacters codePage = SourceCharacters(meFile->text(), FEncoding);
    // A stray byte is written as the byte it was, whatever the character set the page declares.
    const TStrayBytes &strays = FEncoding.Strays;
    const auto written = [&](QStringView text) {
        return strays.Around(text, [&](QStringView stretch) { return codePage.Written(stretch); });
    };
    const QList<char32_t> lacking = codePage.Lacking(strays.Without(meFile->text()));
    if (lacking.isEmpty())
        return true;
    // Written as they are, they would be lost or read as other characters: the user chooses
    // references or goes back.
    QStringList characters;
    for (const char32_t c : lacking)
        characters.append(QString::fromUcs4(&c, 1));
    const QString text = qv::FormatText(EditorText("IDS_CodePageLacks"),
                                        {characters.join(u' '), codePage.Written(characters.first())});
    if (QMessageBox::question(this, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::Cancel,
                              QMessageBox::Cancel) != QMessageBox::Yes)
        return false;
    // One edit that Undo takes back, the view and the caret where they were: the references
    // stand on the lines of the characters they replace.
    int line = 0;
    int index = 0;
    meFile->getCursorPosition(&line, &index);
    const int firstLine = meFile->firstVisibleLine();
    const QString caretLine = meFile->text(line);
    meFile->beginUndoAction();
    MarkCaretForUndo();
    meFile->selectAll();
    meFile->replaceSelectedText(written(meFile->text()));
    meFile->setCursorPosition(line, int(written(QStringView(caretLine).left(index)).size()));
    MarkCaretForUndo();
    meFile->endUndoAction();
    meFile->setFirstVisibleLine(firstLine);
    return true;
}

bool TfrmHTMLEditor::IntSaveFile(const QString &fileName)
{
    if (FCannotWriteBack) {
        EditorWarning(this, EditorText("IDS_4") + u'\n' + CannotWriteBack(FEncoding));
        return false;
    }
    try {
        // What the user typed and the page has no place for is told, and the file stays as it
        // was, so that nothing typed is lost without a word.
        if (!PlaceMetatagsForSave()) {
            EditorWarning(this, EditorText("IDS_4") + u'\n' + EditorText("IDS_HeadNotFound"));
            return false;
        }
        if (!HoldsWhatWasTyped())
            return false;
        BufferToDisk(fileName);
        MetatagsSaved();
        if (FUpload || FItem) {
            TQVProject *project = CurrentProject();
            if (project && (project->GetLocationType() == tlFTP || project->GetLocationType() == tlSFTP)) {
                QString error;
                if (!FTPUploadFile(this, *project, FRemoteFile, fileName, error, false)) {
                    EditorWarning(this, EditorText("IDS_1") + u'\n' + error + u'\n');
                    return false;
                }
            } else if (!FRemoteFile.isEmpty()
                       && QFileInfo(FRemoteFile).absoluteFilePath() != QFileInfo(fileName).absoluteFilePath()) {
                QFile::remove(FRemoteFile);
                QFile source(fileName);
                if (!source.copy(FRemoteFile))
                    throw std::runtime_error(QStringLiteral("%1: %2").arg(FRemoteFile, source.errorString()).toStdString());
            }
        }
    } catch (const std::exception &e) {
        EditorWarning(this, EditorText("IDS_4") + u'\n' + QString::fromStdString(e.what()));
        return false;
    }
    FModified = false;
    FUpdated = true;
    return true;
}

bool TfrmHTMLEditor::SaveFileAs()
{
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), ExistingOrEmpty(FLocalFile), kFileFilter,
                                                        nullptr, QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty() || !IntSaveFile(chosen))
        return false;
    FLocalFile = chosen;
    ApplyLexer();
    return true;
}

void TfrmHTMLEditor::OpenFile()
{
    // Another file takes the place of this one's unsaved edits only as closing would let it.
    if (!CanCloseFile())
        return;
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), ExistingOrEmpty(FLocalFile), kFileFilter,
                                                        nullptr, QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty()) {
        InitializeFile(chosen);
        RunTool();
    }
}

bool TfrmHTMLEditor::CanCloseFile()
{
    if (!FModified)
        return true;
    const auto answer = QMessageBox::question(this, QApplication::applicationName(), EditorText("IDS_5"),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    // A save that failed or found no name keeps the window, so that the edits are not lost.
    return answer == QMessageBox::No || SaveFile();
}

QString TfrmHTMLEditor::PreviewFile()
{
    if (!FLocalFile.isEmpty())
        return PreviewFileName(FLocalFile);
    return PrivateFolder() + QStringLiteral("/tmp~.html");
}

QString TfrmHTMLEditor::PrivateFolder()
{
    if (!FPrivateFolder)
        FPrivateFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorvane11-editor-XXXXXX"));
    return FPrivateFolder->path();
}

void TfrmHTMLEditor::PreviewInBrowser()
{
    try {
        const QString file = PreviewFile();
        WriteCopy(file, FEncoding);
        OpenURL(QUrl::fromLocalFile(file).toString());
    } catch (const std::exception &) {
        // the preview is a convenience; the source stays as it is
    }
}

void TfrmHTMLEditor::StartExternalEditor()
{
    // The file is one argument of the program, never a line for a shell.
    QProcess::startDetached(g_HTMLEditor.trimmed(), {FLocalFile});
}

TSourcePrinter &TfrmHTMLEditor::Printer()
{
    if (!FPrinter)
        FPrinter = std::make_unique<TSourcePrinter>();
    FPrinter->Title = FLocalFile;
    FPrinter->setDocName(QFileInfo(FLocalFile).fileName());
    return *FPrinter;
}

void TfrmHTMLEditor::Print(bool preview)
{
    TSourcePrinter &printer = Printer();
    if (preview) {
        QPrintPreviewDialog dialog(&printer, this);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &printer] { printer.printRange(meFile); });
        dialog.exec();
    } else {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            printer.printRange(meFile);
    }
}

void TfrmHTMLEditor::PageSetup()
{
    QPageSetupDialog dialog(&Printer(), this);
    dialog.exec();
}

} // namespace qv
