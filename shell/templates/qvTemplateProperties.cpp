/*
 * Fills, checks and stores the pages of a template dialog, one page per template kind.
 * LoadTemplate works out the kind from the item's class, keeps it in m_kind and fills the matching
 * page; from then on m_kind picks the name field, the tab, the help topic and the store routine.
 * OK runs FormCloseQuery and then StoreTemplate, and closes the dialog only if the checks pass,
 * while Cancel goes straight to reject. LoadTemplate has to come before any of this, because
 * FTemplate is null until then.
 */
#include "qvTemplateProperties.h"

#include "app/qvInteraction.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "dialogs/qvComboValues.h"
#include "host/qvShellHost.h"
#include "model/qvClassesTemplates.h"
#include "web/ThisAndThatText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

namespace qv {

namespace {

QString TemplatePropertiesText(const char *key) { return qvText(QStringLiteral("qvTemplateProperties"), QString::fromLatin1(key)); }

// A function-local static is built on first use, so a hook can be installed during the start-up of
// another unit, whatever order the units are initialised in.
KeywordAnalyzerHook &AnalyzerHook()
{
    static KeywordAnalyzerHook hook;
    return hook;
}

// Help topics of the pages in kind order; the report page has none.
constexpr int kHelpContexts[] = {29, 28, 27, 26, 25, 0};

// With nothing selected the item's present text is handed back. Together with SelectText this lets
// a salutation that is not in the list survive a load and a store: findText gives -1, the box
// stays without a selection, and the old text is written again.
QString SelectedText(const QComboBox *combo, const QString &current)
{
    return combo->currentIndex() < 0 ? current : combo->currentText();
}
void SelectText(QComboBox *combo, const QString &text) { combo->setCurrentIndex(combo->findText(text)); }

// Gives null for an item of another class. The load and store routines use the result unchecked
// where m_kind, which comes from the same casts, has already settled the class.
template <class Item>
Item *As(TBaseTemplateItem *item) { return qobject_cast<Item *>(item); }

} // namespace

void SetKeywordAnalyzerHook(KeywordAnalyzerHook hook) { AnalyzerHook() = std::move(hook); }
bool HasKeywordAnalyzerHook() { return bool(AnalyzerHook()); }
KeywordAnalyzerHook CurrentKeywordAnalyzerHook() { return AnalyzerHook(); }

// Tries each class in turn; whatever matches none of the five counts as a website. A further
// template class therefore needs its own test here, or LoadWebsite would cast it to the wrong
// class and get null.
TTemplateKind TemplateKindOf(const TBaseTemplateItem *item)
{
    if (qobject_cast<const TKeywordsTemplateItem *>(item))
        return TTemplateKind::Keywords;
    if (qobject_cast<const TCustomerTemplateItem *>(item))
        return TTemplateKind::Customer;
    if (qobject_cast<const TSubmissionTemplateItem *>(item))
        return TTemplateKind::Submission;
    if (qobject_cast<const TAccessTemplateItem *>(item))
        return TTemplateKind::Access;
    if (qobject_cast<const TReportTemplateItem *>(item))
        return TTemplateKind::Report;
    return TTemplateKind::Website;
}

TfrmTemplateEditor::TfrmTemplateEditor(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(TemplatePropertiesText("Caption"));
    PageControl = new QTabWidget(this);
    // The tabs are added in the order of TTemplateKind, since LoadTemplate uses int(m_kind) as the
    // tab index: Access is 4 and must be the fifth tab.
    PageControl->addTab(BuildWebsitePage(), TemplatePropertiesText("ts0"));
    PageControl->addTab(BuildKeywordsPage(), TemplatePropertiesText("ts1"));
    PageControl->addTab(BuildPersonPage(false), TemplatePropertiesText("ts2"));
    PageControl->addTab(BuildPersonPage(true), TemplatePropertiesText("ts3"));
    PageControl->addTab(BuildAccessPage(), TemplatePropertiesText("ts4"));
    PageControl->addTab(BuildReportPage(), TemplatePropertiesText("ts5"));
    btnOK = new QPushButton(TemplatePropertiesText("btnOK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(TemplatePropertiesText("btnCancel"), this);
    btnHelp = new QPushButton(TemplatePropertiesText("btnHelp"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmTemplateEditor::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelpContext(HelpContext()); });
    for (QLineEdit *name : {edtWebsiteName, edtKeywordName, edtCustomerName, edtSubmitName, edtAccessName, edtReportName})
        connect(name, &QLineEdit::textChanged, this, &TfrmTemplateEditor::UpdateActions);
    connect(cbLocationType, &QComboBox::currentIndexChanged, this, &TfrmTemplateEditor::UpdateLocationGroups);
    connect(cbReportCSS, &QComboBox::currentIndexChanged, this, &TfrmTemplateEditor::ReportCSSChanged);
    ConnectPageCommands();
    // Both boxes were connected just above, after their pages were built, so the state they
    // already have is applied once by hand.
    UpdateLocationGroups();
    ReportCSSChanged();
}

QLineEdit *TfrmTemplateEditor::NameEdit() const
{
    switch (m_kind) {
    case TTemplateKind::Website: return edtWebsiteName;
    case TTemplateKind::Keywords: return edtKeywordName;
    case TTemplateKind::Customer: return edtCustomerName;
    case TTemplateKind::Submission: return edtSubmitName;
    case TTemplateKind::Access: return edtAccessName;
    case TTemplateKind::Report: return edtReportName;
    }
    return edtWebsiteName;
}

// The kind is the index: Website gives 29, Access gives 25, and Report gives 0, for which
// LoadTemplate disables the Help button.
int TfrmTemplateEditor::HelpContext() const { return kHelpContexts[int(m_kind)]; }

void TfrmTemplateEditor::LoadTemplate(TBaseTemplateItem *item, bool isNew)
{
    FTemplate = item;
    FIsNew = isNew;
    // The kind comes first, because NameEdit(), the switch, the tabs and HelpContext() all depend
    // on it.
    m_kind = TemplateKindOf(item);
    setWindowTitle(isNew ? TemplatePropertiesText("IDS_1") : FormatText(TemplatePropertiesText("IDS_2"), {item->GetName()}));
    NameEdit()->setText(item->GetName());
    switch (m_kind) {
    case TTemplateKind::Website: LoadWebsite(); break;
    case TTemplateKind::Keywords: LoadKeywords(); break;
    case TTemplateKind::Customer:
    case TTemplateKind::Submission: LoadPerson(); break;
    case TTemplateKind::Access: LoadAccess(); break;
    case TTemplateKind::Report: LoadReport(); break;
    }
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabVisible(i, i == int(m_kind));
    PageControl->setCurrentIndex(int(m_kind));
    btnHelp->setEnabled(HelpContext() > 0);
    // Setting the name emits textChanged only if the text differs, so OK is brought up to date
    // here in any case; an item with an empty name starts with OK disabled.
    UpdateActions();
}

void TfrmTemplateEditor::LoadWebsite()
{
    auto *t = As<TWebsiteTemplateItem>(FTemplate);
    edtTitle->setText(t->Title);
    edtURL->setText(t->URL);
    edtDescriptionShort->setPlainText(t->DescriptionShort);
    SelectByID(cbLanguage, t->Language);
    SelectByID(cbCountry, t->Country);
}

// Serves two kinds. The cast to the customer class decides which, and a failed cast leaves the
// submission item, the one with a user name and password as well. The e-mail address is
// GeneralEmail in one class and WebmasterEmail in the other.
void TfrmTemplateEditor::LoadPerson()
{
    if (auto *t = As<TCustomerTemplateItem>(FTemplate)) {
        SelectText(cbCustomerSalutation, t->Salution);
        edtCustomerFirstName->setText(t->FirstName);
        edtCustomerLastName->setText(t->LastName);
        edtCustomerEmail->setText(t->GeneralEmail);
        edtCustomerCompany->setText(t->Company);
        SelectByID(cbCustomerCountry, t->Country);
        edtCustomerState->setText(t->State);
        edtCustomerPostalCode->setText(t->PostCode);
        edtCustomerCity->setText(t->City);
        edtCustomerAddress->setText(t->Address);
        edtCustomerPhone->setText(t->Phone);
        edtCustomerFax->setText(t->Fax);
        return;
    }
    auto *t = As<TSubmissionTemplateItem>(FTemplate);
    SelectText(cbSubmitSalutation, t->Salution);
    edtSubmitFirstName->setText(t->FirstName);
    edtSubmitLastName->setText(t->LastName);
    edtSubmitEmail->setText(t->WebmasterEmail);
    edtSubmitUsername->setText(t->UserName);
    edtSubmitPassword->setText(t->UserPassword);
    edtSubmitCompany->setText(t->Company);
    SelectByID(cbSubmitCountry, t->Country);
    edtSubmitState->setText(t->State);
    edtSubmitPostalCode->setText(t->PostCode);
    edtSubmitCity->setText(t->City);
    edtSubmitAddress->setText(t->Address);
    edtSubmitPhone->setText(t->Phone);
    edtSubmitFax->setText(t->Fax);
}

void TfrmTemplateEditor::LoadAccess()
{
    auto *t = As<TAccessTemplateItem>(FTemplate);
    // The rows of the box must stand in the order of TLocationType, as StoreAccess casts the row
    // back to that type.
    cbLocationType->setCurrentIndex(int(t->LocationType));
    edtLocalFolder->setText(t->LocalFolder);
    edtHost->setText(t->HostName);
    edtPort->setValue(t->HostPort);
    edtPath->setText(t->HostDir);
    edtUserName->setText(t->UserName);
    edtPassword->setText(t->Password);
    chkPasvMode->setChecked(t->Passive);
    cbDefFileName->setEditText(t->DefaultPage);
    UpdateLocationGroups();
}

// Row 0 shows the local folder group, rows 1 and 2 share the FTP group, and any other value, such
// as -1 for no selection, hides both.
void TfrmTemplateEditor::UpdateLocationGroups()
{
    const int type = cbLocationType->currentIndex();
    grpLocal->setVisible(type == 0);
    grpFTP->setVisible(type == 1 || type == 2);
}

void TfrmTemplateEditor::StoreTemplate()
{
    // Names are kept trimmed: a trailing blank would make a second template that no one can
    // tell apart from the first.
    FTemplate->SetName(NameEdit()->text().trimmed());
    switch (m_kind) {
    case TTemplateKind::Website: StoreWebsite(); break;
    case TTemplateKind::Keywords: StoreKeywords(); break;
    case TTemplateKind::Customer:
    case TTemplateKind::Submission: StorePerson(); break;
    case TTemplateKind::Access: StoreAccess(); break;
    case TTemplateKind::Report: StoreReport(); break;
    }
}

void TfrmTemplateEditor::StoreWebsite()
{
    auto *t = As<TWebsiteTemplateItem>(FTemplate);
    t->Title = edtTitle->text();
    t->URL = edtURL->text();
    t->DescriptionShort = edtDescriptionShort->toPlainText();
    t->Language = SelectedIDOr(cbLanguage, t->Language);
    t->Country = SelectedIDOr(cbCountry, t->Country);
}

// The mirror of LoadPerson, with the same cast choosing the fields; a field added to one has to be
// added to the other, or OK would not save it.
void TfrmTemplateEditor::StorePerson()
{
    if (auto *t = As<TCustomerTemplateItem>(FTemplate)) {
        t->Salution = SelectedText(cbCustomerSalutation, t->Salution);
        t->FirstName = edtCustomerFirstName->text();
        t->LastName = edtCustomerLastName->text();
        t->GeneralEmail = edtCustomerEmail->text();
        t->Company = edtCustomerCompany->text();
        t->Country = SelectedIDOr(cbCustomerCountry, t->Country);
        t->State = edtCustomerState->text();
        t->PostCode = edtCustomerPostalCode->text();
        t->City = edtCustomerCity->text();
        t->Address = edtCustomerAddress->text();
        t->Phone = edtCustomerPhone->text();
        t->Fax = edtCustomerFax->text();
        return;
    }
    auto *t = As<TSubmissionTemplateItem>(FTemplate);
    t->Salution = SelectedText(cbSubmitSalutation, t->Salution);
    t->FirstName = edtSubmitFirstName->text();
    t->LastName = edtSubmitLastName->text();
    t->WebmasterEmail = edtSubmitEmail->text();
    t->UserName = edtSubmitUsername->text();
    t->UserPassword = edtSubmitPassword->text();
    t->Company = edtSubmitCompany->text();
    t->Country = SelectedIDOr(cbSubmitCountry, t->Country);
    t->State = edtSubmitState->text();
    t->PostCode = edtSubmitPostalCode->text();
    t->City = edtSubmitCity->text();
    t->Address = edtSubmitAddress->text();
    t->Phone = edtSubmitPhone->text();
    t->Fax = edtSubmitFax->text();
}

void TfrmTemplateEditor::StoreAccess()
{
    auto *t = As<TAccessTemplateItem>(FTemplate);
    // With no row selected the index is -1, which is no location type, so the stored one is kept.
    if (cbLocationType->currentIndex() >= 0)
        t->LocationType = TLocationType(cbLocationType->currentIndex());
    t->LocalFolder = edtLocalFolder->text();
    t->HostName = edtHost->text();
    t->HostPort = edtPort->value();
    t->HostDir = edtPath->text();
    t->UserName = edtUserName->text();
    t->Password = edtPassword->text();
    t->Passive = chkPasvMode->isChecked();
    t->DefaultPage = cbDefFileName->currentText();
}

void TfrmTemplateEditor::UpdateActions() { btnOK->setEnabled(!NameEdit()->text().trimmed().isEmpty()); }

// Checks in order the name, the e-mail address and the uniqueness of the name, and stops at the
// first that fails. Nothing is written to the item, so a refusal leaves it as it was.
bool TfrmTemplateEditor::FormCloseQuery()
{
    QLineEdit *name = NameEdit();
    if (name->text().trimmed().isEmpty())
        return false;
    // Only these two kinds have an address to check. An empty one passes, and a malformed one
    // passes if the user confirms it.
    QLineEdit *email = m_kind == TTemplateKind::Customer     ? edtCustomerEmail
                       : m_kind == TTemplateKind::Submission ? edtSubmitEmail
                                                             : nullptr;
    if (email && !email->text().isEmpty() && !IsValidEmail(email->text())
        && !AskUser(TAskKind::Confirmation, windowTitle(), FormatText(TemplatePropertiesText("IDS_6"), {email->text()}))) {
        email->setFocus();
        return false;
    }
    // The edited item may be in the collection itself, so it is skipped by pointer. Names are
    // compared trimmed and without case: "Main " typed here clashes with an existing "main". An
    // item outside any collection has nothing to clash with.
    if (TCollection *collection = FTemplate->Collection()) {
        const QString wanted = name->text().trimmed();
        for (int i = 0; i < collection->Count(); ++i) {
            auto *other = static_cast<TBaseTemplateItem *>(collection->Item(i));
            if (other != FTemplate && other->GetName().trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
                AskUser(TAskKind::Warning, windowTitle(), TemplatePropertiesText("IDS_0"));
                name->setFocus();
                return false;
            }
        }
    }
    return true;
}

// The item is filled before the base class ends exec(), so a caller that sees Accepted finds the
// new values in it.
void TfrmTemplateEditor::accept()
{
    if (!FormCloseQuery())
        return;
    StoreTemplate();
    QDialog::accept();
}

namespace {
bool ExecuteEditor(TBaseTemplateItem *item, bool isNew)
{
    TfrmTemplateEditor editor(QApplication::activeWindow());
    editor.LoadTemplate(item, isNew);
    return editor.exec() == QDialog::Accepted;
}
} // namespace

bool EditDataTemplate(TBaseTemplateItem *item) { return ExecuteEditor(item, false); }
bool EditNewDataTemplate(TBaseTemplateItem *item) { return ExecuteEditor(item, true); }

} // namespace qv
