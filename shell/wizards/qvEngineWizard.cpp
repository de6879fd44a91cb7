/*
 * Collects the data of a search engine, writes it as a one-record XML file and mails that file to
 * the support address. Three pages follow each other: a welcome text, the data form and a
 * read-only view of the file. Each edit of a line or a choice reruns UpdateButtons, which keeps
 * "Next" disabled on the form until MissingFields is empty. BuildXML leads from the form to the
 * report and stores the file's path in FFileName, which SendReport attaches; the wizard closes
 * with success only after that.
 */
#include "qvEngineWizard.h"

#include "app/qvInteraction.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "qvMailWizardParts.h"
#include "qvSendMail.h"
#include "web/qvWebSettings.h"
#include "web/ThisAndThatURL.h"
#include "widgets/qvTextBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QValidator>
#include <QVBoxLayout>

namespace qv {

namespace {

const QString kEngineWizardUnit = QStringLiteral("qvEngineWizard");
QString EngineWizardText(const char *key) { return qvText(kEngineWizardUnit, QString::fromLatin1(key)); }

// Engine data is kept in lower case, as the engine table holds it.
class TLowerCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text in place and accepts everything, so input is converted rather than
    // refused.
    State validate(QString &input, int &) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};

// Gives an invalid QVariant when nothing is chosen, so that "no choice" cannot be mistaken for an
// identifier.
QVariant SelectedID(const QComboBox *box) { return box->currentIndex() >= 0 ? box->currentData() : QVariant(); }

// A field's name as its label gives it, without the colon ("Engine Name").
QString FieldName(const char *labelKey)
{
    QString name = EngineWizardText(labelKey).trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

} // namespace

TfrmEngineWizard::TfrmEngineWizard(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(EngineWizardText("Caption"));
    pcWizard = new QStackedWidget(this);

    auto *welcome = new QWidget(pcWizard);
    auto *welcomeLayout = new QVBoxLayout(welcome);
    welcomeLayout->addWidget(NewPageTitle(EngineWizardText("Caption"), welcome));
    auto *welcomeText = new QLabel(EngineWizardText("lblWelcome"), welcome);
    welcomeText->setWordWrap(true);
    welcomeLayout->addWidget(welcomeText);
    welcomeLayout->addStretch();
    pcWizard->addWidget(welcome);

    auto *data = new QWidget(pcWizard);
    auto *dataLayout = new QVBoxLayout(data);
    dataLayout->addWidget(NewPageTitle(EngineWizardText("tsEngineData"), data));
    // One validator serves all the line edits, as it keeps no state; the dialog owns it. The
    // comments box has none and keeps its capitals.
    auto *lowerCase = new TLowerCaseValidator(this);
    // Creates the edit, stores it in the member passed by reference and returns it, so that a form
    // row can be built in one line. The connection makes "Next" follow each keystroke.
    const auto edit = [&](QLineEdit *&target) {
        target = new QLineEdit(data);
        target->setValidator(lowerCase);
        connect(target, &QLineEdit::textChanged, this, &TfrmEngineWizard::UpdateButtons);
        return target;
    };
    // Does the same for the combo boxes, with a change of selection as the trigger.
    const auto combo = [&](QComboBox *&target) {
        target = new QComboBox(data);
        connect(target, &QComboBox::currentIndexChanged, this, &TfrmEngineWizard::UpdateButtons);
        return target;
    };
    auto *form = new QFormLayout;
    form->addRow(EngineWizardText("lblName"), edit(edtName));
    form->addRow(EngineWizardText("lblURL"), edit(edtURL));
    form->addRow(EngineWizardText("lblType"), combo(cbType));
    form->addRow(EngineWizardText("lblLanguage"), combo(cbLanguage));
    form->addRow(EngineWizardText("lblCountry"), combo(cbCountry));
    memCommnets = new TQVPlainTextEdit(data);
    memCommnets->setMaximumHeight(60);
    form->addRow(EngineWizardText("lblComments"), memCommnets);
    dataLayout->addLayout(form);
    auto *submission = new QGroupBox(EngineWizardText("gbSubmission"), data);
    auto *submissionForm = new QFormLayout(submission);
    submissionForm->addRow(EngineWizardText("lblSubURL"), edit(edSubURL));
    submissionForm->addRow(EngineWizardText("lblSubManualURL"), edit(edSubManualURL));
    dataLayout->addWidget(submission);
    auto *ranking = new QGroupBox(EngineWizardText("gbRanking"), data);
    auto *rankingForm = new QFormLayout(ranking);
    rankingForm->addRow(EngineWizardText("lblRanStartURL"), edit(edtRanStartURL));
    rankingForm->addRow(EngineWizardText("lblRanNextURL"), edit(edtRanNextURL));
    dataLayout->addWidget(ranking);
    // Names the required fields that are still empty; UpdateButtons fills, shows and hides it.
    lblMissing = new QLabel(data);
    lblMissing->setObjectName(QStringLiteral("lblMissing"));
    lblMissing->setWordWrap(true);
    dataLayout->addWidget(lblMissing);
    pcWizard->addWidget(data);

    auto *report = new QWidget(pcWizard);
    auto *reportLayout = new QVBoxLayout(report);
    reportLayout->addWidget(NewPageTitle(EngineWizardText("tsReport"), report));
    memLog = new TQVPlainTextEdit(report);
    memLog->setReadOnly(true);
    reportLayout->addWidget(memLog, 1);
    lblClipboard = NewClipboardLink(EngineWizardText("lblClipboard"), memLog, report);
    reportLayout->addWidget(lblClipboard);
    pcWizard->addWidget(report);

    const TWizardButtons buttons = LayOutWizard(this, pcWizard, EngineWizardText("btnBack"), EngineWizardText("btnCancel"));
    btnBack = buttons.back;
    btnNext = buttons.next;
    btnCancel = buttons.cancel;
    resize(560, 560);

    connect(btnNext, &QPushButton::clicked, this, &TfrmEngineWizard::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmEngineWizard::btnBackClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEngineWizard::reject);
    // Changing the boxes can already trigger UpdateButtons, which uses lblMissing, all the fields
    // and the buttons. The call therefore has to stay below their creation.
    FillCombos();
    pcWizard->setCurrentIndex(pgWelcome);
    UpdateButtons();
}

// Fills the three boxes from the data module's tables. Without a data module they stay empty, so
// type, language and country remain missing and the wizard cannot pass the data page.
void TfrmEngineWizard::FillCombos()
{
    if (!DM)
        return;
    DM->FillLookupCombo(DM->cdCountries, cbCountry);
    DM->FillLookupCombo(DM->cdLanguages, cbLanguage);
    DM->FillLookupCombo(DM->cdEngineTypes, cbType);
    const char *typeNames[] = {"IDS_1", "IDS_2", "IDS_5"}; // Other, Search, Directory
    // Only the captions of the first entries change, by position; the identifiers stored with them
    // stay as they are. The second limit covers a table with fewer than three types.
    for (int i = 0; i < 3 && i < cbType->count(); ++i)
        cbType->setItemText(i, EngineWizardText(typeNames[i]));
    // Nothing is chosen for the user.
    for (QComboBox *box : {cbCountry, cbLanguage, cbType})
        box->setCurrentIndex(-1);
}

// Lists the labels of the required fields without a value, in the order checked here. The
// comments, the automatic submission address and both ranking addresses are optional and therefore
// not checked.
QStringList TfrmEngineWizard::MissingFields() const
{
    QStringList missing;
    const auto need = [&missing](bool given, const char *labelKey) {
        if (!given)
            missing << FieldName(labelKey);
    };
    need(!edtName->text().isEmpty(), "lblName");
    need(!edtURL->text().isEmpty(), "lblURL");
    need(cbType->currentIndex() >= 0, "lblType");
    need(cbLanguage->currentIndex() >= 0, "lblLanguage");
    need(cbCountry->currentIndex() >= 0, "lblCountry");
    need(!edSubManualURL->text().isEmpty(), "lblSubManualURL");
    return missing;
}

// Brings the hint and the buttons in line with the current page and fields. It must run after
// every page change, since neither the page stack nor the buttons trigger it by themselves.
void TfrmEngineWizard::UpdateButtons()
{
    const int page = pcWizard->currentIndex();
    const QStringList missing = MissingFields();
    // A disabled "Next" says what it waits for, on the page and over the button.
    const QString hint = missing.isEmpty() ? QString() : EngineWizardText("IDS_Missing").arg(missing.join(QStringLiteral(", ")));
    lblMissing->setText(hint);
    lblMissing->setVisible(!missing.isEmpty());
    // The tool tip is limited to the data page, because the fields do not hold back "Next" on the
    // other two.
    btnNext->setToolTip(page == pgEngineData ? hint : QString());
    btnNext->setEnabled(page != pgEngineData || missing.isEmpty());
    btnBack->setEnabled(page > pgWelcome);
    btnNext->setText(page == pgReport ? EngineWizardText("IDS_7") : EngineWizardText("IDS_6"));
}

void TfrmEngineWizard::btnBackClick()
{
    UpdateButtons();
    if (pcWizard->currentIndex() > pgWelcome)
        pcWizard->setCurrentIndex(pcWizard->currentIndex() - 1);
    UpdateButtons();
}

// Carries out the step of the current page and moves on only if it succeeded. On the report page
// that means the mail was passed on; otherwise the wizard stays open with the report.
void TfrmEngineWizard::btnNextClick()
{
    UpdateButtons();
    // The state was refreshed just above, so incomplete data cannot get past this point even if
    // the handler is called in some other way than by the button.
    if (!btnNext->isEnabled())
        return;
    switch (pcWizard->currentIndex()) {
    case pgWelcome: pcWizard->setCurrentIndex(pgEngineData); break;
    case pgEngineData:
        if (BuildXML())
            pcWizard->setCurrentIndex(pgReport);
        break;
    case pgReport:
        if (SendReport())
            accept();
        break;
    }
    UpdateButtons();
}

// Builds the record in a temporary table of its own, so the program's engine table is not touched.
// It runs at each "Next" on the data page, so going back and changing a field leads to a new
// report. An exception from any step is shown as a warning, and false keeps the user on the form.
bool TfrmEngineWizard::BuildXML()
{
    try {
        TClientDataSet engine(QStringLiteral("SearchEngine"));
        // The order matters: the fields are defined before the data set is created, and values are
        // set between Append and Post, which completes the record.
        DefineSearchEngine(engine);
        engine.CreateDataSet();
        engine.Append();
        engine.SetField(QStringLiteral("Name"), edtName->text());
        engine.SetField(QStringLiteral("URL"), edtURL->text());
        engine.SetField(QStringLiteral("EngineType_ID"), SelectedID(cbType));
        engine.SetField(QStringLiteral("Language_ID"), SelectedID(cbLanguage));
        engine.SetField(QStringLiteral("Country_ID"), SelectedID(cbCountry));
        engine.SetField(QStringLiteral("Comments"), memCommnets->toPlainText());
        engine.SetField(QStringLiteral("SubURL"), edSubURL->text());
        engine.SetField(QStringLiteral("SubManualURL"), edSubManualURL->text());
        engine.SetField(QStringLiteral("RanStartURL"), edtRanStartURL->text());
        engine.SetField(QStringLiteral("RanNextURL"), edtRanNextURL->text());
        engine.SetField(QStringLiteral("EncodeURL"), false);
        engine.SetField(QStringLiteral("Importance_ID"), 2);
        engine.SetField(QStringLiteral("Status_ID"), 0);
        // Submission is manual unless the engine has an automatic submission address.
        engine.SetField(QStringLiteral("SubManual"), !IsWebURL(edSubURL->text()));
        engine.Post();
        const QString fileName = MailAttachmentPath(edtName->text(), QStringLiteral(".xml"));
        engine.SaveToXMLFile(fileName);
        // The saved file is read back, so the report page shows the very text that will be
        // attached rather than a second rendering of it.
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EDataSetError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
        memLog->setPlainText(QString::fromUtf8(file.readAll()));
        // Set only once the file has been written and read, so a failed attempt does not change
        // the path.
        FFileName = fileName;
        return true;
    } catch (const std::exception &e) {
        AskUser(TAskKind::Warning, QApplication::applicationName(), QString::fromStdString(e.what()));
        return false;
    }
}

// Relies on FFileName, so BuildXML must have succeeded before; the report page can only be reached
// that way.
bool TfrmEngineWizard::SendReport()
{
    TMailMessage message;
    message.Subject = EngineWizardText("IDS_3");
    message.Body = EngineWizardText("IDS_4");
    message.Recipient = g_SupportEmail;
    message.Attachments = {FFileName};
    return SendMailOrWarn(message);
}

// Asks before the entered data is lost. Escape and closing the window also lead here, because
// QDialog routes both through reject(); accept() after a sent report does not ask.
void TfrmEngineWizard::reject()
{
    if (AskUser(TAskKind::Confirmation, windowTitle(), EngineWizardText("IDS_4w")))
        QDialog::reject();
}

// Returns true only when the report was handed to the mail program; a confirmed cancel gives
// false.
bool ShowEngineWizard()
{
    TfrmEngineWizard wizard(QApplication::activeWindow());
    return wizard.exec() == QDialog::Accepted;
}

} // namespace qv
