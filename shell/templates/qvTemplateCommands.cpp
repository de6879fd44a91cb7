// The commands of the template editor's keyword and report pages.

#include "qvTemplateProperties.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "dialogs/qvClipImport.h"
#include "dialogs/qvInputQueryDlg.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "web/qvUtilsText.h"
#include "widgets/qvClipboardText.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <Qsci/qsciscintilla.h>

namespace qv {

namespace {

// Shares the text unit "qvTemplateProperties" with the editor's pages, so a key added here belongs
// in that unit.
QString TemplateCommandsText(const char *key) { return qvText(QStringLiteral("qvTemplateProperties"), QString::fromLatin1(key)); }

const QString kDefaultLogoResource = QStringLiteral(":/html/DEF_LOGO.JPG");
const QString kDefaultLogoFile = QStringLiteral("def_logo.jpg");

// File dialogs start at the current file only when it exists.
QString StartFile(const QString &fileName) { return QFileInfo::exists(fileName) ? fileName : QString(); }

} // namespace

// Run this once, after the pages are built: connect needs the controls to exist, and a second run
// would make each click act twice.
void TfrmTemplateEditor::ConnectPageCommands()
{
    connect(edtKeyword, &QLineEdit::textChanged, this, &TfrmTemplateEditor::UpdateKeywordButtons);
    connect(memKeywords, &QListWidget::itemSelectionChanged, this, &TfrmTemplateEditor::KeywordClicked);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmTemplateEditor::btnAddClick);
    connect(btnReplace, &QPushButton::clicked, this, &TfrmTemplateEditor::btnReplaceClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmTemplateEditor::btnDeleteClick);
    // The button states depend on the row count as well as on the selection, so they are refreshed
    // explicitly after the list is emptied.
    connect(btnClear, &QPushButton::clicked, this, [this] {
        memKeywords->clear();
        UpdateKeywordButtons();
    });
    connect(btnFromFile, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), TemplateCommandsText("FilterKeywords"));
        if (!file.isEmpty())
            LoadKeywordsFromFile(file);
    });
    connect(btnClipboard, &QPushButton::clicked, this, [this] {
        QStringList keywords;
        if (ClipImportExecute(this, keywords))
            AppendKeywords(keywords);
    });
    connect(btnFromURL, &QPushButton::clicked, this, [this] {
        QString url;
        if (InputQueryMRU(TemplateCommandsText("IDS_24"), TemplateCommandsText("IDS_25"), url, QString()))
            LoadKeywordsFromURL(url);
    });
    connect(Button1, &QPushButton::clicked, this, &TfrmTemplateEditor::CurrentProjectClick);
    // The clipboard changes outside this window too. With the editor as receiver, Qt drops the
    // connection when the editor is destroyed.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmTemplateEditor::UpdateKeywordButtons);

    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString start = QDir(edtLocalFolder->text()).exists() ? edtLocalFolder->text() : QString();
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), start);
        // A cancelled folder dialog gives an empty string, and the folder already entered then
        // stays.
        if (!folder.isEmpty())
            edtLocalFolder->setText(QDir::toNativeSeparators(folder));
    });
    connect(btnSelectCSS, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), StartFile(edtCustomCSS->text()), TemplateCommandsText("FilterCSS"));
        if (!file.isEmpty())
            edtCustomCSS->setText(file);
    });
    connect(btnSelectLogo, &QPushButton::clicked, this, [this] {
        lblLogoPanel->setText(TemplateCommandsText("ID_NOIMAGE"));
        const QString file =
            QFileDialog::getOpenFileName(this, QString(), StartFile(edtReportLogo->text()), TemplateCommandsText("FilterImages"));
        if (!file.isEmpty())
            SelectLogoFile(file);
    });
    connect(btnRestoreDefault, &QPushButton::clicked, this, &TfrmTemplateEditor::RestoreDefaultLogo);
    UpdateKeywordButtons();
}

// --- keyword page ---

void TfrmTemplateEditor::LoadKeywords()
{
    QStringList lines;
    qobject_cast<TKeywordsTemplateItem *>(FTemplate)->KeywordsToStrings(lines);
    memKeywords->clear();
    memKeywords->addItems(lines);
    // Selecting the first row lets KeywordClicked copy it into the edit field. An empty list has
    // no row to select, so the buttons are updated separately below.
    if (memKeywords->count() > 0)
        memKeywords->setCurrentRow(0);
    UpdateKeywordButtons();
}

void TfrmTemplateEditor::StoreKeywords()
{
    qobject_cast<TKeywordsTemplateItem *>(FTemplate)->StringsToKeywordItems(KeywordLines());
}

QStringList TfrmTemplateEditor::KeywordLines() const
{
    QStringList lines;
    for (int i = 0; i < memKeywords->count(); ++i)
        lines << memKeywords->item(i)->text();
    return lines;
}

bool TfrmTemplateEditor::IsListed(const QString &keyword) const
{
    for (int i = 0; i < memKeywords->count(); ++i)
        if (memKeywords->item(i)->text().compare(keyword, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Every import goes through here: typed text, file, clipboard, URL and project. Each line is
// checked against the list as it stands by then, so duplicates within one batch drop out as well.
// With an empty list, "Shoes", " shoes" and "" add the single row "Shoes".
void TfrmTemplateEditor::AppendKeywords(const QStringList &keywords)
{
    for (const QString &line : keywords) {
        const QString keyword = TrimmedASCIIWhiteSpace(line);
        if (!keyword.isEmpty() && !IsListed(keyword))
            memKeywords->addItem(keyword);
    }
    UpdateKeywordButtons();
}

void TfrmTemplateEditor::btnAddClick()
{
    AppendKeywords({edtKeyword->text()});
    // Clearing the field fires textChanged, which disables Add and Replace again. The field is
    // emptied even when the word was already listed.
    edtKeyword->clear();
}

void TfrmTemplateEditor::btnReplaceClick()
{
    const QString keyword = TrimmedASCIIWhiteSpace(edtKeyword->text());
    QListWidgetItem *item = memKeywords->currentItem();
    // A list can have a current item that is not selected, so both are tested. IsListed also looks
    // at the item being replaced, so its own text counts as listed. A blank field is kept out by
    // UpdateKeywordButtons, which disables the button.
    if (item && item->isSelected() && !IsListed(keyword))
        item->setText(keyword);
    UpdateKeywordButtons();
}

void TfrmTemplateEditor::btnDeleteClick()
{
    const int row = memKeywords->currentRow();
    if (row < 0 || !memKeywords->currentItem()->isSelected())
        return;
    // takeItem removes the row from the list and hands the item to the caller, who has to delete
    // it.
    delete memKeywords->takeItem(row);
    // The selection moves to the row above: deleting row 3 selects row 2. Deleting row 0 leaves
    // nothing selected, although Qt may have made the next row current, so current row and
    // selection are both reset.
    if (row > 0) {
        memKeywords->setCurrentRow(row - 1);
    } else {
        memKeywords->setCurrentRow(-1);
        memKeywords->clearSelection();
    }
    // Called directly so that the edit field and the buttons match the final state whichever
    // selection signals were sent on the way.
    KeywordClicked();
}

void TfrmTemplateEditor::KeywordClicked()
{
    QListWidgetItem *item = memKeywords->currentItem();
    // With no selection the field is emptied, so a deleted keyword does not linger there as text
    // to add.
    edtKeyword->setText(item && item->isSelected() ? item->text() : QString());
    UpdateKeywordButtons();
}

// Derives each button state from the controls themselves, so it may be called at any time and in
// any order. Add needs a keyword that is not blank and not listed; Replace needs that and a
// selected row.
void TfrmTemplateEditor::UpdateKeywordButtons()
{
    const QString keyword = TrimmedASCIIWhiteSpace(edtKeyword->text());
    const bool selected = !memKeywords->selectedItems().isEmpty();
    const bool canAdd = !keyword.isEmpty() && !IsListed(keyword);
    btnAdd->setEnabled(canAdd);
    btnReplace->setEnabled(canAdd && selected);
    btnDelete->setEnabled(selected);
    btnClear->setEnabled(memKeywords->count() > 0);
    btnClipboard->setEnabled(qv::ClipboardHoldsText());
    // Importing from a URL depends on an installed analyzer hook; LoadKeywordsFromURL tests for it
    // again before calling.
    btnFromURL->setEnabled(HasKeywordAnalyzerHook());
}

void TfrmTemplateEditor::LoadKeywordsFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        AskUser(TAskKind::Error, windowTitle(), file.errorString() + QStringLiteral("\n") + fileName);
        return;
    }
    // Text mode has already turned "\r\n" into "\n", so splitting at "\n" is enough. The empty
    // piece after a final line break is dropped by AppendKeywords.
    AppendKeywords(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')));
}

void TfrmTemplateEditor::LoadKeywordsFromURL(const QString &url)
{
    const KeywordAnalyzerHook hook = CurrentKeywordAnalyzerHook();
    if (!hook)
        return;
    try {
        // When the hook throws, AppendKeywords is not reached, so a failed import leaves the list
        // unchanged and just shows the message.
        AppendKeywords(hook(url));
    } catch (const std::exception &e) {
        AskUser(TAskKind::Warning, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmTemplateEditor::CurrentProjectClick()
{
    TQVProject *project = CurrentProject();
    if (!project || project->GetKeywords().isEmpty())
        return;
    // The primary keyword goes first so that it lands ahead of the others; if the project's list
    // holds it too, the second one is dropped as a duplicate.
    AppendKeywords(QStringList{project->GetPrimaryKeyword()} + project->GetKeywords());
}

// --- report page ---

void TfrmTemplateEditor::LoadReport()
{
    auto *t = qobject_cast<TReportTemplateItem *>(FTemplate);
    // An empty stored text stands for the default. StoreReport makes the reverse step, so both
    // must compare with the same constants.
    memReportDesc->setText(t->ReportDesc.isEmpty() ? strSReportDescH : t->ReportDesc);
    edtFooter->setText(t->ReportFooter.isEmpty() ? strSReportFooter : t->ReportFooter);
    lblLogoPanel->setText(TemplateCommandsText("ID_NOIMAGE"));
    if (t->ReportLogo.isEmpty()) {
        RestoreDefaultLogo();
    } else {
        edtReportLogo->setEnabled(true);
        edtReportLogo->setText(t->ReportLogo);
        QString error;
        if (ShowLogo(t->ReportLogo, &error))
            lblLogoPanel->clear();
        else
            lblLogoPanel->setText(error);
    }
    // findData gives -1 for a style without an entry, which leaves the box unselected. StoreReport
    // then keeps the stored style instead of overwriting it.
    cbReportCSS->setCurrentIndex(cbReportCSS->findData(int(t->ReportCSS)));
    edtCustomCSS->setText(t->ReportCSS == rcssCustom ? t->ReportCustomCSS : QString());
    // Called directly because setCurrentIndex sends no signal when the index stays the same, and
    // the custom CSS controls must still be set.
    ReportCSSChanged();
}

void TfrmTemplateEditor::StoreReport()
{
    auto *t = qobject_cast<TReportTemplateItem *>(FTemplate);
    // Default texts are stored empty, so the template follows later changes of the default.
    const QString description = memReportDesc->text();
    t->ReportDesc = description == strSReportDescH ? QString() : description;
    t->ReportFooter = edtFooter->text() == strSReportFooter ? QString() : edtFooter->text();
    const QString logo = edtReportLogo->text();
    // A logo file that no longer exists is stored as empty, and LoadReport answers an empty logo
    // with the default one. After RestoreDefaultLogo the field is empty too, so the default is
    // kept by absence, not by path.
    t->ReportLogo = !logo.isEmpty() && QFileInfo::exists(logo) ? logo : QString();
    if (cbReportCSS->currentIndex() >= 0)
        t->ReportCSS = TReportCSSType(cbReportCSS->currentData().toInt());
    t->ReportCustomCSS = edtCustomCSS->text();
}

void TfrmTemplateEditor::ReportCSSChanged()
{
    const bool custom = cbReportCSS->currentIndex() >= 0 && cbReportCSS->currentData().toInt() == int(rcssCustom);
    lblCustomCSS->setEnabled(custom);
    edtCustomCSS->setEnabled(custom);
    btnSelectCSS->setEnabled(custom);
}

// Sets the picture and leaves the text label to the caller. On failure the old picture is cleared
// and *error filled; on success *error is not touched.
bool TfrmTemplateEditor::ShowLogo(const QString &fileName, QString *error)
{
    QImageReader reader(fileName);
    const QImage image = reader.read();
    if (image.isNull()) {
        imgLogo->clear();
        *error = reader.errorString();
        return false;
    }
    // The image is fitted into 200 x 80 with its proportions kept: 400 x 400 becomes 80 x 80, and
    // 600 x 120 becomes 200 x 40. Smaller images are enlarged in the same way.
    imgLogo->setPixmap(QPixmap::fromImage(image.scaled(200, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
}

void TfrmTemplateEditor::SelectLogoFile(const QString &fileName)
{
    QString error;
    // The path is taken over only after the image could be decoded, so an unreadable file never
    // gets into the field that StoreReport saves.
    if (!ShowLogo(fileName, &error)) {
        AskUser(TAskKind::Warning, windowTitle(), error);
        return;
    }
    edtReportLogo->setEnabled(true);
    edtReportLogo->setText(fileName);
    lblLogoPanel->clear();
}

// Writes the built-in logo to the report folder again on each call, replacing the file there, and
// then shows that copy.
void TfrmTemplateEditor::RestoreDefaultLogo()
{
    edtReportLogo->clear();
    edtReportLogo->setEnabled(false);
    lblLogoPanel->clear();
    // The two parts are joined without a separator, so g_ReportFolder has to end with one.
    const QString target = g_ReportFolder + kDefaultLogoFile;
    // Opening a file for writing does not create missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile resource(kDefaultLogoResource);
    QFile file(target);
    QString error;
    if (!resource.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(resource.readAll()) < 0) {
        imgLogo->clear();
        lblLogoPanel->setText(file.errorString() + QStringLiteral(": ") + target);
        return;
    }
    // Closing flushes the buffered bytes; ShowLogo opens the file anew by name and could otherwise
    // read an incomplete image.
    file.close();
    if (!ShowLogo(target, &error))
        lblLogoPanel->setText(error);
}

} // namespace qv
