/*
 * Imports back links from a text file through a wizard of three pages: source, field assignment,
 * result. Leaving the first page checks and loads the file into lstSource. Plain text is then
 * imported at once, while a delimited file first goes through the assignment page, where each
 * target row stores the index of its source field. Both ways stage entries in FTmpCollection, and
 * ShowImportWizard moves them into the target list only after the user accepts. UpdateActions
 * derives the state of the buttons, the hint and the help context from the active page, and has to
 * run after each change that affects them.
 */
#include "qvImportBacklinks.h"

#include "qvBackLinkColumns.h"

#include "app/qvInteraction.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "web/qvUtilsText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qvBackLinks {

using namespace qvSiteMapTypes;

namespace {

QString ImportBacklinksText(const char *key) { return qv::qvText(QStringLiteral("qvImportBacklinks"), QString::fromLatin1(key)); }

// Indexed by the page number, so the order must follow the Page enum.
constexpr int kHelpContexts[] = {7, 44, 49};
// Larger files are loaded only when the user confirms.
constexpr qint64 kLargeFileBytes = 512000;
// Role under which a target row keeps the index of its source field in column 0, or -1 for none.
// Assignment reads this, not the visible caption.
constexpr int kFieldRole = Qt::UserRole;

QTreeWidget *FieldList(QWidget *parent, const QStringList &columns)
{
    auto *list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(columns);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The text is trimmed first, so an emptied box and one holding a space or tab both give the
// fallback. The callers' boxes take one character at most.
QChar OneCharacter(const QLineEdit *edit, QChar fallback)
{
    const QString text = edit->text().trimmed();
    return text.isEmpty() ? fallback : text.front();
}

} // namespace

TfrmImportWizard::TfrmImportWizard(QWidget *parent)
    : TfrmWizardTemplate(parent), FTmpCollection(std::make_unique<TXMLUrlItems>())
{
    setObjectName(QStringLiteral("frmImportWizard"));
    setWindowTitle(ImportBacklinksText("Caption"));
    // Wraps the content in a new wizard page. The three calls below have to keep the order of the
    // Page enum, because page indexes are cast to it.
    const auto addPage = [this](QWidget *content) {
        auto *layout = new QVBoxLayout(AddPage());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    };
    addPage(BuildWelcomePage());
    addPage(BuildCSVPage());
    addPage(BuildFinishPage());
    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    // Relies on the template's layout being a vertical box; position 1 puts the hint after the
    // layout's first item.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, lblHint);

    // The signals are connected once all widgets exist, since UpdateActions touches widgets of
    // each page and lblHint.
    connect(PageControl, &QStackedWidget::currentChanged, this, &TfrmImportWizard::UpdateActions);
    connect(edtSource, &QLineEdit::textChanged, this, &TfrmImportWizard::UpdateActions);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmImportWizard::btnBrowseClick);
    // Another delimiter or quote splits the line differently, so field indexes lose their meaning
    // and the assignments are dropped. The first-line box only changes which line supplies the
    // captions, so it rebuilds the source list and keeps them.
    connect(edtSepartor, &QLineEdit::textChanged, this, &TfrmImportWizard::RebuildFieldLists);
    connect(edtQuote, &QLineEdit::textChanged, this, &TfrmImportWizard::RebuildFieldLists);
    connect(btnClear, &QPushButton::clicked, this, &TfrmImportWizard::RebuildFieldLists);
    connect(chkFirstLine, &QCheckBox::toggled, this, &TfrmImportWizard::RebuildSourceList);
    connect(btnAssign, &QPushButton::clicked, this, &TfrmImportWizard::AssignSelected);
    connect(btnUnassign, &QPushButton::clicked, this, &TfrmImportWizard::UnassignSelected);
    SetActivePageIndex(tsWelcome);
    UpdateActions();
}

TfrmImportWizard::~TfrmImportWizard() = default;

QWidget *TfrmImportWizard::BuildWelcomePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsWelcome"));
    cbFormat = new QComboBox(page);
    // The order must match the Format enum, as the current index is compared with fmtText and
    // fmtCSV. The filters in btnBrowseClick follow the same order.
    cbFormat->addItems({ImportBacklinksText("fmtTXT"), ImportBacklinksText("fmtCSV")});
    edtSource = new QLineEdit(page);
    edtSource->setObjectName(QStringLiteral("edtSource"));
    btnBrowse = new QPushButton(ImportBacklinksText("btnBrowse"), page);
    auto *source = new QHBoxLayout;
    source->addWidget(edtSource, 1);
    source->addWidget(btnBrowse);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(ImportBacklinksText("Caption").toHtmlEscaped()), page));
    layout->addWidget(new QLabel(ImportBacklinksText("lblFormat"), page));
    layout->addWidget(cbFormat);
    layout->addWidget(new QLabel(ImportBacklinksText("lblSource"), page));
    layout->addLayout(source);
    layout->addStretch();
    return page;
}

QWidget *TfrmImportWizard::BuildCSVPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsCSV"));
    edtSepartor = new QLineEdit(QStringLiteral(";"), page);
    edtSepartor->setMaxLength(1);
    edtSepartor->setFixedWidth(40);
    edtQuote = new QLineEdit(QStringLiteral("\""), page);
    edtQuote->setMaxLength(1);
    edtQuote->setFixedWidth(40);
    lvSource = FieldList(page, {ImportBacklinksText("colSourceField")});
    // The first column names the target column, the second shows the caption of the field assigned
    // to it.
    lvCorrespond = FieldList(page, {ImportBacklinksText("colTargetField"), ImportBacklinksText("colAssigned")});
    btnAssign = new QPushButton(QStringLiteral(">>"), page);
    btnUnassign = new QPushButton(QStringLiteral("<<"), page);
    btnClear = new QPushButton(ImportBacklinksText("btnClear"), page);
    chkFirstLine = new QCheckBox(ImportBacklinksText("chkFirstLine"), page);

    auto *marks = new QHBoxLayout;
    marks->addWidget(new QLabel(ImportBacklinksText("lblDelimiter"), page));
    marks->addWidget(edtSepartor);
    marks->addSpacing(16);
    marks->addWidget(new QLabel(ImportBacklinksText("lblQuote"), page));
    marks->addWidget(edtQuote);
    marks->addStretch();
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(btnAssign);
    moves->addWidget(btnUnassign);
    moves->addStretch();
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(ImportBacklinksText("lblAvailable"), page), 0, 0);
    lists->addWidget(new QLabel(ImportBacklinksText("lblAssign"), page), 0, 2);
    lists->addWidget(lvSource, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(lvCorrespond, 1, 2);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chkFirstLine);
    bottom->addStretch();
    bottom->addWidget(btnClear);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(marks);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    return page;
}

QWidget *TfrmImportWizard::BuildFinishPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsFinish"));
    lblResults = new QLabel(page);
    lblResults->setObjectName(QStringLiteral("lblResults"));
    lblResults->setWordWrap(true);
    lblResults2 = new QLabel(page);
    lblResults2->setObjectName(QStringLiteral("lblResults2"));
    // Shown or hidden by ShowResultCount, depending on whether anything is staged.
    lblInsert = new QLabel(ImportBacklinksText("lblInsert"), page);
    lblInsert->setObjectName(QStringLiteral("lblInsert"));
    auto *results = new QGridLayout;
    results->addWidget(new QLabel(ImportBacklinksText("lblImportResult"), page), 0, 0);
    results->addWidget(lblResults, 0, 1);
    results->addWidget(new QLabel(ImportBacklinksText("lblProcessed"), page), 1, 0);
    results->addWidget(lblResults2, 1, 1);
    results->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(ImportBacklinksText("lblCompleted").toHtmlEscaped()), page));
    layout->addLayout(results);
    layout->addWidget(lblInsert);
    layout->addStretch();
    layout->addWidget(new QLabel(ImportBacklinksText("lblQuit"), page));
    return page;
}

void TfrmImportWizard::UpdateActions()
{
    const int page = ActivePageIndex();
    // The bound keeps the lookup inside the array even for an index of -1, which a page stack
    // without a current page gives.
    HelpContext = kHelpContexts[qBound(0, page, 2)];
    btnBack->setEnabled(page >= tsCSV);
    btnNext->setText(page == tsFinish ? ImportBacklinksText("IDS_1") : ImportBacklinksText("IDS_2"));
    bool next = true;
    QString hint;
    switch (Page(page)) {
    case tsWelcome:
        next = QFileInfo(edtSource->text()).isFile();
        hint = edtSource->text().endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) ? ImportBacklinksText("ids_startimport")
                                                                                        : ImportBacklinksText("ids_continue");
        break;
    case tsCSV:
        // The back-link column is the one assignment an import cannot do without. The default of
        // -1 covers the time before the rows are created, when the list is empty.
        next = Assignment().value(itBacklink, -1) >= 0;
        hint = ImportBacklinksText("ids_startimport");
        break;
    case tsFinish: break;
    }
    btnNext->setEnabled(next);
    // The hint tells what Next will do, so it is blank while Next is disabled.
    lblHint->setText(next ? hint : QString());
}

// The position in the result is the target column, the value the source field: {2, -1, 0} fills
// column 0 from the third field, leaves column 1 empty and fills column 2 from the first. This
// holds because RebuildFieldLists creates the rows in column order.
QList<int> TfrmImportWizard::Assignment() const
{
    QList<int> assignment;
    for (int row = 0; row < lvCorrespond->topLevelItemCount(); ++row)
        assignment << lvCorrespond->topLevelItem(row)->data(0, kFieldRole).toInt();
    return assignment;
}

TDelimitedFormat TfrmImportWizard::DelimitedFormat() const
{
    // The last value is the index of the first data line: 1 skips a line of column names, 0 starts
    // at the top.
    return {OneCharacter(edtSepartor, QLatin1Char(';')), OneCharacter(edtQuote, QLatin1Char('"')),
            chkFirstLine->isChecked() ? 1 : 0};
}

void TfrmImportWizard::RebuildFieldLists()
{
    lvCorrespond->clear();
    for (int column = 0; column < kColumnCount; ++column) {
        auto *row = new QTreeWidgetItem(lvCorrespond, {ColumnCaption(column), QString()});
        row->setData(0, kFieldRole, -1);
    }
    // Makes a target current at once, so that the assign button works without a click in the list.
    lvCorrespond->setCurrentItem(lvCorrespond->topLevelItem(0));
    lvCorrespond->resizeColumnToContents(0);
    // Comes last because it refreshes the captions of the target rows and ends with UpdateActions.
    RebuildSourceList();
}

void TfrmImportWizard::RebuildSourceList()
{
    lvSource->clear();
    const TDelimitedFormat format = DelimitedFormat();
    // Guards the index below: with the first line skipped, a file of one line fails 1 > 1 and
    // leaves the source list empty. Otherwise the row number of an item equals its field's
    // position in the line.
    if (lstSource.size() > format.FirstDataLine)
        for (const QString &field : SplitDelimitedLine(lstSource[format.FirstDataLine], format.Delimiter, format.Qualifier))
            new QTreeWidgetItem(lvSource, {field});
    // For an empty list this passes null, which leaves no current item, and AssignSelected then
    // does nothing.
    lvSource->setCurrentItem(lvSource->topLevelItem(0));
    // Assigned rows show the caption their field has now.
    for (int row = 0; row < lvCorrespond->topLevelItemCount(); ++row) {
        QTreeWidgetItem *target = lvCorrespond->topLevelItem(row);
        const int field = target->data(0, kFieldRole).toInt();
        // A row whose field lies beyond the fields of this line keeps its old caption and its
        // index.
        if (field >= 0 && field < lvSource->topLevelItemCount())
            target->setText(1, lvSource->topLevelItem(field)->text(0));
    }
    UpdateActions();
}

void TfrmImportWizard::AssignSelected()
{
    QTreeWidgetItem *source = lvSource->currentItem();
    QTreeWidgetItem *target = lvCorrespond->currentItem();
    if (!source || !target)
        return;
    // Replaces an earlier assignment of the row. The source stays in its list, so one field can
    // fill several columns.
    target->setData(0, kFieldRole, lvSource->indexOfTopLevelItem(source));
    target->setText(1, source->text(0));
    UpdateActions();
}

void TfrmImportWizard::UnassignSelected()
{
    if (QTreeWidgetItem *target = lvCorrespond->currentItem()) {
        target->setData(0, kFieldRole, -1);
        target->setText(1, QString());
    }
    UpdateActions();
}

int TfrmImportWizard::LeaveWelcomePage()
{
    const QString fileName = edtSource->text();
    // Stays false when the check throws, so an unreadable file gets the same warning as a binary
    // one.
    bool text = false;
    try {
        text = IsImportTextFile(fileName);
    } catch (const std::exception &) {
        // an unreadable file is as invalid as a binary one
    }
    if (!text) {
        qv::AskUser(qv::TAskKind::Warning, windowTitle(), ImportBacklinksText("IDS_4"));
        return 0;
    }
    // The size is asked before reading, so that a refused file is never loaded. A file of 600000
    // bytes is over the limit and is shown as 585.94 (in the format of the locale); exactly 512000
    // bytes passes without a question.
    const qint64 size = GetFileSizeByName(fileName);
    if (size > kLargeFileBytes &&
        !qv::AskUser(qv::TAskKind::Confirmation, windowTitle(),
                     qv::FormatText(ImportBacklinksText("IDS_5"), {QLocale().toString(double(size) / 1024, 'f', 2)})))
        return 0;
    // Replaces the lines of an earlier attempt. An exception from here goes to GoForward, which
    // shows it and keeps the page.
    lstSource = ReadTextLines(fileName);
    if (cbFormat->currentIndex() == fmtCSV) {
        // Every target row starts unassigned: fields assigned by position put the anchors of a
        // file of other columns into "Status".
        RebuildFieldLists();
        UpdateActions();
        return 1;
    }
    try {
        // Plain text needs no assignments, so it is imported right here. An error becomes the text
        // of the result page instead of a message box, and the wizard moves on.
        const TImportCount count = ImportTextLines(lstSource, *FTarget->GetXMLUrlItems(), *FTmpCollection);
        lblResults->setText(count.Addresses == 0 ? ImportNoAddressText() : ImportBacklinksText("txtImported"));
    } catch (const std::exception &e) {
        lblResults->setText(qv::FormatText(ImportBacklinksText("txtImportError"), {QString::fromUtf8(e.what())}));
    }
    ShowResultCount();
    // Two pages on, past the field assignment.
    return 2;
}

void TfrmImportWizard::ShowResultCount()
{
    // The total of the staging list, which is what Finish hands over, not the address count of the
    // last import.
    lblResults2->setText(QString::number(FTmpCollection->Count()));
    lblInsert->setVisible(FTmpCollection->Count() > 0);
}

int TfrmImportWizard::GoForward()
{
    int pages = 0;
    try {
        switch (Page(ActivePageIndex())) {
        case tsWelcome: pages = LeaveWelcomePage(); break;
        case tsCSV:
            // The inner handler turns an import error into the result text and still moves one
            // page on. The outer one serves errors that keep the page, such as a file that cannot
            // be read.
            try {
                const TImportCount count = ImportDelimitedLines(lstSource, DelimitedFormat(), Assignment(),
                                                                *FTarget->GetXMLUrlItems(), *FTmpCollection);
                lblResults->setText(count.Addresses == 0 ? ImportNoAddressText() : ImportBacklinksText("txtImported"));
            } catch (const std::exception &e) {
                lblResults->setText(qv::FormatText(ImportBacklinksText("txtImportError"), {QString::fromUtf8(e.what())}));
            }
            ShowResultCount();
            pages = 1;
            break;
        case tsFinish: break;
        }
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, windowTitle(), QString::fromUtf8(e.what()));
        pages = 0;
    }
    // Without a page change currentChanged is not emitted, so the buttons are refreshed here.
    if (pages == 0)
        UpdateActions();
    return pages;
}

int TfrmImportWizard::GoBack()
{
    switch (Page(ActivePageIndex())) {
    // Mirrors the way in: plain text skipped the assignment page, so it goes back two pages. The
    // format cannot have changed meanwhile, as its box is on the first page.
    case tsFinish: return cbFormat->currentIndex() == fmtText ? 2 : 1;
    case tsCSV: return 1;
    case tsWelcome: return 0;
    }
    return 0;
}

void TfrmImportWizard::btnBrowseClick()
{
    const QStringList filters = {ImportBacklinksText("filterTXT"), ImportBacklinksText("filterCSV")};
    QFileDialog dialog(this, ImportBacklinksText("ID_Import"), QString(), filters.join(QStringLiteral(";;")));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The filter and the format follow each other: the current format preselects the filter, and
    // the filter chosen sets the format afterwards.
    dialog.selectNameFilter(filters.value(cbFormat->currentIndex()));
    if (QFileInfo(edtSource->text()).isFile())
        dialog.selectFile(edtSource->text());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    edtSource->setText(dialog.selectedFiles().first());
    // A filter not found gives -1, which qMax turns into 0, the plain text format.
    cbFormat->setCurrentIndex(qMax(0, int(filters.indexOf(dialog.selectedNameFilter()))));
}

void TfrmImportWizard::done(int result)
{
    if (result != QDialog::Accepted) {
        // Answering no returns without calling any done, so the wizard stays open with its staged
        // entries.
        if (!qv::AskUser(qv::TAskKind::Confirmation, windowTitle(), ImportBacklinksText("IDS_0")))
            return;
        // A confirmed cancel goes straight to QDialog; only the accepted result takes the
        // template's own done.
        QDialog::done(result);
        return;
    }
    TfrmWizardTemplate::done(result);
}

bool ShowImportWizard(TLinkCheckManager &target)
{
    TfrmImportWizard wizard;
    // Must be set before exec, because the imports dereference it.
    wizard.FTarget = &target;
    // Accepting with nothing staged counts as no import, so the caller has nothing to reload.
    if (wizard.exec() != QDialog::Accepted || wizard.FTmpCollection->Count() == 0)
        return false;
    // Has to happen while the wizard is in scope, since it owns the staging list.
    HandOverStaged(*wizard.FTmpCollection, *target.GetXMLUrlItems());
    return true;
}

} // namespace qvBackLinks
