// The six pages of the template editor: controls and layout only; loading, storing and the
// page commands live in the other qvTemplate*.cpp files.

#include "qvTemplateProperties.h"

#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "dialogs/qvComboValues.h"
#include "model/qvClassesTypes.h"
#include "widgets/qvEditableBoxes.h"
#include "widgets/qvTextBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

namespace qv {

namespace {

QString TemplatePagesText(const char *key) { return qvText(QStringLiteral("qvTemplateProperties"), QString::fromLatin1(key)); }

// The edit is created without a parent. The form's widget takes it over, either at once or when
// the form is put into a page's layout.
QLineEdit *AddEdit(QFormLayout *form, const char *label)
{
    auto *edit = new QLineEdit;
    form->addRow(TemplatePagesText(label), edit);
    return edit;
}

QComboBox *AddList(QFormLayout *form, const char *label, const QStringList &items = {})
{
    auto *combo = new QComboBox;
    combo->addItems(items);
    // A filled QComboBox would otherwise show its first entry, which would look like a choice
    // already made.
    combo->setCurrentIndex(-1);
    form->addRow(TemplatePagesText(label), combo);
    return combo;
}

// The table comes as a pointer to member, so the caller can name it without touching DM, and it is
// resolved only after DM is known to exist. Without DM the list stays empty.
QComboBox *AddLookup(QFormLayout *form, const char *label, TClientDataSet TLookupTables::*table)
{
    QComboBox *combo = AddList(form, label);
    if (DM)
        DM->FillLookupCombo(DM->*table, combo);
    // Filling may have selected an entry, so the selection that AddList cleared is cleared once
    // more.
    combo->setCurrentIndex(-1);
    return combo;
}

// Starts masked. The box is checked before the connection exists, so that toggle does not reach
// the lambda and the echo mode is set by hand. The edit is the context object, so the connection
// ends with it and the captured pointer is not used afterwards.
void MaskWith(QCheckBox *box, QLineEdit *edit)
{
    box->setChecked(true);
    edit->setEchoMode(QLineEdit::Password);
    QObject::connect(box, &QCheckBox::toggled, edit,
                     [edit](bool on) { edit->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); });
}

} // namespace

// Like the other page builders, this returns a page without a parent, which the caller has to
// place in a parent or delete. The controls are reached through the editor's members, so those are
// valid only after the page is built and while it lives.
QWidget *TfrmTemplateEditor::BuildWebsitePage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    edtWebsiteName = AddEdit(form, "lblName");
    edtTitle = AddEdit(form, "lblTitle");
    edtURL = AddEdit(form, "lblURL");
    edtDescriptionShort = new TQVPlainTextEdit;
    form->addRow(TemplatePagesText("lblDescriptionShort"), edtDescriptionShort);
    cbLanguage = AddLookup(form, "lblLanguage", &TLookupTables::cdLanguages);
    cbCountry = AddLookup(form, "lblCountry", &TLookupTables::cdCountries);
    return page;
}

QWidget *TfrmTemplateEditor::BuildKeywordsPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    edtKeywordName = new QLineEdit;
    grid->addWidget(new QLabel(TemplatePagesText("lblName")), 0, 0);
    grid->addWidget(edtKeywordName, 0, 1);
    edtKeyword = new QLineEdit;
    grid->addWidget(new QLabel(TemplatePagesText("lblKeyword")), 1, 0);
    grid->addWidget(edtKeyword, 1, 1);
    memKeywords = new QListWidget;
    grid->addWidget(memKeywords, 2, 0, 1, 2);
    auto *buttons = new QVBoxLayout;
    // Each entry pairs the address of a member with its text key, so the loop can create the
    // button and store it in that member. The order is the order on screen. Only the first pair
    // spells out its type; the others take it from there.
    for (auto [button, key] : {std::pair{&btnAdd, "btnAdd"}, {&btnReplace, "btnReplace"}, {&btnDelete, "btnDelete"},
                               {&btnClear, "btnClear"}, {&btnFromFile, "btnFromFile"}, {&btnClipboard, "btnClipboard"},
                               {&btnFromURL, "btnFromURL"}, {&Button1, "Button1"}}) {
        *button = new QPushButton(TemplatePagesText(key));
        buttons->addWidget(*button);
    }
    buttons->addStretch();
    // The buttons stand in a third column and span rows 1 and 2, beside the keyword field and the
    // list; the stretch above keeps them at the top.
    grid->addLayout(buttons, 1, 2, 2, 1);
    return page;
}

// Builds one form for two kinds of template. The controls are held in locals first and then
// assigned to the submission or the customer members, so one call sets one group and leaves the
// other alone.
QWidget *TfrmTemplateEditor::BuildPersonPage(bool submission)
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    QLineEdit *name = AddEdit(form, "lblName");
    QComboBox *salutation = AddList(form, "lblSalutation", SalutationChoices());
    QLineEdit *first = AddEdit(form, "lblFirstName");
    QLineEdit *last = AddEdit(form, "lblLastName");
    QLineEdit *email = AddEdit(form, "lblEmail");
    // addRow appends, so the position of this block puts user name and password between e-mail and
    // company.
    if (submission) {
        edtSubmitUsername = AddEdit(form, "lblUsername");
        edtSubmitPassword = AddEdit(form, "lblPassword");
        chkMaskUserPass = new QCheckBox(TemplatePagesText("chkMaskUserPass"));
        form->addRow(QString(), chkMaskUserPass);
        MaskWith(chkMaskUserPass, edtSubmitPassword);
    }
    QLineEdit *company = AddEdit(form, "lblCompany");
    QComboBox *country = AddLookup(form, "lblCountry", &TLookupTables::cdCountries);
    QLineEdit *state = AddEdit(form, "lblState");
    QLineEdit *postal = AddEdit(form, "lblPostalCode");
    QLineEdit *city = AddEdit(form, "lblCity");
    QLineEdit *address = AddEdit(form, "lblAddress");
    QLineEdit *phone = AddEdit(form, "lblPhone");
    QLineEdit *fax = AddEdit(form, "lblFax");
    if (submission) {
        // A control added to the shared part needs an assignment in both branches, or the editor
        // has no member to load and store it through.
        edtSubmitName = name, cbSubmitSalutation = salutation, edtSubmitFirstName = first, edtSubmitLastName = last;
        edtSubmitEmail = email, edtSubmitCompany = company, cbSubmitCountry = country, edtSubmitState = state;
        edtSubmitPostalCode = postal, edtSubmitCity = city, edtSubmitAddress = address, edtSubmitPhone = phone;
        edtSubmitFax = fax;
    } else {
        edtCustomerName = name, cbCustomerSalutation = salutation, edtCustomerFirstName = first;
        edtCustomerLastName = last, edtCustomerEmail = email, edtCustomerCompany = company;
        cbCustomerCountry = country, edtCustomerState = state, edtCustomerPostalCode = postal;
        edtCustomerCity = city, edtCustomerAddress = address, edtCustomerPhone = phone, edtCustomerFax = fax;
    }
    return page;
}

QWidget *TfrmTemplateEditor::BuildAccessPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // This form has no parent yet; adding it to the page's layout below also gives its controls to
    // the page.
    auto *top = new QFormLayout;
    edtAccessName = AddEdit(top, "lblName");
    cbLocationType = AddList(top, "lblLocationType", {TemplatePagesText("LocationLocal"), TemplatePagesText("LocationFTP"), TemplatePagesText("LocationSFTP")});
    layout->addLayout(top);

    grpLocal = new QGroupBox;
    auto *local = new QHBoxLayout(grpLocal);
    edtLocalFolder = new QLineEdit;
    btnBrowse = new QPushButton(TemplatePagesText("btnBrowse"));
    local->addWidget(new QLabel(TemplatePagesText("lblLocalFolder")));
    local->addWidget(edtLocalFolder, 1);
    local->addWidget(btnBrowse);
    layout->addWidget(grpLocal);

    grpFTP = new QGroupBox;
    auto *ftp = new QFormLayout(grpFTP);
    edtHost = AddEdit(ftp, "lblHost");
    edtPort = new QSpinBox;
    // Port 0 is kept out and 65535 is the highest TCP port. The range goes first because a spin
    // box stops at 99 by default and would cut larger values.
    edtPort->setRange(1, 65535);
    // 21 is the standard FTP control port.
    edtPort->setValue(21);
    ftp->addRow(TemplatePagesText("lblPort"), edtPort);
    edtPath = AddEdit(ftp, "lblPath");
    edtUserName = AddEdit(ftp, "lblUsername");
    edtPassword = AddEdit(ftp, "lblPassword");
    chkMask = new QCheckBox(TemplatePagesText("chkMask"));
    chkPasvMode = new QCheckBox(TemplatePagesText("chkPasvMode"));
    ftp->addRow(QString(), chkMask);
    ftp->addRow(QString(), chkPasvMode);
    MaskWith(chkMask, edtPassword);
    layout->addWidget(grpFTP);

    auto *bottom = new QFormLayout;
    cbDefFileName = AddList(bottom, "lblDefFileName",
                            {QStringLiteral("index.htm"), QStringLiteral("index.html"), QStringLiteral("default.htm"),
                             QStringLiteral("default.html")});
    // The four names are suggestions and any other name may be typed. NoInsert keeps a typed name
    // from joining the list.
    MakeEditable(cbDefFileName);
    cbDefFileName->setInsertPolicy(QComboBox::NoInsert);
    layout->addLayout(bottom);
    layout->addStretch();
    return page;
}

QWidget *TfrmTemplateEditor::BuildReportPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // The row number moves on with the last widget of each row, so a control added to a row goes
    // before the one holding row++. The name takes row 0, the style 1, the custom CSS 2, the
    // description 3, the footer 4, the logo path 5 and the picture 6.
    int row = 0;
    edtReportName = new QLineEdit;
    grid->addWidget(new QLabel(TemplatePagesText("lblName")), row, 0);
    grid->addWidget(edtReportName, row++, 1, 1, 2);

    // Item data is the stored style value: the gray entry stands before the red one.
    cbReportCSS = new QComboBox;
    // LoadReport finds an entry by this number and StoreReport casts it back, so entries may
    // change places, but each needs its style value as data.
    cbReportCSS->addItem(TemplatePagesText("CssCustom"), int(rcssCustom));
    cbReportCSS->addItem(TemplatePagesText("CssBlue"), int(rcssBlue));
    cbReportCSS->addItem(TemplatePagesText("CssGray"), int(rcssSilver));
    cbReportCSS->addItem(TemplatePagesText("CssRed"), int(rcssRed));
    grid->addWidget(new QLabel(TemplatePagesText("lblReportCSS")), row, 0);
    grid->addWidget(cbReportCSS, row++, 1, 1, 2);
    lblCustomCSS = new QLabel(TemplatePagesText("lblCustomCSS"));
    edtCustomCSS = new QLineEdit;
    btnSelectCSS = new QPushButton(TemplatePagesText("btnSelectCSS"));
    grid->addWidget(lblCustomCSS, row, 0);
    grid->addWidget(edtCustomCSS, row, 1);
    grid->addWidget(btnSelectCSS, row++, 2);

    memReportDesc = new QsciScintilla;
    // setLexer does not take ownership, so the editor is made the lexer's parent and frees it.
    memReportDesc->setLexer(new QsciLexerHTML(memReportDesc));
    // Without UTF-8 mode the editor holds its text as Latin-1, and characters outside that set
    // would be lost.
    memReportDesc->setUtf8(true);
    memReportDesc->setMinimumHeight(140);
    grid->addWidget(new QLabel(TemplatePagesText("lblReportDesc")), row, 0, Qt::AlignTop);
    grid->addWidget(memReportDesc, row++, 1, 1, 2);
    edtFooter = new QLineEdit;
    grid->addWidget(new QLabel(TemplatePagesText("lblFooter")), row, 0);
    grid->addWidget(edtFooter, row++, 1, 1, 2);

    edtReportLogo = new QLineEdit;
    // The path cannot be typed; it is set from the stored template or a successfully loaded file,
    // and cleared for the default logo.
    edtReportLogo->setReadOnly(true);
    btnSelectLogo = new QPushButton(TemplatePagesText("btnSelectLogo"));
    grid->addWidget(new QLabel(TemplatePagesText("lblReportLogo")), row, 0);
    grid->addWidget(edtReportLogo, row, 1);
    grid->addWidget(btnSelectLogo, row++, 2);
    lblLogoPanel = new QLabel;
    lblLogoPanel->setAlignment(Qt::AlignCenter);
    lblLogoPanel->setFrameShape(QFrame::StyledPanel);
    // The same 200 x 80 that ShowLogo scales to, so the frame does not jump when a picture
    // appears.
    lblLogoPanel->setMinimumSize(200, 80);
    imgLogo = new QLabel;
    imgLogo->setAlignment(Qt::AlignCenter);
    auto *stack = new QGridLayout;
    // Both labels share one cell, with the picture over the framed text. They do not hide each
    // other, so the code that shows a picture clears the text, and a failed load clears the
    // picture to leave the message readable.
    stack->addWidget(lblLogoPanel, 0, 0);
    stack->addWidget(imgLogo, 0, 0);
    grid->addLayout(stack, row, 1);
    btnRestoreDefault = new QPushButton(TemplatePagesText("btnRestoreDefault"));
    grid->addWidget(btnRestoreDefault, row++, 2, Qt::AlignTop);
    return page;
}

} // namespace qv
