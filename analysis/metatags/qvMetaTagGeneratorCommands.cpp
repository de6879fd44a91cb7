// The meta-tag generator's commands on the project: new, open, export, the imports, generate
// and the clipboard.

#include "qvMetaTagGenerator.h"

#include "data/qvDataModule.h"
#include "dialogs/qvInputQueryDlg.h"
#include "html/HTMLCharset.h"
#include "model/qvClassesProject.h"
#include "persist/zbStorageError.h"
#include "web/ThisAndThatHttp.h"
#include "web/qvUtilsText.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace qvMetaTags {

namespace {

// These indexes go straight into PageControl->setCurrentIndex, so they must match the order in
// which the pages are added. The imports switch to the first page, and OpenFile switches to the
// second.
constexpr int kStandardPage = 0;
constexpr int kGeneratePage = 1;

// findData gives -1 for an id that the box does not list, and setCurrentIndex(-1) then leaves the
// box with nothing selected. An unknown project value therefore shows as no choice rather than as
// the previous one.
void SelectData(QComboBox *box, int id)
{
    box->setCurrentIndex(box->findData(id));
}

} // namespace

QString TfrmMetaTagGenerator::ChooseMetaFile()
{
    return QFileDialog::getOpenFileName(this, QString(), QString(), MetaTagGeneratorText("MetaFilter"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString TfrmMetaTagGenerator::ChooseHTMLFile()
{
    return QFileDialog::getOpenFileName(this, QString(), QString(), MetaTagGeneratorText("HTMLFilter"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

// Callers run this before anything that empties the project, because NewProject discards the tags
// without asking.
bool TfrmMetaTagGenerator::AskSaveChanges()
{
    if (!FFileChanged)
        return true;
    const auto answer = QMessageBox::question(this, windowTitle(), MetaTagGeneratorText("IDS_42"),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    // Yes counts as success only if the save went through. A cancelled file dialog, a failed write
    // or an empty project makes SaveMetaToFile return false, so the calling command stops and the
    // unsaved tags stay.
    return answer == QMessageBox::No || SaveMetaToFile();
}

void TfrmMetaTagGenerator::Load()
{
    if (!AskSaveChanges())
        return;
    const QString file = ChooseMetaFile();
    if (!file.isEmpty())
        OpenFile(file);
    UpdateStatus();
}

// A failed load does not end the method: after the warning, the fields are filled from whatever
// the emptied project holds by then.
void TfrmMetaTagGenerator::OpenFile(const QString &fileName)
{
    NewProject();
    try {
        MetaProject->LoadFromFile(fileName);
    } catch (const EStorageError &e) {
        QMessageBox::warning(this, windowTitle(), e.Message());
    }
    TagsToFields();
    PageControl->setCurrentIndex(kGeneratePage);
    // This has to come after TagsToFields, which reaches SetFileChanged(true) through AssignText
    // and CheckExpires. In the other order a freshly opened file would already count as changed.
    SetFileChanged(false);
    UpdateStatus();
}

bool TfrmMetaTagGenerator::SaveMetaToFile()
{
    if (MetaProject->GetContent().trimmed().isEmpty()) {
        QMessageBox::critical(this, windowTitle(), MetaTagGeneratorText("IDS_95"));
        return false;
    }
    // A project that already has a file name is written back there without a dialog; only a
    // nameless one asks for a file.
    QString file = MetaProject->CurrentFileName();
    if (file.isEmpty()) {
        file = QFileDialog::getSaveFileName(this, QString(), QString(), MetaTagGeneratorText("SaveFilter"), nullptr,
                                            QFileDialog::DontUseNativeDialog);
        if (file.isEmpty())
            return false;
    }
    try {
        MetaProject->SaveToFile(file);
    } catch (const EStorageError &e) {
        QMessageBox::critical(this, windowTitle(), e.Message());
        return false;
    }
    // The flag is cleared only once the write has succeeded, so after an error the next command
    // still asks about saving.
    SetFileChanged(false);
    return true;
}

void TfrmMetaTagGenerator::Import(int kind)
{
    // Without a project there is nothing to take over: no reason to ask about saving first.
    if (kind == 1 && !CurrentProject()) {
        ImportFromProject();
        return;
    }
    if (!AskSaveChanges())
        return;
    // The question about saving has been answered by now, so the import methods called here
    // replace the project without asking again.
    switch (kind) {
    case 0: {
        const QString file = ChooseMetaFile();
        if (!file.isEmpty())
            ImportFromFile(file);
        else
            ImportDone(); // also after a cancelled choice, as after every import from a file
        break;
    }
    case 1:
        ImportFromProject();
        break;
    case 2: {
        const QString file = ChooseHTMLFile();
        if (!file.isEmpty())
            ImportFromHTML(file);
        break;
    }
    case 3: {
        QString url;
        if (qv::InputQueryMRU(MetaTagGeneratorText("IDS_73"), MetaTagGeneratorText("IDS_74"), url,
                              MetaTagGeneratorText("IDS_56"))
            && !url.trimmed().isEmpty())
            ImportFromURL(url.trimmed());
        break;
    }
    default:
        break;
    }
}

// The flag is set explicitly because NewProject cleared it and loading goes directly into
// MetaProject. Tags that match no input field would otherwise leave the imported project marked as
// unchanged.
void TfrmMetaTagGenerator::ImportDone()
{
    SetFileChanged(true);
    TagsToFields();
    UpdateStatus();
}

void TfrmMetaTagGenerator::ShowImportError(const QString &text)
{
    QMessageBox::warning(this, MetaTagGeneratorText("IDS_55"), text);
}

void TfrmMetaTagGenerator::ImportFromFile(const QString &fileName)
{
    try {
        // The check comes before NewProject, so a file refused here does not empty the present
        // project.
        if (!IsTextFile(fileName)) {
            ShowImportError(MetaTagGeneratorText("IDS_54"));
        } else {
            PageControl->setCurrentIndex(kStandardPage);
            NewProject();
            MetaProject->LoadFromFile(fileName);
        }
    } catch (const EStorageError &e) {
        ShowImportError(e.Message());
    } catch (const std::exception &e) {
        ShowImportError(QString::fromStdString(e.what()));
    }
    ImportDone();
}

void TfrmMetaTagGenerator::ImportFromHTML(const QString &fileName)
{
    QString text;
    try {
        // Reading comes before NewProject, so an unreadable file returns with the present project,
        // fields and insert list untouched.
        text = ReadHTMLFile(fileName); // in the page's own character set, as a browser reads it
    } catch (const EStorageError &e) {
        ShowImportError(e.Message());
        return;
    }
    PageControl->setCurrentIndex(kStandardPage);
    NewProject();
    MetaProject->LoadFromString(text);
    ImportDone();
}

void TfrmMetaTagGenerator::ImportFromURL(const QString &url)
{
    QByteArray data;
    QString contentType;
    int status = 0;
    QString statusText;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The call blocks until the page is there or has failed. The override cursor is taken off
    // right after it, before a message box can open, as each setOverrideCursor needs its own
    // restore.
    const bool fetched = HttpGetPage(url, data, contentType, status, statusText, GetSystemUserAgent());
    QApplication::restoreOverrideCursor();
    // An answer without a body is treated like a failed request, and the return comes before
    // NewProject, so the present tags are kept.
    if (!fetched || data.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), MetaTagGeneratorText("IDS_75"));
        return;
    }
    PageControl->setCurrentIndex(kStandardPage);
    NewProject();
    // The Content-Type of the reply is handed over with the raw bytes so that the decoder can use
    // the character set named there.
    MetaProject->LoadFromString(DecodeHTML(data, contentType.toLatin1()));
    ImportDone();
}

void TfrmMetaTagGenerator::ImportFromProject()
{
    const TQVProject *project = CurrentProject();
    if (!project) {
        QMessageBox::information(this, windowTitle(), MetaTagGeneratorText("IDS_NoProject"));
        return;
    }
    PageControl->setCurrentIndex(kStandardPage);
    NewProject();
    // NewProject has just emptied the fields, so AssignText stores a tag only for a value that is
    // not empty. The first one stored also adds the expiry tag, with "never", because ClearFields
    // checked that button.
    AssignText(TField::Author, project->GetCompany());
    AssignText(TField::Publisher, project->GetCompany());
    AssignText(TField::Copyright, project->GetCompany());
    // The keywords become one comma-separated text without double quotes: the entries red and
    // "big" cars give red,big cars.
    AssignText(TField::Keywords, project->GetKeywords().join(u',').remove(u'"').trimmed());
    AssignText(TField::Description, project->GetDescriptionShort());
    // Selecting entries is no change: the boxes' tags follow when the user changes them.
    cbIndexing->setCurrentIndex(cbIndexing->findText(QStringLiteral("INDEX,FOLLOW")));
    SelectData(cbPageType, project->GetWebType());
    SelectData(cbLanguage, project->GetLanguage());
    SelectData(edTopic, project->GetCategory());
    cbAudience->setCurrentIndex(cbAudience->findText(QStringLiteral("Adults")));
    rbNever->setChecked(true);
    ImportDone();
}

void TfrmMetaTagGenerator::Generate()
{
    // The user is asked only when the project reports special characters; otherwise encoding is
    // switched off, whatever an earlier run chose.
    bool encode = false;
    if (MetaProject->HasSpecialSimbols())
        encode = QMessageBox::warning(this, windowTitle(), MetaTagGeneratorText("IDS_77"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                 == QMessageBox::Yes;
    MetaProject->SetEncode(encode);
    // Row i of the list stands for tag i of the project, so both must keep the same order. A tag
    // without a row keeps its present setting.
    for (int i = 0; i < MetaProject->Count(); ++i)
        if (const QTreeWidgetItem *row = GenerateList->topLevelItem(i))
            MetaProject->GetTag(i)->SetGenerated(row->checkState(0) == Qt::Checked);
    // The flags set above must be in place before GetContent builds the text. Only the displayed
    // copy gets plain line feeds; the clipboard commands fetch the content again with its own line
    // ends.
    ResultMemo->setPlainText(MetaProject->GetContent().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    UpdateActions();
}

// The text comes from the project and not from ResultMemo, so tags changed since the last Generate
// are copied with their present content.
void TfrmMetaTagGenerator::CopyMetaToClip() { QApplication::clipboard()->setText(MetaProject->GetContent()); }

void TfrmMetaTagGenerator::CopyHTMLToClip()
{
    QApplication::clipboard()->setText(QStringLiteral("<html>\r\n<head>\r\n") + MetaProject->GetContent()
                                       + QStringLiteral("</head>\r\n<body></body>\r\n</html>"));
}

} // namespace qvMetaTags
