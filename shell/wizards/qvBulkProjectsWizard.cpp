/*
 * Runs a three-page wizard that makes one project for each accepted address line and saves them
 * all with one set of settings. Going forward from the first page runs the address step: the lines
 * are cleaned, the rejected ones logged, the projects created in FProjects and their data fetched.
 * The fields of the second page are read by Settings() after the wizard has been accepted, and
 * ShowBulkProjectsWizard then writes the files. Each address step starts by emptying FProjects and
 * the log, so going back and forward again replaces the earlier result.
 */
#include "qvBulkProjectsWizard.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "model/qvClassesProject.h"
#include "projects/qvFetchURL.h"
#include "projects/qvProjectFacts.h"
#include "projects/qvProjectForm.h"
#include "projects/qvProjectFormEditor.h"
#include "projects/qvProjectTemplates.h"
#include "web/qvUtilsText.h"
#include "web/qvVerifyURL.h"
#include "web/ThisAndThatURL.h"
#include "widgets/qvEditableBoxes.h"
#include "widgets/qvTextBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace qv {

namespace {

const QString kBulkProjectsWizardUnit = QStringLiteral("qvBulkProjectsWizard");
QString BulkProjectsWizardText(const char *key, const QStringList &args = {})
{
    return FormatText(qvText(kBulkProjectsWizardUnit, QString::fromLatin1(key)), args);
}

constexpr int kBulkProjectsWizardHelp = 5;

QSpinBox *Spin(QWidget *parent, int min, int max, int step)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(min, max);
    spin->setSingleStep(step);
    return spin;
}

// Adding items to an empty box selects the first one, so the text is cleared afterwards; otherwise
// the session box would begin with "sid=".
QComboBox *EditableBox(QWidget *parent, const QStringList &items = {})
{
    auto *box = new QComboBox(parent);
    MakeEditable(box);
    box->addItems(items);
    box->setEditText(QString());
    return box;
}

// The page's heading above its content.
void Headed(QWidget *page, const QString &heading, QLayout *content)
{
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(heading.toHtmlEscaped()), page));
    layout->addLayout(content, 1);
}

// The lines of a text file as a string list reads them: a final line break ends the last
// line and starts no new one.
QStringList TextLines(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Splitting an empty text would give one empty line, where an empty file has none.
    if (text.isEmpty())
        return {};
    // Just one break is dropped: a, break, b, break gives two lines, and a file of a single break
    // gives one blank line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QStringList EditorLines(const QPlainTextEdit *editor)
{
    const QString text = editor->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

TfrmBulkProjectsWizard::TfrmBulkProjectsWizard(QWidget *parent) : TfrmWizardTemplate(parent)
{
    setWindowTitle(BulkProjectsWizardText("Caption"));
    HelpContext = kBulkProjectsWizardHelp;
    // The page widgets are created as children of the wizard; adding their layout to the page's
    // own moves them to that page. The order of these calls is the order of the pages.
    Headed(AddPage(), BulkProjectsWizardText("pgWelcome"), BuildWelcomePage());
    Headed(AddPage(), BulkProjectsWizardText("pgAdvanced"), BuildAdvancedPage());
    auto *completed = new QVBoxLayout;
    reLog = new TQVPlainTextEdit(this);
    reLog->setReadOnly(true);
    completed->addWidget(new QLabel(BulkProjectsWizardText("lblCompleted"), this));
    completed->addWidget(reLog, 1);
    Headed(AddPage(), BulkProjectsWizardText("pgCompleted"), completed);

    connect(synURLs, &QPlainTextEdit::textChanged, this, &TfrmBulkProjectsWizard::UpdateActions);
    connect(cbPreferredEngine, &QComboBox::currentIndexChanged, this, &TfrmBulkProjectsWizard::UpdateActions);
    connect(PageControl, &QStackedWidget::currentChanged, this, &TfrmBulkProjectsWizard::UpdateActions);
    SetActivePageIndex(pgWelcome);
    UpdateActions();
}

// FProjects holds unique_ptrs, whose deletion needs the complete TQVProject, which is included
// here.
TfrmBulkProjectsWizard::~TfrmBulkProjectsWizard() = default;

QLayout *TfrmBulkProjectsWizard::BuildWelcomePage()
{
    synURLs = new TQVPlainTextEdit(this);
    synURLs->setLineWrapMode(QPlainTextEdit::NoWrap);
    synURLs->setPlaceholderText(BulkProjectsWizardText("hintURLs"));
    btnLoadFromFile = new QPushButton(BulkProjectsWizardText("btnLoadFromFile"), this);
    cbPreferredEngine = new QComboBox(this);
    const QStringList engines = EngineChoices();
    cbPreferredEngine->addItems(engines);
    // If the index is -1, no engine is selected and CanGoNext() keeps Next disabled until the user
    // picks one.
    cbPreferredEngine->setCurrentIndex(PreferredEngineIndex(engines, QString(), g_Language));

    auto *layout = new QVBoxLayout;
    layout->addWidget(new QLabel(BulkProjectsWizardText("lblWelcome"), this));
    layout->addWidget(synURLs, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(btnLoadFromFile);
    row->addStretch();
    row->addWidget(new QLabel(BulkProjectsWizardText("lblEngine"), this));
    row->addWidget(cbPreferredEngine);
    layout->addLayout(row);
    connect(btnLoadFromFile, &QPushButton::clicked, this, &TfrmBulkProjectsWizard::btnLoadFromFileClick);
    return layout;
}

// Puts the box and a new button into one row. The button comes back through the reference, so the
// caller's member is set by the call; the box is captured by pointer and belongs to the row once
// it is in the layout.
QWidget *TfrmBulkProjectsWizard::TemplateRow(QComboBox *box, QPushButton *&button, TTemplateKind kind,
                                             const QStringList &names)
{
    box->addItems(names);
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    button = new QPushButton(BulkProjectsWizardText("btnNewTemplate"), row);
    layout->addWidget(box, 1);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [box, kind] { NewTemplateInBox(kind, box, false); });
    return row;
}

QLayout *TfrmBulkProjectsWizard::BuildAdvancedPage()
{
    // A throwaway project supplies the starting values, so the form follows the model's defaults.
    // The spin boxes clamp to their ranges: a default below 100 scan pages would show as 100.
    const TQVProject defaults;
    chkLimitMaxScan = new QCheckBox(BulkProjectsWizardText("chkLimitMaxScan"), this);
    seMaxScanLevel = Spin(this, 1, 1000, 1);
    seMaxScanLevel->setEnabled(false);
    seMaxScanPages = Spin(this, 100, 10000, 100);
    seMaxScanPages->setValue(defaults.GetMaxScanPages());
    seMaxRankPages = Spin(this, 10, 50, 10);
    seMaxRankPages->setValue(defaults.GetMaxRankPages());
    cbSkipURL = EditableBox(this);
    cbSkipFolders = EditableBox(this);
    cbSessionIDs = EditableBox(this, {QStringLiteral("sid="), QStringLiteral("&sid="), QStringLiteral("?sid="),
                                      QStringLiteral("jsessionid=")});
    cbSessionIDs->setEditText(defaults.GetCleanSessionID());
    chkScanSubdomains = new QCheckBox(BulkProjectsWizardText("chkScanSubdomains"), this);
    chkExternalLinks = new QCheckBox(BulkProjectsWizardText("chkExternalLinks"), this);
    chkExternalLinks->setChecked(true); // as every new project starts
    // Hidden and in no form row, so the user cannot tick it; Settings() still reads it, as
    // unticked unless code sets it.
    chkLogActive = new QCheckBox(this);
    chkLogActive->hide();
    cbSubmissionTemplates = new QComboBox(this);
    cbCustomerTemplates = new QComboBox(this);
    cbReportTemplates = new QComboBox(this);
    connect(chkLimitMaxScan, &QCheckBox::toggled, seMaxScanLevel, &QWidget::setEnabled);

    auto *form = new QFormLayout;
    form->addRow(chkLimitMaxScan, seMaxScanLevel);
    form->addRow(BulkProjectsWizardText("lblMaxScanPages"), seMaxScanPages);
    form->addRow(BulkProjectsWizardText("lblMaxRankPages"), seMaxRankPages);
    form->addRow(BulkProjectsWizardText("lblSkipURL"), cbSkipURL);
    form->addRow(BulkProjectsWizardText("lblSkipFolder"), cbSkipFolders);
    form->addRow(BulkProjectsWizardText("lblSessionIDs"), cbSessionIDs);
    form->addRow(chkScanSubdomains);
    form->addRow(chkExternalLinks);
    form->addRow(BulkProjectsWizardText("lblSubmissionTemplate"),
                 TemplateRow(cbSubmissionTemplates, btnNewSubmissionTemplate, TTemplateKind::Submission, SubmissionTemplateChoices()));
    form->addRow(BulkProjectsWizardText("lblCustomerTemplate"),
                 TemplateRow(cbCustomerTemplates, btnNewCustomerTemplate, TTemplateKind::Customer, CustomerTemplateChoices()));
    form->addRow(BulkProjectsWizardText("lblReportTemplate"), TemplateRow(cbReportTemplates, btnNewReportTemplate, TTemplateKind::Report, ReportTemplateChoices()));
    return form;
}

void TfrmBulkProjectsWizard::showEvent(QShowEvent *event)
{
    TfrmWizardTemplate::showEvent(event);
    synURLs->setFocus();
}

// Only the first page has conditions. A document of blank lines counts as filled here, so
// RunAddressStep() tests again once the lines are cleaned.
bool TfrmBulkProjectsWizard::CanGoNext() const
{
    if (ActivePageIndex() != pgWelcome)
        return true;
    return !synURLs->document()->isEmpty() && cbPreferredEngine->currentIndex() >= 0;
}

void TfrmBulkProjectsWizard::UpdateActions()
{
    btnNext->setEnabled(CanGoNext());
    btnBack->setEnabled(ActivePageIndex() > 0);
}

void TfrmBulkProjectsWizard::btnLoadFromFileClick()
{
    QFileDialog dialog(this, QString(), QString(), BulkProjectsWizardText("filterText"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        LoadFromFile(dialog.selectedFiles().first());
}

// Appends the new addresses of a file to the editor. Each test can end the load by itself, in the
// order not text, too large and declined, no lines, no address, nothing new; the editor is changed
// only after the last of them.
void TfrmBulkProjectsWizard::LoadFromFile(const QString &fileName)
{
    const auto fail = [this](const char *key) { AskUser(TAskKind::Warning, BulkProjectsWizardText("IDS_21"), BulkProjectsWizardText(key)); };
    bool text = false;
    try {
        text = IsTextFile(fileName);
    } catch (const std::exception &) {
        // an unreadable file is as invalid as a binary one
    }
    if (!text) {
        fail("IDS_17");
        return;
    }
    const qint64 size = QFileInfo(fileName).size();
    // Exactly 102400 bytes still loads without a question; 153600 bytes asks, with 150.00 as the
    // size in the message.
    if (size > kLargeAddressFile && !AskUser(TAskKind::Confirmation, windowTitle(), BulkProjectsWizardText("IDS_18", {KBytesText(size)})))
        return;
    QFile file(fileName);
    // A file that cannot be opened gives no lines and ends with the same message as an empty one.
    const QStringList lines = file.open(QIODevice::ReadOnly) ? TextLines(file.readAll()) : QStringList();
    if (lines.isEmpty()) {
        fail("IDS_19");
        return;
    }
    const TAddressPick pick = PickAddresses(lines, EditorLines(synURLs));
    // hosts also counts sites whose address the editor already holds, so 0 means that no line held
    // an address at all. A file whose addresses are all listed gets past this and ends at the
    // empty append list instead.
    if (pick.hosts == 0) {
        fail("IDS_20");
        return;
    }
    // Lines that were left out are counted, so that none goes missing without a word.
    const int skipped = pick.notAddresses + pick.sameSite + pick.listed;
    if (skipped > 0)
        AskUser(TAskKind::Information, windowTitle(),
                BulkProjectsWizardText("IDS_Skipped", {QString::number(skipped), QString::number(pick.notAddresses),
                                  QString::number(pick.sameSite), QString::number(pick.listed)}));
    if (pick.append.isEmpty())
        return;
    // One edit: one undo step and one repaint for the whole file. Begun at the end, where the
    // addresses go, so that undoing it leaves the caret there.
    QTextCursor cursor(synURLs->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // The first address needs its own line: after a text without a final break one is put in
    // front, and an empty editor gets none.
    const bool newLine = !synURLs->document()->isEmpty() && !synURLs->toPlainText().endsWith(QLatin1Char('\n'));
    cursor.insertText((newLine ? QStringLiteral("\n") : QString()) + pick.append.join(QLatin1Char('\n')));
    cursor.endEditBlock();
}

// On the first page the address step decides and the answer is 1 or 0; the later pages leave the
// answer to the base class.
int TfrmBulkProjectsWizard::GoForward()
{
    if (ActivePageIndex() == pgWelcome)
        return AddressStep() ? 1 : 0;
    return TfrmWizardTemplate::GoForward();
}

bool TfrmBulkProjectsWizard::AddressStep()
{
    // An aborted fetch ends without a message, and it is caught first because handlers are tried
    // in order. Other standard exceptions are shown; either way the result is false, which
    // GoForward() turns into 0.
    try {
        return RunAddressStep();
    } catch (const EFetchAbort &) {
        return false;
    } catch (const std::exception &e) {
        AskUser(TAskKind::Error, windowTitle(), QString::fromUtf8(e.what()));
        return false;
    }
}

bool TfrmBulkProjectsWizard::RunAddressStep()
{
    reLog->clear();
    // A second run after Back or a failure begins afresh; with old projects left in, the index
    // that ties projects to fetches below would be off.
    FProjects.clear();
    QStringList lines = EditorLines(synURLs);
    const QStringList rejected = CleanAddressLines(lines, [](QString &url) { return VerifyURL(url, false); });
    synURLs->setPlainText(lines.join(QLatin1Char('\n')));
    QStringList log;
    for (const QString &line : rejected)
        log << BulkProjectsWizardText("IDS_NotAnAddress", {line});
    // Shown before the fetch as well, so the rejected lines remain readable if the step returns
    // early or throws.
    reLog->setPlainText(log.join(QLatin1Char('\n')));
    if (lines.isEmpty())
        return false; // every line was blank or rejected: no project to make

    QList<TBulkProjectFetch> fetches;
    for (const QString &url : lines) {
        // The size before appending numbers the picture: the first address gets 0.jpg, the second
        // 1.jpg. Each turn adds one fetch and one project, so both share an index.
        fetches.append({url, m_screenshots.filePath(QStringLiteral("%1.jpg").arg(fetches.size())), {}});
        FProjects.push_back(NewBulkProject(url));
    }
    const bool fetched = FetchBulkProjectsData(this, fetches, log);
    reLog->setPlainText(log.join(QLatin1Char('\n')));
    if (!fetched)
        return false;
    for (qsizetype i = 0; i < fetches.size(); ++i) {
        ApplyProjectFacts(fetches[i].facts, *FProjects[size_t(i)]);
        LoadProjectScreenshot(*FProjects[size_t(i)], fetches[i].screenshotFile);
    }
    return true;
}

TBulkSettings TfrmBulkProjectsWizard::Settings() const
{
    TBulkSettings s;
    if (cbPreferredEngine->currentIndex() >= 0)
        s.engine = cbPreferredEngine->currentText();
    s.submissionTemplate = cbSubmissionTemplates->currentText();
    s.customerTemplate = cbCustomerTemplates->currentText();
    s.reportTemplate = cbReportTemplates->currentText();
    s.logActive = chkLogActive->isChecked();
    // 65535 stands for no limit; the box itself goes no higher than 1000, so a chosen limit never
    // equals it.
    s.maxScanLevel = chkLimitMaxScan->isChecked() ? seMaxScanLevel->value() : 65535;
    s.maxScanPages = seMaxScanPages->value();
    s.maxRankPages = seMaxRankPages->value();
    s.scanSubdomains = chkScanSubdomains->isChecked();
    s.textToSkip = cbSkipURL->currentText();
    s.folderToSkip = cbSkipFolders->currentText();
    s.cleanSessionID = cbSessionIDs->currentText();
    s.externalLinks = chkExternalLinks->isChecked();
    return s;
}

// No project file is written before the wizard is accepted. An exception from a save passes to the
// caller, and true is returned only when the whole list has been written.
bool ShowBulkProjectsWizard()
{
    TfrmBulkProjectsWizard wizard(QApplication::activeWindow());
    if (wizard.exec() != QDialog::Accepted)
        return false;
    SaveBulkProjects(wizard.FProjects, wizard.Settings(), g_DocumentsPath);
    return true;
}

} // namespace qv
