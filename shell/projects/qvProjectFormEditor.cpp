/*
 * Builds the five pages that edit a project, fills their widgets from a TProjectForm and reads
 * them back into one. Fill keeps the form in m_form and what the widgets then show in m_filled.
 * Collect compares the widgets with m_filled, so a text that was cut or altered for display comes
 * back as stored unless the user edited it. Engine and template names must be in their boxes
 * before Fill, because Fill selects by name. m_loading mutes the change handlers while Fill runs,
 * and the primary keyword box is rebuilt from the keyword lines after each change.
 */
#include "qvProjectFormEditor.h"

#include "app/qvInteraction.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "dialogs/qvKeywordAssist.h"
#include "dialogs/qvMultiLineEdit.h"
#include "web/qvUtilsText.h"
#include "widgets/qvEditableBoxes.h"
#include "widgets/qvTextBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <utility>

namespace qv {

// The values are positional, so both tables must keep the same order. The same role has another
// key in each window: the last one is IDS_2 here and IDS_1 in the wizard.
const TEditorTextKeys kPropertiesTextKeys{
    {"qvProjectProperties", "IDS_4", "IDS_5", "IDS_6", "IDS_7", "IDS_8", "IDS_9"},
    "IDS_3", "IDS_11", "IDS_12", "IDS_13", "IDS_14", "IDS_15", "IDS_16", "IDS_2"};
const TEditorTextKeys kWizardTextKeys{
    {"qvNewProjectWizard", "IDS_3", "IDS_4", "IDS_5", "IDS_6", "IDS_7", "IDS_8"},
    "IDS_2", "IDS_10", "IDS_11", "IDS_12", "IDS_13", "IDS_14", "IDS_15", "IDS_1"};

namespace {

// Shared by all editors. The constructor asks these sources once, so they must be set before an
// editor is created; an existing editor keeps the names it has until SetEngineNames or
// SetTemplateNames is called.
TProjectFormChoices g_choices;
// Must also be set before an editor is built: the state of btnAddCollection is decided once, in
// BuildKeywordsPage.
KeywordCollectionHook g_keywordCollection;

// Calling an empty std::function throws, so a source that was not set counts as an empty list.
QStringList Choices(const std::function<QStringList()> &source) { return source ? source() : QStringList(); }

// The range also clamps values set by code: with the range 10 to 100 of seMaxTop100, a form value
// of 5 is shown as 10, and Collect returns 10.
QSpinBox *Spin(QWidget *parent, int min, int max, int step)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(min, max);
    spin->setSingleStep(step);
    return spin;
}

int SelectedID(const QComboBox *combo)
{
    // Without the check an empty selection would give 0, the number of an invalid QVariant,
    // instead of the -1 that leaves the project's value unchanged.
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

// An ID that is not in the box gives index -1, which clears the selection.
void SelectID(QComboBox *combo, int id) { combo->setCurrentIndex(combo->findData(id)); }

// Fills a lookup box from a data module table, the row ID as item data.
void FillLookup(QComboBox *combo, TClientDataSet TLookupTables::*table)
{
    // Without a data module the box stays empty, so SelectedID returns -1 and the project's value
    // is kept.
    if (DM)
        DM->FillLookupCombo(DM->*table, combo);
}

QStringList Lines(const QPlainTextEdit *edit)
{
    // Splitting an empty text gives one empty string, which the loop removes, so an empty field
    // has no lines. Blank lines at the end go and those in between stay: "a", blank, "b", blank
    // gives three lines.
    QStringList lines = edit->toPlainText().split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every line of the field, an empty last one too (a stored list may end in an empty entry);
// none for an empty field.
QStringList AllLines(const QPlainTextEdit *edit)
{
    const QString text = edit->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Characters a text field takes as a line break when it is given or gives back its text.
bool BreaksLine(QChar c)
{
    // The field would give back a newline for any of these, so one stored entry would return as
    // two lines and the lines would no longer match the stored entries by position.
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator
           || c == QChar(0xFDD0) || c == QChar(0xFDD1); // the document's frame marks
}

bool TooLongToShow(const QStringList &entries)
{
    qsizetype chars = 0;
    for (const QString &entry : entries)
        chars += entry.size() + 1;
    // The sum counts a line break after the last entry too, which the joined text does not have.
    // Entries of 3 and 4 characters sum to 9 but show as 8, hence the 1 added to the bound.
    return chars > kShownMemoChars + 1;
}

// A list as its field shows it: one line per entry (its line breaks as blanks; an untouched
// line gives its entry back as stored), each entry cut when the list is too long to show whole.
QString ShownEntries(const QStringList &entries, bool cut)
{
    QStringList shown;
    shown.reserve(entries.size());
    // Works on a copy of the entry, so the stored list keeps its line breaks.
    for (QString entry : entries) {
        for (QChar &c : entry)
            if (BreaksLine(c))
                c = QLatin1Char(' ');
        // Entries are cut one by one and not as a joined text, so line i still stands for entry i.
        // UpdatePrimaryKeywordList and EditedOrStoredLines rely on that.
        shown << (cut ? CutForDisplay(entry) : entry);
    }
    return shown.join(QLatin1Char('\n'));
}

// The note as its field holds it, with the stored note's line ends (a note written on another
// system keeps its CR LF when edited) and its no-break spaces.
QString NoteText(const QPlainTextEdit *edit, const QString &stored)
{
    // One CR LF anywhere in the stored note decides for the whole text. A note with mixed line
    // ends is still recognised as untouched, because RememberFilledTexts and Collect both go
    // through this function.
    const QString lineEnd = stored.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return HeldText(edit).replace(u'\n', lineEnd);
}

// A field shown cut is read only and says why; true when it is.
template <class Field>
bool ShowCut(Field *field, bool cut, const QString &why)
{
    // Both properties are set in either case, so a field that was cut by an earlier Fill becomes
    // editable again when the next text fits.
    field->setReadOnly(cut);
    field->setToolTip(cut ? why : QString());
    return cut;
}

QLabel *KeptNote(QWidget *page, const QString &text)
{
    auto *note = new QLabel(text, page);
    note->setWordWrap(true);
    // Hidden explicitly, or it would appear together with its page. Fill shows it once a field on
    // the page is cut.
    note->hide();
    return note;
}

} // namespace

TProjectFormEditor::TProjectFormEditor(QWidget *parent, const TEditorTextKeys &keys, int maxRankResults)
    : QObject(parent), m_keys(keys)
{
    BuildWebsitePage();
    BuildKeywordsPage();
    BuildAccessPage();
    BuildAdvancedPage();
    BuildCompetitorsPage();
    // Replaces the 500 given in BuildAdvancedPage. It has to happen before Fill, so that the value
    // filled in is clamped to the right bound.
    seMaxRankPages->setMaximum(maxRankResults);
    SetEngineNames(Choices(g_choices.engineNames));
    SetTemplateNames(Choices(g_choices.submissionTemplates), Choices(g_choices.customerTemplates),
                     Choices(g_choices.reportTemplates));
}

void SetProjectFormChoices(TProjectFormChoices choices) { g_choices = std::move(choices); }
void SetKeywordCollectionHook(KeywordCollectionHook hook) { g_keywordCollection = std::move(hook); }
bool HasKeywordCollectionHook() { return bool(g_keywordCollection); }
// This and the next three functions ask the source at each call, so they can return newer names
// than the boxes of an open editor hold.
QStringList EngineChoices() { return Choices(g_choices.engineNames); }
QStringList SubmissionTemplateChoices() { return Choices(g_choices.submissionTemplates); }
QStringList CustomerTemplateChoices() { return Choices(g_choices.customerTemplates); }
QStringList ReportTemplateChoices() { return Choices(g_choices.reportTemplates); }

// Looks the key up in the unit of the window that owns the editor, so the two windows can word the
// same message differently. L takes the texts both windows share.
QString TProjectFormEditor::T(const char *key, const QStringList &args) const
{
    return FormatText(qvText(QString::fromLatin1(m_keys.connection.unit), QString::fromLatin1(key)), args);
}

QString TProjectFormEditor::L(const char *key) { return qvText(QStringLiteral("qvProjectForm"), QString::fromLatin1(key)); }

void TProjectFormEditor::BuildWebsitePage()
{
    WebsitePage = new QWidget;
    edtTitle = new QLineEdit(WebsitePage);
    edtURL = new QLineEdit(WebsitePage);
    cbLanguage = new QComboBox(WebsitePage);
    edtDescriptionShort = new QLineEdit(WebsitePage);
    cbCountry = new QComboBox(WebsitePage);
    reComments = new TQVPlainTextEdit(WebsitePage);
    reComments->setWordWrapMode(QTextOption::WordWrap); // wrapping anywhere slows long words down
    m_websiteKept = KeptNote(WebsitePage, L("lblKeptAsStored"));
    imgScreenshot = new QLabel(WebsitePage);
    // The fixed size lets ShowScreenshot scale to the label's size even before the page has been
    // laid out.
    imgScreenshot->setFixedSize(200, 150);
    imgScreenshot->setAlignment(Qt::AlignCenter);
    // The tables are loaded while building, because SelectID finds nothing in an empty box.
    FillLookup(cbLanguage, &TLookupTables::cdLanguages);
    FillLookup(cbCountry, &TLookupTables::cdCountries);
    edtTitle->setPlaceholderText(L("hintTitle"));
    auto *form = new QFormLayout;
    form->addRow(L("lblTitle"), edtTitle);
    form->addRow(L("lblURL"), edtURL);
    form->addRow(L("lblLanguage"), cbLanguage);
    form->addRow(L("lblDescription"), edtDescriptionShort);
    form->addRow(L("lblCountry"), cbCountry);
    form->addRow(L("lblComments"), reComments);
    form->addRow(m_websiteKept);
    auto *layout = new QHBoxLayout(WebsitePage);
    layout->addLayout(form, 1);
    layout->addWidget(imgScreenshot, 0, Qt::AlignTop);
}

void TProjectFormEditor::BuildKeywordsPage()
{
    KeywordsPage = new QWidget;
    cbPreferredEngine = new QComboBox(KeywordsPage);
    cbPrimaryKeyword = new QComboBox(KeywordsPage);
    // Has to come before the lineEdit() calls below: a combo box that is not editable has no line
    // edit and returns null.
    MakeEditable(cbPrimaryKeyword);
    // The list holds the keywords: the box keeps its own width, however long they are.
    cbPrimaryKeyword->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbPrimaryKeyword->setMinimumContentsLength(20);
    // A typed keyword stays text: inserted as an entry it would carry no stored keyword.
    cbPrimaryKeyword->setInsertPolicy(QComboBox::NoInsert);
    memKeywords = new TQVPlainTextEdit(KeywordsPage);
    memKeywords->setPlaceholderText(L("memKeywords"));
    memKeywords->setWordWrapMode(QTextOption::WordWrap);
    m_keywordsKept = KeptNote(KeywordsPage, L("lblKeptAsStored"));
    seMaxTop100 = Spin(KeywordsPage, 10, 100, 10);
    btnAddKeywords = new QPushButton(L("btnAddKeywords"), KeywordsPage);
    btnLoadFromFile = new QPushButton(L("btnLoadFromFile"), KeywordsPage);
    btnAddCollection = new QPushButton(L("btnAddCollection"), KeywordsPage);
    // The hook is not asked again later, so the button keeps this state for the life of the
    // editor.
    btnAddCollection->setEnabled(HasKeywordCollectionHook());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAddKeywords);
    buttons->addWidget(btnAddCollection);
    buttons->addWidget(btnLoadFromFile);
    buttons->addStretch();
    auto *form = new QFormLayout(KeywordsPage);
    form->addRow(L("lblEngine"), cbPreferredEngine);
    form->addRow(L("lblPrimaryKeyword"), cbPrimaryKeyword);
    form->addRow(L("lblKeywords"), memKeywords);
    form->addRow(QString(), buttons);
    form->addRow(L("lblMaxTop100"), seMaxTop100);
    form->addRow(m_keywordsKept);

    // What the user enters (types, pastes, drops) is told before textChanged, which splits it.
    connect(memKeywords->document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        // Text placed by ShowKeywords leaves an empty span, so a loaded or chosen keyword that
        // holds a comma is not split. The document sends this signal before the field's
        // textChanged, which is what lets KeywordsChanged read the span.
        m_enteredKeywords = m_placingKeywords ? TTextSpan{} : TTextSpan{from, added};
    });
    connect(memKeywords, &QPlainTextEdit::textChanged, this, &TProjectFormEditor::KeywordsChanged);
    // The signal activated comes from a choice by the user and not from setCurrentIndex, so
    // rebuilding the list never counts as a pick.
    connect(cbPrimaryKeyword, &QComboBox::activated, this, &TProjectFormEditor::ShowPrimaryKeywordChoice);
    // The signal textEdited is not sent for text set by code, so Fill and the list rebuild do not
    // mark the keyword as typed.
    connect(cbPrimaryKeyword->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        m_typedPrimaryKeyword = text;
        m_primaryKeywordPicked = false;
    });
    connect(btnAddKeywords, &QPushButton::clicked, this, [this] {
        QStringList keywords;
        for (const QString &line : Lines(memKeywords))
            if (!line.trimmed().isEmpty())
                keywords << line.trimmed();
        // The assistant gets trimmed keywords without blank lines, and its result replaces the
        // whole field. When it returns false the field stays as it was.
        if (ShowKeywordAssist(keywords))
            ShowKeywords(keywords.join(QLatin1Char('\n')));
    });
    connect(btnAddCollection, &QPushButton::clicked, this, &TProjectFormEditor::AddCollectionClick);
    connect(btnLoadFromFile, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(KeywordsPage, QString(), QString(), L("filterKeywords"));
        QFile f(file);
        // A cancelled dialog gives an empty name; then, or when the file cannot be opened, the
        // keywords stay. Otherwise the file's keywords replace the list, and KeywordsChanged cuts
        // it to 500 lines.
        if (!file.isEmpty() && f.open(QIODevice::ReadOnly))
            ShowKeywords(KeywordsFromFileText(QString::fromUtf8(f.readAll())).join(QLatin1Char('\n')));
    });
}

void TProjectFormEditor::AddCollectionClick()
{
    QStringList chosen;
    if (!g_keywordCollection || !g_keywordCollection(chosen))
        return;
    // m_appendCollection decides whether the chosen keywords follow the present ones or replace
    // them. Duplicates stay. With 498 lines present and 5 appended the field gets 503, and
    // KeywordsChanged drops the last 3.
    QStringList keywords = m_appendCollection ? Lines(memKeywords) : QStringList();
    for (const QString &keyword : chosen)
        keywords << keyword.trimmed();
    ShowKeywords(keywords.join(QLatin1Char('\n')));
}

void TProjectFormEditor::BuildAccessPage()
{
    AccessPage = new QWidget;
    cbLocationType = new QComboBox(AccessPage);
    // The order is fixed by TLocationType: Fill and Collect convert between the enum and the index
    // by a plain cast, and index 0 is treated as the local folder in UpdateLocationGroups.
    cbLocationType->addItems({L("locLocal"), L("locFTP"), L("locSFTP")});
    m_localGroup = new QGroupBox(L("grpLocal"), AccessPage);
    edtLocalFolder = new QLineEdit(m_localGroup);
    auto *localForm = new QFormLayout(m_localGroup);
    localForm->addRow(L("lblLocalFolder"), edtLocalFolder);
    m_serverGroup = new QGroupBox(L("grpServer"), AccessPage);
    edtHost = new QLineEdit(m_serverGroup);
    edtPort = new QLineEdit(m_serverGroup);
    // The validator restricts what is typed, but text set by code passes unchecked, so Fill shows
    // a stored port as it is. The line edit owns the validator.
    edtPort->setValidator(new QIntValidator(1, 65535, edtPort));
    edtPath = new QLineEdit(m_serverGroup);
    edtUserName = new QLineEdit(m_serverGroup);
    edtPassword = new QLineEdit(m_serverGroup);
    chkMaskPassword = new QCheckBox(L("chkMaskPassword"), m_serverGroup);
    chkPasvMode = new QCheckBox(L("chkPasvMode"), m_serverGroup);
    auto *serverForm = new QFormLayout(m_serverGroup);
    serverForm->addRow(L("lblHost"), edtHost);
    serverForm->addRow(L("lblPort"), edtPort);
    serverForm->addRow(L("lblPath"), edtPath);
    serverForm->addRow(L("lblUserName"), edtUserName);
    serverForm->addRow(L("lblPassword"), edtPassword);
    serverForm->addRow(chkMaskPassword, chkPasvMode);
    cbDefFileName = new QComboBox(AccessPage);
    MakeEditable(cbDefFileName);
    cbDefFileName->addItems({"index.htm", "index.html", "default.htm", "default.html", "home.htm", "home.html",
                             "start.htm", "start.html", "index.php", "default.asp", "default.aspx"});
    chkNoAccess = new QCheckBox(L("chkNoAccess"), AccessPage);
    btnTestConnection = new QPushButton(L("btnTestConnection"), AccessPage);
    lblVerified = new QLabel(AccessPage);
    auto *test = new QHBoxLayout;
    test->addWidget(btnTestConnection);
    test->addWidget(lblVerified, 1);
    auto *layout = new QFormLayout(AccessPage);
    layout->addRow(L("lblLocationType"), cbLocationType);
    layout->addRow(m_localGroup);
    layout->addRow(m_serverGroup);
    layout->addRow(L("lblDefFileName"), cbDefFileName);
    layout->addRow(test);
    layout->addRow(chkNoAccess);

    // Connected after addItems on purpose of order: the first item added becomes current, and
    // LocationTypeChanged would then run Collect, which reads widgets of pages that are not built
    // yet.
    connect(cbLocationType, &QComboBox::currentIndexChanged, this, &TProjectFormEditor::LocationTypeChanged);
    for (QLineEdit *e : {edtLocalFolder, edtHost, edtPath, edtUserName, edtPassword})
        connect(e, &QLineEdit::textEdited, this, &TProjectFormEditor::AccessEdited);
    connect(chkPasvMode, &QCheckBox::toggled, this, &TProjectFormEditor::AccessEdited);
    // Unlike textEdited, this signal and toggled above are also sent when code changes the value.
    // AccessEdited therefore has to test m_loading.
    connect(cbDefFileName, &QComboBox::editTextChanged, this, &TProjectFormEditor::AccessEdited);
    connect(chkMaskPassword, &QCheckBox::toggled, this, [this](bool mask) {
        edtPassword->setEchoMode(mask ? QLineEdit::Password : QLineEdit::Normal);
    });
    // Checked after the connection above, so that the handler runs and puts the password field
    // into masked mode.
    chkMaskPassword->setChecked(true);
    connect(chkNoAccess, &QCheckBox::toggled, this, &TProjectFormEditor::NoAccessChanged);
    connect(btnTestConnection, &QPushButton::clicked, this, &TProjectFormEditor::TestConnectionClick);
}

void TProjectFormEditor::BuildAdvancedPage()
{
    AdvancedPage = new QWidget;
    chkLimitMaxScan = new QCheckBox(L("chkLimitMaxScan"), AdvancedPage);
    seMaxScanLevel = Spin(AdvancedPage, 1, 1000, 1);
    seMaxScanPages = Spin(AdvancedPage, 100, 10000, 100);
    seMaxRankPages = Spin(AdvancedPage, 10, 500, 10);
    chkScanSubdomains = new QCheckBox(L("chkScanSubdomains"), AdvancedPage);
    chkExternalLinks = new QCheckBox(L("chkExternalLinks"), AdvancedPage);
    cbSkipURL = new QComboBox(AdvancedPage);
    MakeEditable(cbSkipURL);
    cbSessionIDs = new QComboBox(AdvancedPage);
    MakeEditable(cbSessionIDs);
    // Stands only until the first Fill, which overwrites it with the form's value.
    cbSessionIDs->setEditText(QStringLiteral("sid;jsessionid"));
    cbSubmissionTemplates = new QComboBox(AdvancedPage);
    cbCustomerTemplates = new QComboBox(AdvancedPage);
    cbReportTemplates = new QComboBox(AdvancedPage);
    chkLogActive = new QCheckBox(AdvancedPage);
    // The box is in no layout and would be drawn at the page's corner if it were visible. It
    // carries LogActive from Fill to Collect without offering it to the user.
    chkLogActive->hide();
    // Puts a button beside a list box that opens its text in the multi-line editor. The click
    // handler copies the box pointer and the caption, because it runs long after this lambda's
    // arguments are gone; the text changes only when the editor returns true.
    auto listEditor = [this](QComboBox *combo, const QString &caption) {
        auto *row = new QHBoxLayout;
        auto *button = new QPushButton(QStringLiteral("..."), AdvancedPage);
        button->setFixedWidth(32);
        row->addWidget(combo, 1);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, [combo, caption] {
            QString value = combo->currentText();
            if (ShowMultiLineEditor(caption, value))
                combo->setEditText(value);
        });
        return row;
    };
    auto *form = new QFormLayout(AdvancedPage);
    form->addRow(chkLimitMaxScan, seMaxScanLevel);
    form->addRow(L("lblMaxScanPages"), seMaxScanPages);
    form->addRow(L("lblMaxRankPages"), seMaxRankPages);
    form->addRow(chkScanSubdomains);
    form->addRow(chkExternalLinks);
    form->addRow(L("lblSkipURL"), listEditor(cbSkipURL, L("lblSkipURL")));
    form->addRow(L("lblSessionIDs"), listEditor(cbSessionIDs, L("lblSessionIDs")));
    form->addRow(L("lblSubmissionTemplate"), cbSubmissionTemplates);
    form->addRow(L("lblCustomerTemplate"), cbCustomerTemplates);
    form->addRow(L("lblReportTemplate"), cbReportTemplates);
    // The signal is sent on a change of state only, so Fill sets the enabled state itself as well.
    connect(chkLimitMaxScan, &QCheckBox::toggled, seMaxScanLevel, &QWidget::setEnabled);
}

void TProjectFormEditor::BuildCompetitorsPage()
{
    CompetitorsPage = new QWidget;
    rbCompetAuto = new QRadioButton(L("rbCompetAuto"), CompetitorsPage);
    rbCompetManual = new QRadioButton(L("rbCompetManual"), CompetitorsPage);
    rbCompetNone = new QRadioButton(L("rbCompetNone"), CompetitorsPage);
    memCompetitors = new TQVPlainTextEdit(CompetitorsPage);
    memCompetitors->setWordWrapMode(QTextOption::WordWrap);
    m_competitorsKept = KeptNote(CompetitorsPage, L("lblKeptAsStored"));
    auto *layout = new QVBoxLayout(CompetitorsPage);
    for (QWidget *w : std::initializer_list<QWidget *>{rbCompetAuto, rbCompetManual, memCompetitors, m_competitorsKept, rbCompetNone})
        layout->addWidget(w);
    connect(rbCompetManual, &QRadioButton::toggled, memCompetitors, &QWidget::setEnabled);
    connect(memCompetitors, &QPlainTextEdit::textChanged, this, [this] {
        // Blank lines at the end do not count, so Return after the tenth address does not reset
        // the text. Once an eleventh line has content the field is set to the first ten, which
        // runs this handler again; that time the list fits and it ends.
        const QStringList lines = Lines(memCompetitors);
        if (lines.size() > kMaxCompetitorLines)
            memCompetitors->setPlainText(LimitLines(lines, kMaxCompetitorLines).join(QLatin1Char('\n')));
    });
    rbCompetAuto->setChecked(true);
    // The manual button has not been checked so far, so its toggled signal has not disabled the
    // field yet.
    memCompetitors->setEnabled(false);
}

void TProjectFormEditor::SetEngineNames(const QStringList &names)
{
    cbPreferredEngine->clear();
    cbPreferredEngine->addItems(names);
    // Adding items to an empty box makes the first one current. With no selection Collect returns
    // an empty engine name, which means unchanged, rather than an engine nobody chose.
    cbPreferredEngine->setCurrentIndex(-1);
}

void TProjectFormEditor::SetTemplateNames(const QStringList &submission, const QStringList &customer,
                                          const QStringList &report)
{
    const QList<QPair<QComboBox *, QStringList>> boxes = {
        {cbSubmissionTemplates, submission}, {cbCustomerTemplates, customer}, {cbReportTemplates, report}};
    for (const auto &[box, names] : boxes) {
        // Clearing loses the selection and the empty entry becomes current, so the form's template
        // has to be selected again by Fill afterwards.
        box->clear();
        box->addItem(QString()); // the first, empty entry: no template
        box->addItems(names);
    }
}

// Shows the form and makes it the new reference for Collect: whatever the user had typed before is
// dropped unless the caller put it into the form, as Refill does.
void TProjectFormEditor::Fill(const TProjectForm &form)
{
    // While set, the handlers do not reset the verification, change the port, split keywords or
    // rebuild the keyword list from half-filled fields.
    m_loading = true;
    // Also holds what has no widget of its own, such as LocationVerified.
    m_form = form;
    // Only the lines the fields hold: more are not stored.
    m_form.Keywords = LimitLines(form.Keywords, kMaxKeywordLines);
    m_form.CompetitorURLs = LimitLines(form.CompetitorURLs, kMaxCompetitorLines);
    // A text over its field's bound is shown cut, read only; Collect gives it back whole.
    const QString why = L("lblKeptAsStored");
    const auto line = [&why](QLineEdit *edit, const QString &text) {
        edit->setText(CutForDisplay(text));
        return ShowCut(edit, text.size() > kShownTextChars, why);
    };
    bool websiteCut = line(edtTitle, form.Title);
    // The operator has to be |= and not a short-circuit ||, because the call also fills the field.
    // With || the fields after the first cut one would stay unfilled.
    websiteCut |= line(edtURL, form.URL);
    SelectID(cbLanguage, form.Language);
    websiteCut |= line(edtDescriptionShort, form.DescriptionShort);
    SelectID(cbCountry, form.Country);
    const bool noteCut = form.Comments.size() > kShownMemoChars;
    reComments->setPlainText(noteCut ? CutForDisplay(form.Comments, kShownMemoChars) : form.Comments);
    websiteCut |= ShowCut(reComments, noteCut, why);
    m_websiteKept->setVisible(websiteCut);
    // An engine that is not in the list leaves nothing selected. Collect then returns an empty
    // name, so the project keeps its engine.
    cbPreferredEngine->setCurrentIndex(cbPreferredEngine->findText(form.PrimaryEngines));
    const bool keywordsCut = TooLongToShow(m_form.Keywords);
    memKeywords->setPlainText(ShownEntries(m_form.Keywords, keywordsCut));
    ShowCut(memKeywords, keywordsCut, why);
    btnAddKeywords->setEnabled(!keywordsCut); // the assistant would take the keywords as shown
    // The pick state belongs to the previous form and must be gone before UpdatePrimaryKeywordList
    // asks for it below.
    m_picked.reset();
    m_typedPrimaryKeyword.reset();
    m_primaryKeywordPicked = false;
    // With a list entry still current, a filled text equal to that entry would be taken for a pick
    // of the old entry's keyword.
    cbPrimaryKeyword->setCurrentIndex(-1);
    cbPrimaryKeyword->setEditText(CutForDisplay(form.PrimaryKeyword));
    const bool primaryCut = ShowCut(cbPrimaryKeyword->lineEdit(), form.PrimaryKeyword.size() > kShownTextChars, why);
    m_keywordsKept->setVisible(keywordsCut || primaryCut);
    seMaxTop100->setValue(form.MaxTop100);
    cbLocationType->setCurrentIndex(int(form.Access.LocationType));
    edtLocalFolder->setText(form.Access.LocalFolder);
    edtHost->setText(form.Access.Host);
    edtPort->setText(form.Access.Port);
    edtPath->setText(form.Access.Path);
    edtUserName->setText(form.Access.UserName);
    edtPassword->setText(form.Access.Password);
    chkPasvMode->setChecked(form.Access.Passive);
    cbDefFileName->setEditText(form.Access.DefaultFile);
    chkNoAccess->setChecked(form.NoAccess);
    chkLimitMaxScan->setChecked(form.LimitMaxScan);
    seMaxScanLevel->setValue(form.MaxScanLevel);
    // Needed even with the toggled connection, which stays silent when the box already had this
    // state.
    seMaxScanLevel->setEnabled(form.LimitMaxScan);
    seMaxScanPages->setValue(form.MaxScanPages);
    seMaxRankPages->setValue(form.MaxRankPages);
    chkScanSubdomains->setChecked(form.ScanSubdomains);
    chkExternalLinks->setChecked(form.ExternalLinks);
    cbSkipURL->setEditText(form.TextToSkip);
    cbSessionIDs->setEditText(form.CleanSessionID);
    // A template name that is not in the box gives -1, which qMax turns into 0, the empty entry
    // for no template. The same holds for the next two boxes.
    cbSubmissionTemplates->setCurrentIndex(qMax(0, cbSubmissionTemplates->findText(form.SubmissionTemplate)));
    cbCustomerTemplates->setCurrentIndex(qMax(0, cbCustomerTemplates->findText(form.CustomerTemplate)));
    cbReportTemplates->setCurrentIndex(qMax(0, cbReportTemplates->findText(form.ReportTemplate)));
    chkLogActive->setChecked(form.LogActive);
    // The buttons exclude each other, and unchecking the checked one has no effect. Whichever call
    // passes true moves the choice, so the order of the three does not matter.
    rbCompetManual->setChecked(form.CompetitorMode == TCompetitorModeValue::Manual);
    rbCompetNone->setChecked(form.CompetitorMode == TCompetitorModeValue::None);
    rbCompetAuto->setChecked(form.CompetitorMode == TCompetitorModeValue::Auto);
    m_competitorsCut = TooLongToShow(m_form.CompetitorURLs);
    memCompetitors->setPlainText(ShownEntries(m_form.CompetitorURLs, m_competitorsCut));
    ShowCut(memCompetitors, m_competitorsCut, why);
    m_competitorsKept->setVisible(m_competitorsCut);
    // This and NoAccessChanged are called directly because their signals are not sent when the
    // filled value equals the one already shown.
    UpdateLocationGroups();
    NoAccessChanged();
    UpdateVerifiedLabel();
    // Has to follow all the setText calls and precede UpdatePrimaryKeywordList, which compares the
    // keyword lines with m_filled.
    RememberFilledTexts();
    UpdatePrimaryKeywordList();
    m_loading = false;
}

void TProjectFormEditor::Refill(const std::function<void(TProjectForm &)> &load)
{
    // Collecting first keeps the user's edits while load changes some values. After the Fill those
    // edits count as stored, so a later Collect returns them as such.
    TProjectForm form = Collect();
    load(form);
    Fill(form);
}

void TProjectFormEditor::RememberFilledTexts()
{
    // The texts are read from the widgets and not from the form, since a widget may show less or
    // other characters than it was given. They are taken the same way as in Collect, or an
    // untouched field would look edited.
    m_filled = {edtTitle->text(), edtURL->text(), edtDescriptionShort->text(), NoteText(reComments, m_form.Comments),
                cbPrimaryKeyword->currentText(), AllLines(memKeywords), AllLines(memCompetitors)};
}

bool TProjectFormEditor::CompetitorsKeptAsStored() const
{
    // m_competitorsCut alone is not enough: it keeps its value until the next Fill, even when the
    // text has been replaced since.
    return m_competitorsCut && AllLines(memCompetitors) == m_filled.competitors;
}

void TProjectFormEditor::ShowURL(const QString &url)
{
    // The stored and the filled URL change together, so Collect returns the whole address although
    // the field may show it cut.
    m_form.URL = url;
    edtURL->setText(CutForDisplay(url));
    m_filled.url = edtURL->text();
}

TProjectForm TProjectFormEditor::Collect() const
{
    // Starting from the stored form carries along the values that no widget holds.
    TProjectForm f = m_form;
    // A title too long for its field is shown cut; as long as that cut text is unchanged, the
    // whole stored title is returned. The other text fields work alike.
    f.Title = EditedOrStored(edtTitle->text(), m_filled.title, m_form.Title);
    f.URL = EditedOrStored(edtURL->text(), m_filled.url, m_form.URL);
    f.Language = SelectedID(cbLanguage);
    f.DescriptionShort = EditedOrStored(edtDescriptionShort->text(), m_filled.description, m_form.DescriptionShort);
    f.Country = SelectedID(cbCountry);
    f.Comments = EditedOrStored(NoteText(reComments, m_form.Comments), m_filled.comments, m_form.Comments);
    f.PrimaryEngines = cbPreferredEngine->currentText();
    f.Keywords = LimitLines(EditedOrStoredLines(AllLines(memKeywords), m_filled.keywords, m_form.Keywords), kMaxKeywordLines);
    f.PrimaryKeyword = PrimaryKeyword();
    f.MaxTop100 = seMaxTop100->value();
    // With no selection the index is -1, and a cast of that would be no valid type, so it becomes
    // 0.
    f.Access.LocationType = TLocationType(qMax(0, cbLocationType->currentIndex()));
    f.Access.LocalFolder = edtLocalFolder->text();
    f.Access.Host = edtHost->text();
    f.Access.Port = edtPort->text();
    f.Access.Path = edtPath->text();
    f.Access.UserName = edtUserName->text();
    f.Access.Password = edtPassword->text();
    f.Access.Passive = chkPasvMode->isChecked();
    f.Access.DefaultFile = cbDefFileName->currentText();
    f.NoAccess = chkNoAccess->isChecked();
    f.LimitMaxScan = chkLimitMaxScan->isChecked();
    f.MaxScanLevel = seMaxScanLevel->value();
    f.MaxScanPages = seMaxScanPages->value();
    f.MaxRankPages = seMaxRankPages->value();
    f.ScanSubdomains = chkScanSubdomains->isChecked();
    f.ExternalLinks = chkExternalLinks->isChecked();
    f.TextToSkip = cbSkipURL->currentText();
    f.CleanSessionID = cbSessionIDs->currentText();
    f.SubmissionTemplate = cbSubmissionTemplates->currentText();
    f.CustomerTemplate = cbCustomerTemplates->currentText();
    f.ReportTemplate = cbReportTemplates->currentText();
    f.LogActive = chkLogActive->isChecked();
    f.CompetitorMode = rbCompetManual->isChecked() ? TCompetitorModeValue::Manual
                       : rbCompetNone->isChecked() ? TCompetitorModeValue::None : TCompetitorModeValue::Auto;
    // Returned in any mode, so addresses typed before switching to automatic are still in the
    // form; WriteProjectForm is what drops them outside manual mode.
    f.CompetitorURLs = EditedOrStoredLines(AllLines(memCompetitors), m_filled.competitors, m_form.CompetitorURLs);
    return f;
}

void TProjectFormEditor::AccessEdited()
{
    if (m_loading)
        return;
    // A test result holds only for the data it was made with, so an edit sets it back to not
    // verified.
    m_form.LocationVerified = 0;
    UpdateVerifiedLabel();
}

void TProjectFormEditor::LocationTypeChanged(int index)
{
    // Runs before the check below, so the right group is visible during Fill too.
    UpdateLocationGroups();
    if (m_loading || index < 0)
        return;
    // ChooseLocationType works on a form, so the present input is collected for it, and just the
    // two values it changes are taken over. A full Fill would also reset the pick state and the
    // reference texts.
    TProjectForm form = Collect();
    ChooseLocationType(form, TLocationType(index));
    m_form.LocationVerified = form.LocationVerified;
    // The local type has no use for a port, so the field keeps its text while it is hidden.
    if (form.Access.LocationType != TLocationType::LocalSystem)
        edtPort->setText(form.Access.Port);
    UpdateVerifiedLabel();
}

void TProjectFormEditor::UpdateLocationGroups()
{
    // No selection (-1) counts as local, in line with Collect, which turns it into type 0.
    const bool local = cbLocationType->currentIndex() <= 0;
    m_localGroup->setVisible(local);
    m_serverGroup->setVisible(!local);
}

void TProjectFormEditor::NoAccessChanged()
{
    // Everything of the access page but the default file name follows the box.
    const bool enabled = !chkNoAccess->isChecked();
    // Disabling a group disables the fields inside it. chkNoAccess is not in the list, so the user
    // can always take the choice back.
    for (QWidget *w : std::initializer_list<QWidget *>{cbLocationType, m_localGroup, m_serverGroup, btnTestConnection})
        w->setEnabled(enabled);
}

void TProjectFormEditor::KeywordsChanged()
{
    // Taken and cleared in one step, so a span is used for one change and cannot be applied to a
    // later text it does not fit.
    const TTextSpan entered = std::exchange(m_enteredKeywords, {});
    // Splitting is for typing: filled, loaded or chosen keywords and a read-only list stay as
    // they are, and so do the keywords around what is typed.
    if (m_splitWhileTyping && !m_loading && !memKeywords->isReadOnly() && SplitEnteredKeywords(entered))
        return; // the split runs this again
    QStringList lines = Lines(memKeywords);
    // Setting the shortened text runs this slot again with 500 lines, and that inner run updates
    // the primary keyword list. Hence the return.
    if (lines.size() > kMaxKeywordLines) {
        ShowKeywords(LimitLines(lines, kMaxKeywordLines).join(QLatin1Char('\n')));
        return;
    }
    // During Fill the list has to wait until m_filled holds the new lines; Fill then calls the
    // update itself.
    if (!m_loading)
        UpdatePrimaryKeywordList();
}

// Turns the commas and semicolons in the entered span into line breaks, and returns true when it
// changed the text. Pasting "x, y;z" at position 10 gives the span 10 to 16; the first mark is at
// 11, so ", y;z" is replaced by three line parts, and the blank before y is trimmed by the code
// that reads the lines.
bool TProjectFormEditor::SplitEnteredKeywords(TTextSpan entered)
{
    QTextDocument *document = memKeywords->document();
    // Undo takes back a split first, then the typing; what an undo or redo brings back stays
    // as it was (split again, it could not be undone). Only an undo or redo leaves steps to redo.
    if (document->availableRedoSteps() > 0)
        return false;
    // The character count includes the closing paragraph mark, so the last cursor position is one
    // less: 3 for the text "a,b", which counts 4. The reported change can include that mark, and
    // the cursor must not be placed behind it.
    const int end = qMin(entered.from + entered.chars, document->characterCount() - 1);
    const auto isMark = [](QChar c) { return c == QLatin1Char(',') || c == QLatin1Char(';'); };
    int first = entered.from;
    while (first < end && !isMark(document->characterAt(first)))
        ++first;
    // Nothing to split, so no empty step is added to the undo history.
    if (first >= end)
        return false;
    // One change in one undo step: undo puts the caret where the step began and redo where its
    // last change ends, both after the entered text, where the user's caret stands.
    QTextCursor cursor(document);
    cursor.setPosition(end);
    cursor.beginEditBlock();
    cursor.setPosition(first);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Paragraph breaks inside the selection come as U+2029, and insertText makes them paragraphs
    // again. A pasted text that mixes lines and commas therefore keeps its own lines.
    QString text = cursor.selectedText();
    for (QChar &c : text)
        if (isMark(c))
            c = QLatin1Char('\n');
    cursor.insertText(text);
    // The change is announced here and starts KeywordsChanged again. The new span holds no marks
    // any more, so the split does not repeat.
    cursor.endEditBlock();
    return true;
}

void TProjectFormEditor::ShowKeywords(const QString &text)
{
    // The guard restores the previous value and not plain false. When KeywordsChanged calls this
    // function again to cut the list, the flag therefore stays set until the outer call is done.
    const QScopedValueRollback<bool> placing(m_placingKeywords, true);
    memKeywords->setPlainText(text);
}

void TProjectFormEditor::UpdatePrimaryKeywordList()
{
    // Each entry holds its keyword whole: the stored one while its line is untouched.
    const QStringList lines = AllLines(memKeywords);
    // Gives each line the index of the stored keyword it still stands for, or -1. The counts
    // differ when the stored list is a single empty entry, for the empty field has no lines;
    // positions cannot be matched then and the lines are used as they are.
    const QList<qsizetype> stored = m_filled.keywords.size() == m_form.Keywords.size()
                                        ? FilledLineIndexes(lines, m_filled.keywords)
                                        : QList<qsizetype>(lines.size(), -1);
    // A keyword picked from the list stays picked, as stored, while the box shows it, even when
    // its line is gone.
    const QString primary = cbPrimaryKeyword->currentText();
    // This and the next call look at the current entry and its data, so they must come before
    // clear() removes both.
    const QString keyword = PrimaryKeyword();
    const std::optional<QString> picked = PickedPrimaryKeyword();
    m_picked.reset();
    if (picked)
        m_picked = TPickedKeyword{primary, *picked};
    cbPrimaryKeyword->clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // Blank lines get no entry, but i still counts them, so stored[i] keeps matching its line.
        if (!line.isEmpty())
            cbPrimaryKeyword->addItem(CutForDisplay(line), stored[i] >= 0 ? m_form.Keywords[stored[i]] : line);
    }
    // The entry of the keyword shown is current, else one of its letters. Being current is no
    // pick: a typed keyword stays as typed, an untouched one as stored.
    ShowKeywordInBox(cbPrimaryKeyword, primary, cbPrimaryKeyword->findData(keyword));
}

// Returns the whole keyword behind the text shown, or nothing when the text was typed or belongs
// to no entry. The box may show it cut, so the text alone is not enough.
std::optional<QString> TProjectFormEditor::PickedPrimaryKeyword() const
{
    if (m_typedPrimaryKeyword)
        return std::nullopt;
    const QString shown = cbPrimaryKeyword->currentText();
    const int current = cbPrimaryKeyword->currentIndex();
    // The current index can remain while the box shows another text, so the entry counts only when
    // both agree.
    if (current >= 0 && cbPrimaryKeyword->itemText(current) == shown)
        return cbPrimaryKeyword->itemData(current).toString();
    // Covers a picked keyword whose line has since been removed from the field:
    // UpdatePrimaryKeywordList has kept it in m_picked.
    if (m_picked && m_picked->shown == shown)
        return m_picked->stored;
    return std::nullopt;
}

QString TProjectFormEditor::PrimaryKeyword() const
{
    const QString primary = cbPrimaryKeyword->currentText();
    // The text alone cannot tell an untouched box from a pick that looks the same, such as another
    // long keyword cut to equal text. The flag makes the pick win over the stored keyword.
    if (primary == m_filled.primaryKeyword && !m_primaryKeywordPicked)
        return m_form.PrimaryKeyword;
    // A typed keyword has no entry behind it and is returned as it stands.
    return PickedPrimaryKeyword().value_or(primary);
}

void TProjectFormEditor::ShowPrimaryKeywordChoice(int index)
{
    // Return or leaving the box makes the entry of the letters typed current: still typed.
    if (m_typedPrimaryKeyword == cbPrimaryKeyword->itemText(index))
        return;
    m_typedPrimaryKeyword.reset();
    m_primaryKeywordPicked = true;
    // The data is trimmed for the comparison because the entry shows the trimmed line: a stored "
    // shoes " shown as "shoes" is not cut. If they still differ, editing the shown text would lose
    // the rest, so the box becomes read only.
    const bool cut = cbPrimaryKeyword->itemData(index).toString().trimmed() != cbPrimaryKeyword->itemText(index);
    ShowCut(cbPrimaryKeyword->lineEdit(), cut, L("lblKeptAsStored"));
}

void TProjectFormEditor::UpdateVerifiedLabel()
{
    const char *key = m_form.LocationVerified == 1 ? m_keys.verified
                      : m_form.LocationVerified == 2 ? m_keys.wrongData : m_keys.notVerified;
    lblVerified->setText(T(key));
}

void TProjectFormEditor::TestConnectionClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblVerified->setText(T(m_keys.pleaseWait));
    // Paints the waiting text at once; an ordinary update would wait for the event loop while the
    // test runs.
    lblVerified->repaint();
    // Collect supplies what the fields hold now, so data can be tested before it is saved. An
    // empty reason means success.
    const QString reason = TestConnection(Collect().Access, m_keys.connection);
    // Override cursors stack up, so this must match the call above. It comes before the message,
    // which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    m_form.LocationVerified = reason.isEmpty() ? 1 : 2;
    UpdateVerifiedLabel();
    if (reason.isEmpty())
        AskUser(TAskKind::Information, QString(), T(m_keys.success));
    else
        AskUser(TAskKind::Error, QString(), T(m_keys.failed) + QLatin1Char('\n') + T(m_keys.error) + QLatin1Char(' ') + reason);
}

void TProjectFormEditor::ShowScreenshot(const QString &fileName)
{
    QPixmap picture(fileName);
    // A missing or unreadable file gives a null picture. A white one of the label's size with a
    // text takes its place; a margin of 4 on each side leaves 192 by 142 of the 200 by 150 for the
    // text.
    if (picture.isNull()) {
        QPixmap blank(imgScreenshot->size());
        blank.fill(Qt::white);
        QPainter painter(&blank);
        painter.drawText(blank.rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, T(m_keys.noScreenshot));
        imgScreenshot->setPixmap(blank);
        return;
    }
    // The picture keeps its proportions and is centred by the label: 400 by 400 becomes 150 by
    // 150.
    imgScreenshot->setPixmap(picture.scaled(imgScreenshot->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace qv
