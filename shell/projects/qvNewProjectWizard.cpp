/*
 * Leads the user through the pages that set up a new project and writes the result into a
 * TQVProject. The address page does the main work: it checks the address, fetches the site's
 * facts, puts them into the project and fills the later pages from it. A timer compares the
 * current page with its required fields and enables Next accordingly. ShowNewProjectWizard keeps
 * the order: defaults into the project, project into the controls, the dialog, then the controls
 * back into the project once it is accepted.
 */
#include "qvNewProjectWizard.h"

#include "app/qvAnalysisProvider.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "model/qvClassesKeywords.h"
#include "model/qvClassesProject.h"
#include "qvFetchURL.h"
#include "qvProjectFacts.h"
#include "qvProjectFiles.h"
#include "qvProjectNames.h"
#include "qvProjectTemplates.h"
#include "web/qvUtilsText.h"
#include "web/ThisAndThatURL.h"
#include "widgets/qvEditableBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

const QString kNewProjectWizardUnit = QStringLiteral("qvNewProjectWizard");
QString NewProjectWizardText(const char *key, const QStringList &args = {})
{
    return FormatText(qvText(kNewProjectWizardUnit, QString::fromLatin1(key)), args);
}

// The address history: the last 10 addresses under the box's own name.
const QString kHistoryIdent = QStringLiteral("TfrmNewProjectWizard.edtURL");
constexpr int kHistorySize = 10;

// Gives the page its layout, which AddTemplateButtons later extends through page->layout(). The
// content may be null, and then only the heading is shown.
QWidget *Headed(QWidget *page, const QString &heading, QWidget *content)
{
    auto *layout = new QVBoxLayout(page);
    // The label shows rich text, so the heading is escaped: a "<" or "&" in it would otherwise be
    // read as markup.
    auto *title = new QLabel(QStringLiteral("<b>%1</b>").arg(heading.toHtmlEscaped()), page);
    layout->addWidget(title);
    if (content)
        layout->addWidget(content, 1);
    return page;
}

constexpr int kNewProjectWizardHelp = 4;

bool IsLocalAddress(const QString &url) { return url.contains(QLatin1String("file://"), Qt::CaseInsensitive); }

} // namespace

TfrmNewProjectWizard::TfrmNewProjectWizard(TQVProject *project, QWidget *parent)
    : TfrmWizardTemplate(parent), FProject(project)
{
    setWindowTitle(NewProjectWizardText("Caption"));
    HelpContext = kNewProjectWizardHelp;
    Editor = new TProjectFormEditor(this, kWizardTextKeys, 50);
    Editor->SetSplitKeywordsWhileTyping(true);
    Editor->SetAppendCollection(true);

    auto *welcome = new QWidget;
    edtURL = new QComboBox(welcome);
    MakeEditable(edtURL);
    QStringList history;
    LoadRecentList(history, kHistoryIdent);
    edtURL->addItems(history);
    // Adding items to an empty combo box selects the first one; clearing the text keeps the latest
    // address from looking like the user's choice.
    edtURL->setEditText(QString());
    auto *localFile = new QPushButton(NewProjectWizardText("btnLocalFile"), welcome);
    auto *welcomeForm = new QFormLayout(welcome);
    welcomeForm->addRow(new QLabel(NewProjectWizardText("lblWelcome"), welcome));
    welcomeForm->addRow(NewProjectWizardText("lblURL"), edtURL);
    welcomeForm->addRow(QString(), localFile);
    connect(localFile, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), NewProjectWizardText("filterHTML"));
        if (!file.isEmpty())
            edtURL->setEditText(CanonicalizeURL(QStringLiteral("file://") + file, ICU_NO_ENCODE));
    });

    auto *completed = new QWidget;
    edtProjectName = new QLineEdit(completed);
    chkStartAnalysis = new QCheckBox(NewProjectWizardText("chkStartAnalysis"), completed);
    OfferAnalysis(true);
    auto *completedForm = new QFormLayout(completed);
    completedForm->addRow(NewProjectWizardText("lblProjectName"), edtProjectName);
    completedForm->addRow(chkStartAnalysis);

    // Must exist before the page loop below, which takes its submission page and its buttons. The
    // functions read the address and the editor when called, so they see what is entered at that
    // time.
    Templates = new TProjectTemplateCommands(
        Editor, kWizardTemplateRules, [this] { return edtURL->currentText().trimmed(); },
        [this] { return Editor->LocationVerified(); });
    // The order must match the pg... page constants, because the position in this list is used as
    // the page index. The submission page keeps its place although it is skipped, since the later
    // indexes depend on it.
    const QList<QPair<const char *, QWidget *>> pages = {
        {"pgWelcome", welcome}, {"pgWebsite", Editor->WebsitePage}, {"pgKeywords", Editor->KeywordsPage},
        {"pgSubmission", Templates->SubmissionPage}, {"pgAccess", Editor->AccessPage}, {"pgAdvanced", Editor->AdvancedPage},
        {"pgCompetitors", Editor->CompetitorsPage}, {"pgCompleted", completed}};
    int index = 0;
    for (const auto &[heading, content] : pages)
        AddTemplateButtons(index++, Headed(AddPage(), NewProjectWizardText(heading), content));

    lblMissing = new QLabel(this);
    lblMissing->setTextFormat(Qt::PlainText);
    lblMissing->setStyleSheet(QStringLiteral("color: palette(link)"));
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(1, lblMissing);
    TargetFolder = g_DocumentsPath;

    m_actionTimer = new QTimer(this);
    // Checking ten times a second replaces a change signal from every field of every page.
    connect(m_actionTimer, &QTimer::timeout, this, &TfrmNewProjectWizard::UpdateActions);
    m_actionTimer->start(100);
    SetActivePageIndex(pgWelcome);
}

void TfrmNewProjectWizard::OfferAnalysis(bool forAddress)
{
    // Until the program can run a website analysis, the box promises nothing.
    const bool offered = forAddress && CanRunWebsiteAnalysis();
    // Each call sets the tick anew, so fetching another address replaces the user's choice. A
    // local address disables the box without a hint; the hint is for a program that cannot run the
    // analysis.
    chkStartAnalysis->setEnabled(offered);
    chkStartAnalysis->setChecked(offered);
    chkStartAnalysis->setToolTip(CanRunWebsiteAnalysis() ? QString() : NewProjectWizardText("hintNoAnalysis"));
}

void TfrmNewProjectWizard::AddTemplateButtons(int index, QWidget *page)
{
    const QMap<int, TTemplateKind> kinds = {{pgWebsite, TTemplateKind::Website},
                                            {pgKeywords, TTemplateKind::Keywords},
                                            {pgSubmission, TTemplateKind::Submission},
                                            {pgAccess, TTemplateKind::Access}};
    if (!kinds.contains(index))
        return;
    const TTemplateKind kind = kinds.value(index);
    // The kind is fixed per page, so the function handed over always gives the same answer.
    page->layout()->addWidget(Templates->TemplateButtons(page, [kind] { return kind; }));
}

QString TfrmNewProjectWizard::ScreenshotFile() const
{
    return ScratchScreenshotFile(*FProject);
}

void TfrmNewProjectWizard::FillControls()
{
    // A new project may come with its address ("Create New Project" of the keyword manager).
    if (!FProject->GetURL().isEmpty())
        edtURL->setEditText(FProject->GetURL());
    // Runs once before the dialog opens and again after each fetch, when it replaces what the
    // editor pages held with the project's values.
    Editor->Fill(ReadProjectForm(*FProject));
    Editor->ShowScreenshot(ScreenshotFile());
}

// Returns the hint for the current page's first empty required field, or an empty text when the
// page is complete. Next, the message line and CanGoNext() all rest on this one answer.
QString TfrmNewProjectWizard::MissingField() const
{
    const TProjectForm f = Editor->Collect();
    auto missing = [](bool filled, const char *hint) { return filled ? QString() : NewProjectWizardText(hint); };
    switch (ActivePageIndex()) {
    case pgWelcome:
        return missing(!edtURL->currentText().trimmed().isEmpty(), "hintURL");
    case pgWebsite:
        return FirstMissingField({{f.Title, NewProjectWizardText("hintTitle")}, {f.DescriptionShort, NewProjectWizardText("hintDescription")},
                                  {Editor->cbLanguage->currentText(), NewProjectWizardText("hintLanguage")},
                                  {Editor->cbCountry->currentText(), NewProjectWizardText("hintCountry")}});
    case pgKeywords:
        // Joining without a separator makes a keyword list that holds nothing but empty entries
        // count as missing.
        return FirstMissingField({{f.PrimaryKeyword, NewProjectWizardText("hintPrimaryKeyword")}, {f.Keywords.join(QString()), NewProjectWizardText("hintKeywords")},
                                  {f.PrimaryEngines, NewProjectWizardText("hintEngine")}});
    case pgAccess:
        if (f.NoAccess)
            return {};
        // A local folder has to exist at this moment; for a remote location it is enough that host
        // and path are filled in.
        if (f.Access.LocationType == TLocationType::LocalSystem)
            return missing(QFileInfo(f.Access.LocalFolder).isDir(), "hintLocalFolder");
        return FirstMissingField({{f.Access.Host, NewProjectWizardText("hintHost")}, {f.Access.Path, NewProjectWizardText("hintPath")}});
    default:
        return {};
    }
}

// Uses the same test as the timer, so a Next that comes before the timer's next tick is still
// refused on an incomplete page.
bool TfrmNewProjectWizard::CanGoNext() const { return MissingField().isEmpty(); }

void TfrmNewProjectWizard::UpdateActions()
{
    const QString missing = MissingField();
    lblMissing->setText(missing.isEmpty() ? QString() : NewProjectWizardText("IDS_Missing", {missing}));
    btnNext->setEnabled(missing.isEmpty());
    btnBack->setEnabled(ActivePageIndex() > 0);
}

QString TfrmNewProjectWizard::TargetFolderError() const
{
    const QString error = FolderWriteError(TargetFolder);
    return error.isEmpty() ? error : NewProjectWizardText("IDS_SaveFailed", {QDir::toNativeSeparators(QDir::cleanPath(TargetFolder)), error});
}

void TfrmNewProjectWizard::done(int result)
{
    // A project that cannot be saved would be lost with everything entered: stay open.
    if (result == QDialog::Accepted && FWizardReady) {
        // The name is checked before the folder, and only the first error is shown. Cancelling
        // passes straight through to the base class.
        QString error = ProjectNameError(TargetFolder, edtProjectName->text().trimmed());
        if (error.isEmpty())
            error = TargetFolderError();
        if (!error.isEmpty()) {
            AskUser(TAskKind::Error, windowTitle(), error);
            edtProjectName->setFocus();
            // Leaving without the base class's done() is what keeps the dialog open.
            return;
        }
    }
    TfrmWizardTemplate::done(result);
}

int TfrmNewProjectWizard::GoForward()
{
    // The result is the number of pages to move; 0 stays on the page, as after a refused address.
    switch (ActivePageIndex()) {
    case pgWelcome: return AddressStep() ? 1 : 0;
    // From page 2 straight to page 4, the access page; GoBack() takes the same two pages back.
    case pgKeywords: return 2; // the submission page is never shown
    case pgCompetitors: return CompetitorsStep() ? 1 : 0;
    default: return TfrmWizardTemplate::GoForward();
    }
}

int TfrmNewProjectWizard::GoBack()
{
    return ActivePageIndex() == pgAccess ? 2 : TfrmWizardTemplate::GoBack();
}

bool TfrmNewProjectWizard::AddressStep()
{
    const QString typed = edtURL->currentText().trimmed();
    // The check may rewrite its argument, so the typed text is kept for the message.
    QString url = typed;
    setEnabled(false);
    TSiteFactServices services = CurrentSiteFactServices();
    // Without an address check installed, every address counts as unreachable.
    const bool valid = services.verifyURLOrFile && services.verifyURLOrFile(url);
    setEnabled(true);
    if (!valid) {
        AskUser(TAskKind::Warning, windowTitle(), UnreachableAddressText(typed) + QLatin1Char(' ') + NewProjectWizardText("IDS_WrongURLAdvice"));
        return false;
    }
    edtURL->setEditText(url);
    // Back on the first page with the address fetched before: keep the edits. A preset address
    // has not been fetched yet.
    if (!FFetchedURL.isEmpty() && url.compare(FFetchedURL, Qt::CaseInsensitive) == 0)
        return true;

    TProjectFacts facts;
    QString error;
    // On failure FFetchedURL stays as it was, so pressing Next again repeats the fetch.
    if (!FetchNewProjectData(this, facts, url, error, ScreenshotFile())) {
        AskUser(TAskKind::Warning, windowTitle(), NewProjectWizardText("IDS_0") + QLatin1Char('\n') + error);
        return false;
    }
    // The browser may end elsewhere (a temporary or scripted redirect): offer that address.
    if (facts.finalURL && IsFetchableAddress(*facts.finalURL)) {
        const QString final = CanonicalizeURL(*facts.finalURL, ICU_NO_ENCODE);
        // Both addresses are compared without regard to case, so a mere difference in case asks
        // nothing. If the user declines, the checked address stays, while the facts are those of
        // the page the browser reached.
        if (final.compare(url, Qt::CaseInsensitive) != 0
            && AskUser(TAskKind::Confirmation, windowTitle(), NewProjectWizardText("IDS_Redirected", {final}))) {
            url = final;
            edtURL->setEditText(url);
        }
    }
    // Replaces any name entered for an earlier address with one proposed from the new host.
    FFileName = ProposedProjectName(g_DocumentsPath, ExtractHost(url));
    edtProjectName->setText(FFileName);
    // The order matters: facts and address go into the project first, because FillControls() reads
    // the project. The engine is chosen after that, as the refill would otherwise overwrite it.
    ApplyProjectFacts(facts, *FProject);
    FProject->SetURL(url);
    FFetchedURL = url;
    FillControls();
    SelectPreferredEngine();

    const bool local = IsLocalAddress(url);
    OfferAnalysis(!local);
    // Remote sites start without access data. For a local file its own folder becomes the
    // location: C:/site/index.htm gives C:/site.
    Editor->chkNoAccess->setChecked(!local);
    if (local) {
        Editor->cbLocationType->setCurrentIndex(int(TLocationType::LocalSystem));
        Editor->edtLocalFolder->setText(QFileInfo(QString(url).remove(QStringLiteral("file://"), Qt::CaseInsensitive)).path());
    }
    return true;
}

void TfrmNewProjectWizard::SelectPreferredEngine()
{
    QComboBox *engines = Editor->cbPreferredEngine;
    QStringList names;
    for (int i = 0; i < engines->count(); ++i)
        names << engines->itemText(i);
    // The names are passed in the box's own order, so the index that comes back fits the box.
    engines->setCurrentIndex(PreferredEngineIndex(names, g_LastUsedEngine, g_Language));
}

bool TfrmNewProjectWizard::CompetitorsStep()
{
    // Only a list entered by hand and changed since it was stored needs the check.
    if (!Editor->rbCompetManual->isChecked() || Editor->CompetitorsKeptAsStored())
        return true;
    QStringList lines = Editor->Collect().CompetitorURLs;
    const bool ok = CheckCompetitors(lines, VerifyCompetitorURL, false);
    // The list is written back even when the check fails, so the user goes on with the lines as
    // the check left them.
    Editor->memCompetitors->setPlainText(lines.join(QLatin1Char('\n')));
    return ok;
}

void TfrmNewProjectWizard::StoreControls()
{
    const TProjectForm form = Editor->Collect();
    // Has to come before SetSelectedKeywords() below, which selects the keywords this call has
    // just stored.
    WriteProjectForm(form, *FProject);
    const QString url = edtURL->currentText().trimmed();
    FProject->SetURL(url); // as typed
    LoadProjectScreenshot(*FProject, ScreenshotFile());
    FProject->SetSelectedKeywords(FProject->GetKeywords());
    // Without an engine the project's selection and the remembered engine stay as they are. The
    // remembered one is what SelectPreferredEngine() passes on in the next wizard.
    if (!form.PrimaryEngines.isEmpty()) {
        FProject->SetSelectedEngines({form.PrimaryEngines});
        FProject->SetSelectedPowerEngines({form.PrimaryEngines});
        g_LastUsedEngine = form.PrimaryEngines;
    }
    QStringList history;
    // Read again instead of taken from the box, so the new address is added to the list as it is
    // stored now.
    LoadRecentList(history, kHistoryIdent);
    AddToRecentList(history, url, kHistorySize);
    SaveRecentList(history, kHistoryIdent);
    FFileName = edtProjectName->text().trimmed();
}

bool ShowNewProjectWizard(TQVProject *project, bool &startAnalysis, QString &fileName)
{
    fileName.clear();
    // These defaults are set before FillControls(), which carries the project's values into the
    // pages.
    project->SetProjectID(NewProjectID());
    project->SetNoAccess(true);
    project->SetDefaultPage(QStringLiteral("index.htm"));
    project->SetExternalLinks(true);
    TfrmNewProjectWizard wizard(project, QApplication::activeWindow());
    wizard.FillControls();
    // After a cancel, fileName is empty and startAnalysis is untouched, but the project keeps the
    // defaults and any facts already fetched: the caller should discard it.
    if (wizard.exec() != QDialog::Accepted)
        return false;
    wizard.StoreControls();
    startAnalysis = wizard.chkStartAnalysis->isChecked();
    // Valid only after StoreControls(), which takes over the name as the user last edited it.
    fileName = wizard.FFileName;
    return true;
}

} // namespace qv
