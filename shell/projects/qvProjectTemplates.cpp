/*
 * Carries out the template commands of the project form: saving a page as a template, filling a
 * page from one, and adding a new template beside its box. The commands find their store by kind,
 * ask the user before doubtful steps, and leave the copying of values to StorePage and LoadPage.
 * The two rule sets adapt texts and checks to the dialog or the wizard that hosts the form.
 * Commands that change a store hold its lock from before the change until after the file is saved.
 */
#include "qvProjectTemplates.h"

#include "app/qvInteraction.h"
#include "app/qvSharedStores.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "dialogs/qvComboValues.h"
#include "model/qvClassesTemplates.h"
#include "qvProjectFormEditor.h"
#include "templates/qvSelectTemplate.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qv {

// The keys are looked up by T() in the text table of the named unit. A null key switches off the
// check it belongs to, so badEmail and notVerified must be tested before use; notFilled and
// overwrite are used without a test and must be set.
const TTemplateCommandRules kPropertiesTemplateRules{"qvProjectProperties", "IDS_10", "IDS_17", "IDS_18", nullptr,
                                                     true, false, true};
const TTemplateCommandRules kWizardTemplateRules{"qvNewProjectWizard", "IDS_16", "IDS_9", nullptr, "IDS_18",
                                                 false, true, false};

namespace {

QString S(const char *key) { return qvText(QStringLiteral("qvProjectTemplates"), QString::fromLatin1(key)); }

// Blanks alone count as empty. An editable box is judged by its text, a fixed one by whether a row
// is selected.
bool IsEmpty(const QWidget *control)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text().trimmed().isEmpty();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText().trimmed().isEmpty();
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->isEditable() ? combo->currentText().trimmed().isEmpty() : combo->currentIndex() < 0;
    // Any other control counts as empty, so listing one in FillCheckedControls would make AnyEmpty
    // true on each save.
    return true;
}

// Holds a store's lock for one command; a lock held elsewhere is shown and ends the command.
class TStoreLock {
public:
    // The constructor does not pass the failure on, so callers have to test Locked() before they
    // touch the store.
    explicit TStoreLock(TBaseTemplatesStorage *store) : m_store(store)
    {
        try {
            store->Lock();
            // Set only after Lock() has returned, so the destructor does not release a lock that
            // is held elsewhere.
            m_locked = true;
        } catch (const std::exception &) {
            AskUser(TAskKind::Information, QApplication::applicationDisplayName(), S("IDS_Locked"));
        }
    }
    ~TStoreLock()
    {
        if (m_locked)
            m_store->UnLock();
    }
    bool Locked() const { return m_locked; }

private:
    TBaseTemplatesStorage *m_store;
    bool m_locked = false;
};

bool SaveStore(TBaseTemplatesStorage *store)
{
    try {
        store->SaveToFile();
        return true;
    } catch (const std::exception &e) {
        AskUser(TAskKind::Error, QApplication::applicationDisplayName(), QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace

// Null while there are no shared stores; the commands test for that and do nothing.
TBaseTemplatesStorage *SharedTemplateStore(TTemplateKind kind)
{
    TSharedStores *stores = SharedStores();
    if (!stores)
        return nullptr;
    switch (kind) {
    case TTemplateKind::Website: return stores->Websites;
    case TTemplateKind::Keywords: return stores->Keywords;
    case TTemplateKind::Customer: return stores->Customers;
    case TTemplateKind::Submission: return stores->Submission;
    case TTemplateKind::Access: return stores->Access;
    case TTemplateKind::Report: return stores->Reports;
    }
    return nullptr;
}

// The editor is the QObject parent and deletes this object. Its advanced page, with the form
// layout and the template boxes, must exist by now, because AddNewTemplateButtons rebuilds rows in
// it.
TProjectTemplateCommands::TProjectTemplateCommands(TProjectFormEditor *editor, const TTemplateCommandRules &rules,
                                                   std::function<QString()> address,
                                                   std::function<int()> locationVerified)
    : QObject(editor), m_editor(editor), m_rules(rules), m_address(std::move(address)),
      m_locationVerified(std::move(locationVerified))
{
    BuildSubmissionPage();
    AddNewTemplateButtons();
}

QString TProjectTemplateCommands::T(const char *key, const QStringList &args) const
{
    return FormatText(qvText(QString::fromLatin1(m_rules.unit), QString::fromLatin1(key)), args);
}

void TProjectTemplateCommands::BuildSubmissionPage()
{
    // Made without a parent; Qt gives it one when the host puts it into its tabs or pages.
    SubmissionPage = new QWidget;
    auto *form = new QFormLayout(SubmissionPage);
    // Appends a row at each call, so the order of the calls below is the order on the page.
    auto edit = [form](const char *label) {
        auto *e = new QLineEdit;
        form->addRow(S(label), e);
        return e;
    };
    cbSalutation = new QComboBox;
    cbSalutation->addItems(SalutationChoices());
    // Adding items to an empty box selects the first one. Clearing that lets IsEmpty see the box
    // as not filled in.
    cbSalutation->setCurrentIndex(-1);
    form->addRow(S("lblSalutation"), cbSalutation);
    edtFirstName = edit("lblFirstName");
    edtLastName = edit("lblLastName");
    edtEmail = edit("lblEmail");
    edtSubmitUserName = edit("lblUserName");
    edtSubmitPassword = edit("lblPassword");
    edtSubmitPassword->setEchoMode(QLineEdit::Password);
    edtCompany = edit("lblCompany");
    cbSubmitCountry = new QComboBox;
    // Without the data module the country box stays without entries.
    if (DM)
        DM->FillLookupCombo(DM->cdCountries, cbSubmitCountry);
    cbSubmitCountry->setCurrentIndex(-1);
    form->addRow(S("lblCountry"), cbSubmitCountry);
    edtState = edit("lblState");
    edtCity = edit("lblCity");
    edtPostCode = edit("lblPostCode");
    edtAddress = edit("lblAddress");
    edtPhone = edit("lblPhone");
    edtFax = edit("lblFax");
}

void TProjectTemplateCommands::AddNewTemplateButtons()
{
    // Each template box of the advanced page gets its button on the same row.
    auto *form = qobject_cast<QFormLayout *>(m_editor->AdvancedPage->layout());
    auto besideBox = [this, form](QComboBox *box, TTemplateKind kind) {
        auto *button = new QPushButton(S("btnNewTemplate"));
        int row = -1;
        QFormLayout::ItemRole role;
        // The position has to be read before the box is taken out. `row` stays -1 when the box is
        // not in this layout, and the form is then left as it is.
        form->getWidgetPosition(box, &row, &role);
        auto *cell = new QWidget;
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        if (row >= 0)
            form->removeWidget(box);
        // Moves the box into the new cell, which takes over its old place in the form; the stretch
        // gives it the width the button leaves.
        layout->addWidget(box, 1);
        layout->addWidget(button);
        if (row >= 0)
            form->setWidget(row, QFormLayout::FieldRole, cell);
        connect(button, &QPushButton::clicked, this, [this, kind] { NewTemplate(kind); });
        return button;
    };
    btnNewSubmissionTemplate = besideBox(m_editor->cbSubmissionTemplates, TTemplateKind::Submission);
    btnNewCustomerTemplate = besideBox(m_editor->cbCustomerTemplates, TTemplateKind::Customer);
    btnNewReportTemplate = besideBox(m_editor->cbReportTemplates, TTemplateKind::Report);
}

QWidget *TProjectTemplateCommands::TemplateButtons(QWidget *parent, std::function<TTemplateKind()> kindNow)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *save = new QPushButton(S("btnSaveTemplate"), row);
    auto *load = new QPushButton(S("btnLoadTemplate"), row);
    save->setObjectName(QStringLiteral("btnSaveTemplate"));
    load->setObjectName(QStringLiteral("btnLoadTemplate"));
    layout->addWidget(save);
    layout->addWidget(load);
    layout->addStretch();
    // The page is asked for at the click, not when the buttons are made, so one pair of buttons
    // can serve several pages.
    connect(save, &QPushButton::clicked, this, [this, kindNow] { SaveAsTemplate(kindNow()); });
    connect(load, &QPushButton::clicked, this, [this, kindNow] { LoadFromTemplate(kindNow()); });
    return row;
}

// The kinds StorePage and LoadPage can handle. Customer and report templates have no page and only
// get the button for a new one.
bool TProjectTemplateCommands::HasTemplateCommands(TTemplateKind kind)
{
    return kind == TTemplateKind::Website || kind == TTemplateKind::Keywords || kind == TTemplateKind::Submission
           || kind == TTemplateKind::Access;
}

// The controls both questions look at: "not filled" before saving and "overwrite" before loading.
// A control added to a page has to be added here too, or neither question will notice it.
QList<QWidget *> TProjectTemplateCommands::FillCheckedControls(TTemplateKind kind) const
{
    const TProjectFormEditor &e = *m_editor;
    switch (kind) {
    case TTemplateKind::Website: {
        QList<QWidget *> controls{e.edtTitle, e.cbLanguage, e.edtDescriptionShort, e.cbCountry};
        if (m_rules.loadsAddress)
            controls << e.edtURL;
        if (m_rules.fillCheckComments)
            controls << e.reComments;
        return controls;
    }
    case TTemplateKind::Keywords: return {e.cbPreferredEngine, e.cbPrimaryKeyword, e.memKeywords};
    case TTemplateKind::Submission:
        return {cbSalutation, edtFirstName, edtLastName, edtEmail, edtSubmitUserName, edtSubmitPassword, edtCompany,
                cbSubmitCountry, edtState, edtCity, edtPostCode, edtAddress, edtPhone, edtFax};
    case TTemplateKind::Access:
        // The first type, or no selection, is a local folder; the others need the server fields.
        // The passive mode box is not listed, since IsEmpty would count a check box as empty.
        if (e.cbLocationType->currentIndex() <= 0)
            return {e.cbLocationType, e.edtLocalFolder, e.cbDefFileName};
        return {e.cbLocationType, e.edtHost, e.edtPort, e.edtPath, e.edtUserName, e.edtPassword, e.cbDefFileName};
    case TTemplateKind::Customer:
    case TTemplateKind::Report: return {};
    }
    return {};
}

// One empty control is enough here, and one filled control is enough for AnyFilled: a page with
// only its title entered is true for both. A kind without controls gives false in both.
bool TProjectTemplateCommands::AnyEmpty(TTemplateKind kind) const
{
    const QList<QWidget *> controls = FillCheckedControls(kind);
    return std::any_of(controls.begin(), controls.end(), IsEmpty);
}

bool TProjectTemplateCommands::AnyFilled(TTemplateKind kind) const
{
    const QList<QWidget *> controls = FillCheckedControls(kind);
    return !std::all_of(controls.begin(), controls.end(), IsEmpty);
}

bool TProjectTemplateCommands::SaveAsTemplate(TTemplateKind kind)
{
    TBaseTemplatesStorage *store = SharedTemplateStore(kind);
    if (!store || !HasTemplateCommands(kind))
        return false;
    // The questions come before the lock, so refusing one leaves the store untouched and unlocked.
    if (AnyEmpty(kind) && !AskUser(TAskKind::Confirmation, QString(), T(m_rules.notFilled)))
        return false;
    // Only an address that was entered is checked for its form; an empty one has already been
    // covered by the question above. Refusing puts the cursor into the field to be corrected.
    if (kind == TTemplateKind::Submission && m_rules.badEmail && !edtEmail->text().isEmpty()
        && !IsValidEmail(edtEmail->text())
        && !AskUser(TAskKind::Confirmation, QString(), T(m_rules.badEmail, {edtEmail->text()}))) {
        edtEmail->setFocus();
        return false;
    }
    // Any result other than 1 counts as not verified, and the callback is asked only when the
    // rules have a text for this.
    if (kind == TTemplateKind::Access && m_rules.notVerified && m_locationVerified() != 1
        && !AskUser(TAskKind::Confirmation, QString(), T(m_rules.notVerified)))
        return false;
    TStoreLock lock(store);
    if (!lock.Locked())
        return false;
    TBaseTemplateItem *item = SelectOrAddDataTemplate(store->GetTemplates(), ExtractHost(m_address()));
    // Ends the command without a template; the lock is released by its destructor, as on each
    // return from here on.
    if (!item)
        return false;
    StorePage(kind, item);
    return SaveStore(store);
}

bool TProjectTemplateCommands::LoadFromTemplate(TTemplateKind kind)
{
    TBaseTemplatesStorage *store = SharedTemplateStore(kind);
    if (!store || !HasTemplateCommands(kind))
        return false;
    // No lock is taken, because loading only reads the store. The overwrite question follows the
    // choice, so leaving the selection does not raise it.
    const TBaseTemplateItem *item = SelectDataTemplate(store->GetTemplates());
    if (!item)
        return false;
    if (AnyFilled(kind) && !AskUser(TAskKind::Confirmation, QString(), T(m_rules.overwrite)))
        return false;
    LoadPage(kind, item);
    return true;
}

// Null for the kinds without a box on the advanced page; NewTemplateInBox then returns false.
QComboBox *TProjectTemplateCommands::TemplateBox(TTemplateKind kind) const
{
    switch (kind) {
    case TTemplateKind::Submission: return m_editor->cbSubmissionTemplates;
    case TTemplateKind::Customer: return m_editor->cbCustomerTemplates;
    case TTemplateKind::Report: return m_editor->cbReportTemplates;
    case TTemplateKind::Website:
    case TTemplateKind::Keywords:
    case TTemplateKind::Access: return nullptr;
    }
    return nullptr;
}

bool NewTemplateInBox(TTemplateKind kind, QComboBox *box, bool emptyFirstEntry)
{
    TBaseTemplatesStorage *store = SharedTemplateStore(kind);
    if (!store || !box)
        return false;
    TStoreLock lock(store);
    if (!lock.Locked())
        return false;
    TBaseTemplates *templates = store->GetTemplates();
    // The new item joins the list before it is edited, so a cancelled edit has to take it out
    // again.
    TBaseTemplateItem *item = templates->Add();
    if (!EditNewDataTemplate(item)) {
        templates->Delete(item->Index());
        return false;
    }
    // Filled anew in store order, which keeps the box's rows in line with the template indexes.
    box->clear();
    if (emptyFirstEntry)
        box->addItem(QString()); // no template
    for (int i = 0; i < templates->Count(); ++i)
        box->addItem(templates->GetItem(i)->GetName());
    // The empty first entry shifts the rows by one: template index 2 is row 3 with it and row 2
    // without.
    box->setCurrentIndex(item->Index() + (emptyFirstEntry ? 1 : 0));
    return SaveStore(store);
}

bool TProjectTemplateCommands::NewTemplate(TTemplateKind kind)
{
    return NewTemplateInBox(kind, TemplateBox(kind), true);
}

} // namespace qv
