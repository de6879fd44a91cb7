/*
 * Lets the user edit a project's settings in a tabbed dialog and writes them to the project on OK.
 * ShowProjectProperties opens the task scheduler, builds the dialog, calls FillControls and runs
 * it. The form values live in the shared Editor: handlers read them with Collect and change them
 * through its fields, Refill or ShowURL. Closing goes through done, which calls Validate and then
 * StoreControls on OK, or discards schedule edits on Cancel. Site facts are the exception to this
 * path: their button writes them to the project at once.
 */
#include "qvProjectProperties.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsSystem.h"
#include "app/qvUtilsFolders.h"
#include "data/qvClientDataSet.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "platform/saTask.h"
#include "qvFetchURL.h"
#include "qvProjectFacts.h"
#include "qvProjectNames.h"
#include "qvProjectSchedules.h"
#include "qvProjectTemplates.h"
#include "saDialogs.h"
#include "web/qvUtilsText.h"
#include "web/ThisAndThatURL.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

const QString kProjectPropertiesUnit = QStringLiteral("qvProjectProperties");
QString ProjectPropertiesText(const char *key, const QStringList &args = {})
{
    return FormatText(qvText(kProjectPropertiesUnit, QString::fromLatin1(key)), args);
}
// Page and button texts come from the table of the shared form; the dialog's own texts come from
// ProjectPropertiesText.
QString L(const char *key) { return qvText(QStringLiteral("qvProjectForm"), QString::fromLatin1(key)); }
// A failure's headline with its reason on the next line (the reason may be unknown).
constexpr int kPropertiesHelp = 6;

QString WithReason(const QString &headline, const QString &reason)
{
    return reason.isEmpty() ? headline : headline + QLatin1Char('\n') + reason;
}

} // namespace

// Builds and connects the controls but loads no project values; FillControls has to follow before
// the dialog is shown. `scheduler` may be null, and otherwise must outlive the dialog, which keeps
// the pointer and hands a reference to FSchedules.
TfrmProjectProperties::TfrmProjectProperties(TQVProject *project, const QString &fileName, TTaskScheduler *scheduler,
                                             QWidget *parent)
    : QDialog(parent), FProject(project), FFileName(fileName), m_scheduler(scheduler)
{
    setWindowTitle(ProjectPropertiesText("Caption", {QFileInfo(fileName).completeBaseName()}));
    // The editor creates the pages, so it has to exist before the tabs are added. The last
    // argument is the upper limit for ranking results.
    Editor = new TProjectFormEditor(this, kPropertiesTextKeys, 500);
    PageControl = new QTabWidget(this);
    PageControl->addTab(Editor->WebsitePage, L("tabWebsite"));
    PageControl->addTab(Editor->KeywordsPage, L("tabKeywords"));
    PageControl->addTab(Editor->AccessPage, L("tabAccess"));
    PageControl->addTab(Editor->AdvancedPage, L("tabAdvanced"));
    PageControl->addTab(Editor->CompetitorsPage, L("tabCompetitors"));

    // Scheduled runs on the advanced page.
    auto *schedules = new QGroupBox(L("grpSchedules"), Editor->AdvancedPage);
    lblRanking = new QLabel(schedules);
    lblSubmission = new QLabel(schedules);
    btnRankingSettings = new QPushButton(L("btnSettings"), schedules);
    btnSubmissionSettings = new QPushButton(L("btnSettings"), schedules);
    auto *grid = new QFormLayout(schedules);
    auto row = [](QLabel *label, QPushButton *button) {
        auto *r = new QHBoxLayout;
        r->addWidget(label, 1);
        r->addWidget(button);
        return r;
    };
    grid->addRow(L("lblScheduledRanking"), row(lblRanking, btnRankingSettings));
    grid->addRow(L("lblScheduledSubmission"), row(lblSubmission, btnSubmissionSettings));
    // Relies on the editor laying out its advanced page with a QFormLayout. The cast is unchecked,
    // so another layout type there would break this line at run time, not when compiling.
    static_cast<QFormLayout *>(Editor->AdvancedPage->layout())->addRow(schedules);
    connect(btnRankingSettings, &QPushButton::clicked, this, [this] { ScheduleSettings(TProjectSchedules::Ranking); });
    connect(btnSubmissionSettings, &QPushButton::clicked, this, [this] { ScheduleSettings(TProjectSchedules::Submission); });

    lblSiteAge = new QLabel(this);
    btnUpdateScreenshot = new QPushButton(L("btnUpdateScreenshot"), this);
    btnUpdateSiteAge = new QPushButton(L("btnUpdateSiteAge"), this);
    btnOpenURL = new QPushButton(ProjectPropertiesText("btnOpenURL"), this);
    btnLocalFile = new QPushButton(ProjectPropertiesText("btnLocalFile"), this);
    btnImportWebsite = new QPushButton(ProjectPropertiesText("btnImportWebsite"), this);
    auto *side = new QVBoxLayout;
    side->addWidget(btnUpdateScreenshot);
    side->addWidget(lblSiteAge);
    side->addWidget(btnUpdateSiteAge);
    side->addSpacing(12);
    side->addWidget(btnOpenURL);
    side->addWidget(btnLocalFile);
    side->addWidget(btnImportWebsite);
    side->addStretch();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpContext(kPropertiesHelp); });
    // The address is read at the click, so the one being edited is opened, not the one stored in
    // the project.
    connect(btnOpenURL, &QPushButton::clicked, this, [this] { OpenURL(EditedAddress()); });
    connect(btnLocalFile, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), ProjectPropertiesText("filterHTML"));
        if (!file.isEmpty())
            Editor->edtURL->setText(CanonicalizeURL(QStringLiteral("file://") + file, ICU_NO_ENCODE));
    });
    connect(btnImportWebsite, &QPushButton::clicked, this, &TfrmProjectProperties::ImportFromWebsite);
    // ImportFromWebsite treats each page other than the website page as the keywords page, so the
    // button must stay disabled on the remaining tabs.
    const auto importablePage = [this] {
        QWidget *page = PageControl->currentWidget();
        btnImportWebsite->setEnabled(page == Editor->WebsitePage || page == Editor->KeywordsPage);
    };
    connect(PageControl, &QTabWidget::currentChanged, this, importablePage);
    // The signal reports later changes of tab, so the state for the tab already showing is set by
    // hand.
    importablePage();
    auto *top = new QHBoxLayout;
    top->addWidget(PageControl, 1);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // accept and reject both end in done, which is overridden below; checking and storing happen
    // there, also when the window is closed with Escape.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The picture goes to the scratch file and reaches the project in StoreControls, so Cancel
    // leaves the project's own screenshot alone.
    connect(btnUpdateScreenshot, &QPushButton::clicked, this, [this] {
        QString error;
        const QString url = EditedAddress();
        if (!FetchURLScreenshot(this, url, ScreenshotFile(), error))
            AskUser(TAskKind::Warning, windowTitle(), WithReason(ProjectPropertiesText("IDS_0"), error));
        Editor->ShowScreenshot(ScreenshotFile());
    });
    // Uses the address stored in the project, not the edited one, since the facts are written to
    // the project right away. The label is refreshed last because it reads the project's summary.
    connect(btnUpdateSiteAge, &QPushButton::clicked, this, [this] {
        TProjectFacts facts;
        QString error;
        const bool found = FetchProjectSiteFacts(this, facts, FProject->GetURL(), error);
        ApplyProjectFacts(facts, *FProject);
        if (!found)
            AskUser(TAskKind::Warning, windowTitle(), WithReason(ProjectPropertiesText("IDS_1"), error));
        UpdateSiteAgeLabel();
    });

    // Has to come after the main layout and the tabs are set up: it inserts a page between the
    // tabs and a button row into the layout.
    AddTemplateCommands();

    // Without a scheduler FSchedules stays null, and the methods that use it test for that.
    if (m_scheduler) {
        FSchedules = std::make_unique<TProjectSchedules>(*m_scheduler, project->GetProjectID(), fileName,
                                                         QCoreApplication::applicationFilePath(),
                                                         QApplication::applicationDisplayName());
    }
}

TfrmProjectProperties::~TfrmProjectProperties() = default;

void TfrmProjectProperties::AddTemplateCommands()
{
    // The address and the verification state are passed as functions, so a template command sees
    // the values at the time it runs.
    Templates = new TProjectTemplateCommands(
        Editor, kPropertiesTemplateRules, [this] { return EditedAddress(); },
        [this] { return Editor->LocationVerified(); });
    // Placed by looking up the keywords page, which moves the later tabs one place on. The website
    // page stays at index 0, as Validate expects.
    PageControl->insertTab(PageControl->indexOf(Editor->KeywordsPage) + 1, Templates->SubmissionPage,
                           qvText(QStringLiteral("qvProjectTemplates"), QStringLiteral("tabSubmission")));
    // Pages are told apart by pointer, so reordering tabs does no harm. The advanced and
    // competitors pages both fall through to Report.
    auto currentKind = [this] {
        QWidget *page = PageControl->currentWidget();
        return page == Editor->WebsitePage      ? TTemplateKind::Website
               : page == Editor->KeywordsPage   ? TTemplateKind::Keywords
               : page == Templates->SubmissionPage ? TTemplateKind::Submission
               : page == Editor->AccessPage     ? TTemplateKind::Access
                                                : TTemplateKind::Report;
    };
    TemplateButtons = Templates->TemplateButtons(this, currentKind);
    // Position 1 lies between the tabs with their side column and the OK and Cancel row.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, TemplateButtons);
    auto update = [this, currentKind] {
        TemplateButtons->setEnabled(TProjectTemplateCommands::HasTemplateCommands(currentKind()));
    };
    connect(PageControl, &QTabWidget::currentChanged, this, update);
    update();
}

// Fetches the page at the edited address and fills the current tab from it. Nothing changes in the
// editor if the user declines to overwrite or the fetch fails.
void TfrmProjectProperties::ImportFromWebsite()
{
    const bool website = PageControl->currentWidget() == Editor->WebsitePage;
    const TProjectForm form = Editor->Collect();
    // Decides whether to ask before overwriting. On the website page a title or a short
    // description is enough; a chosen language or country alone does not prompt.
    const bool filled = website ? !(form.Title.isEmpty() && form.DescriptionShort.isEmpty()) : !form.Keywords.isEmpty();
    if (filled && !AskUser(TAskKind::Confirmation, windowTitle(), ProjectPropertiesText("IDS_17")))
        return;
    TProjectFacts fetched;
    QString error;
    if (!FetchProjectMetaData(this, fetched, form.URL.trimmed(), error)) {
        AskUser(TAskKind::Warning, windowTitle(), WithReason(ProjectPropertiesText("IDS_1"), error));
        return;
    }
    // Only the page's own values change (what was found); the rest stays as edited.
    Editor->Refill([&](TProjectForm &updated) {
        // Uses the tab noted at the start, so the values go to the page the user was asked about.
        if (website) {
            updated.Title = fetched.title.value_or(updated.Title);
            updated.DescriptionShort = fetched.descriptionShort.value_or(updated.DescriptionShort);
            updated.Language = fetched.language.value_or(updated.Language);
            updated.Country = fetched.country.value_or(updated.Country);
        } else if (fetched.keywords) {
            updated.Keywords = *fetched.keywords; // as read: a no-break space is the page's
        }
    });
}

// The update button writes this file and StoreControls reads it, so both must take the path from
// here.
QString TfrmProjectProperties::ScreenshotFile() const
{
    return ScratchScreenshotFile(*FProject);
}

// Collected anew on each call and trimmed, so the commands get the current text without
// surrounding blanks.
QString TfrmProjectProperties::EditedAddress() const { return Editor->Collect().URL.trimmed(); }

// Loads the project into the controls; call it once the dialog is built and before it runs. The
// schedules are opened before their labels are set, because the labels and buttons read the
// schedule items.
void TfrmProjectProperties::FillControls()
{
    Editor->Fill(ReadProjectForm(*FProject));
    // The stored screenshot is shown from a file of its own.
    Editor->ShowScreenshot(PrepareScratchScreenshot(*FProject));
    if (FSchedules)
        FSchedules->Open();
    UpdateScheduleLabels();
    UpdateSiteAgeLabel();
}

void TfrmProjectProperties::UpdateScheduleLabels()
{
    const bool available = FSchedules != nullptr;
    lblRanking->setText(available ? FSchedules->Label(TProjectSchedules::Ranking) : ProjectPropertiesText("IDS_21"));
    lblSubmission->setText(available ? FSchedules->Label(TProjectSchedules::Submission) : ProjectPropertiesText("IDS_21"));
    // A button needs both a scheduler and an item of its kind; ScheduleSettings tests the same
    // again.
    btnRankingSettings->setEnabled(available && FSchedules->Item(TProjectSchedules::Ranking));
    btnSubmissionSettings->setEnabled(available && FSchedules->Item(TProjectSchedules::Submission));
}

void TfrmProjectProperties::UpdateSiteAgeLabel()
{
    const TSummary *summary = FProject->GetSummary();
    // Despite its name SiteAge is a day number, not a span of years; 0 stands in when there is no
    // summary. Values up to 1 show the text without a date, and 2 is shown as 1 January 1900.
    const double age = summary ? summary->SiteAge : 0;
    lblSiteAge->setText(age > 1 ? ProjectPropertiesText("IDS_23", {QLocale().toString(DayNumberToDateTime(age).date(), QLocale::ShortFormat)})
                                : ProjectPropertiesText("IDS_24"));
}

// Edits one scheduled run. Cancelling the inner dialog returns early, while an exception is
// reported and still refreshes the labels. The edit is kept or undone with the rest, by Save or
// Discard when this dialog closes.
void TfrmProjectProperties::ScheduleSettings(int kind)
{
    TTaskItem *item = FSchedules ? FSchedules->Item(TProjectSchedules::Kind(kind)) : nullptr;
    if (!item)
        return;
    try {
        TTaskPropertiesDialog dialog;
        dialog.TaskScheduler = m_scheduler;
        dialog.TaskName = item->Name();
        // The form's label serves as part of the caption, so its colon is removed.
        dialog.Caption = ProjectPropertiesText("IDS_ScheduleCaption", {ProjectNameOf(FFileName),
                                                   QString(kind == TProjectSchedules::Ranking ? L("lblScheduledRanking") : L("lblScheduledSubmission"))
                                                       .remove(QLatin1Char(':')).trimmed()});
        // No account is asked for: the run starts as the user who owns the timer, so a
        // password would be asked for and never used.
        if (!dialog.Execute(this))
            return;
    } catch (const std::exception &e) {
        AskUser(TAskKind::Warning, QString(), QString::fromUtf8(e.what()));
    }
    UpdateScheduleLabels();
}

// Returns the message to show, or an empty string when the form may be stored. It also changes the
// editor: it may switch the tab, replace the address and rewrite the competitors, so StoreControls
// has to collect the form again.
QString TfrmProjectProperties::Validate()
{
    const TProjectForm f = Editor->Collect();
    const QList<TRequiredField> website = {
        {f.Title, ProjectPropertiesText("hintTitle")}, {f.URL, ProjectPropertiesText("hintURL")}, {Editor->cbLanguage->currentText(), ProjectPropertiesText("hintLanguage")},
        {f.DescriptionShort, ProjectPropertiesText("hintDescription")}, {Editor->cbCountry->currentText(), ProjectPropertiesText("hintCountry")}};
    const QString missing = FirstMissingField(website);
    if (!missing.isEmpty()) {
        // Index 0 is the website page, which holds the five required fields.
        PageControl->setCurrentIndex(0);
        return ProjectPropertiesText("IDS_CHECK", {missing});
    }
    // A changed address is checked as the wizard checks it: reachable, or an existing local
    // file; anything else ("javascript:...") would later be loaded by the fetch commands.
    // An untouched address is the stored one as it was stored, blanks and all.
    const QString typed = f.URL.trimmed();
    if (f.URL != FProject->GetURL() && typed.compare(FProject->GetURL(), Qt::CaseInsensitive) != 0) {
        // A copy is handed to the check, which may rewrite it; IsFetchableAddress then judges the
        // result, while the message quotes what was typed. If no verifying service is set, a
        // changed address is refused.
        QString url = typed;
        const TSiteFactServices services = CurrentSiteFactServices();
        if (!services.verifyURLOrFile || !services.verifyURLOrFile(url) || !IsFetchableAddress(url)) {
            PageControl->setCurrentIndex(0);
            Editor->edtURL->setFocus();
            return ProjectPropertiesText("IDS_WrongURL", {CutForDisplay(typed)});
        }
        Editor->ShowURL(url);
    }
    // Comes last, so a missing field or a bad address is reported before competitors are verified.
    // The checked list goes back into the field, where StoreControls picks it up.
    if (f.CompetitorMode == TCompetitorModeValue::Manual && !Editor->CompetitorsKeptAsStored()) {
        QStringList lines = f.CompetitorURLs;
        CheckCompetitors(lines, VerifyCompetitorURL, true);
        Editor->memCompetitors->setPlainText(lines.join(QLatin1Char('\n')));
    }
    return QString();
}

// Writes the form to the project, then the screenshot, and marks the project modified. It expects
// Validate to have passed.
void TfrmProjectProperties::StoreControls()
{
    const TProjectForm form = Editor->Collect();
    WriteProjectForm(form, *FProject);
    LoadProjectScreenshot(*FProject, ScreenshotFile());
    // An empty choice leaves the last used engine as it was.
    if (!form.PrimaryEngines.isEmpty())
        g_LastUsedEngine = form.PrimaryEngines;
    FProject->SetModified(true);
    // A failed save of the schedules is just a warning: the project already has its new values and
    // the dialog still closes.
    if (FSchedules && !FSchedules->Save())
        AskUser(TAskKind::Warning, windowTitle(), ProjectPropertiesText("IDS_NoTimer"));
}

// Each way of closing the dialog passes through here. Returning without QDialog::done, as after a
// failed check, keeps the window open with the user's input in place.
void TfrmProjectProperties::done(int result)
{
    if (result == QDialog::Accepted) {
        const QString problem = Validate();
        if (!problem.isEmpty()) {
            AskUser(TAskKind::Information, windowTitle(), problem);
            return;
        }
        StoreControls();
    } else if (FSchedules) {
        FSchedules->Discard(); // Cancel undoes schedule edits
    }
    QDialog::done(result);
}

// Runs the dialog and returns true after OK, when the project object holds the new values; false
// means it was cancelled.
bool ShowProjectProperties(TQVProject *project, const QString &fileName)
{
    // Declared before the dialog so that it is destroyed after it; the dialog keeps a plain
    // pointer to it.
    std::unique_ptr<TTaskScheduler> scheduler;
    try {
        scheduler = std::make_unique<TTaskScheduler>();
        scheduler->Open();
        scheduler->Refresh();
    } catch (const std::exception &) {
        scheduler.reset(); // the dialog then works without scheduled runs
    }
    TfrmProjectProperties dialog(project, fileName, scheduler.get(), QApplication::activeWindow());
    dialog.FillControls();
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qv
