/*
 * Shows one keyword's stored research figures and its top addresses in a modal dialog, and reruns
 * the research on request. The constructor builds the widgets, loads the engine box and ends by
 * filling the view from the keyword item. Both actions hand items to the analyzer functions and
 * then read the same items again, so the items are the only data store and the widgets just mirror
 * them. Rows and engine entries carry bare pointers to objects the dialog does not own. Dates go
 * through a converter that turns the format from the text table into Qt's notation.
 */
#include "qvKeywordProps.h"

#include "search/qvKeywordAnalyzer.h"

#include "app/qvOptions.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "dialogs/qvActionButton.h"
#include "model/qvClassesCollections.h"
#include "model/qvRankEngines_v7.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qvKeywords {

namespace {

const QString kKeywordPropsUnit = QStringLiteral("qvKeywordProps");
QString KeywordPropsText(const char *key) { return qv::qvText(kKeywordPropsUnit, QString::fromLatin1(key)); }

// Also the value the spin box starts with.
constexpr int kMinMatches = 10;
constexpr int kMaxMatches = 1000;
// A date of 1 or less (30/31 December 1899) is the stored form of "never".
constexpr double kNeverUpdated = 1;
const int kKeywordRole = Qt::UserRole;

// The engines the keyword research reads: their result pages state a count it can read.
bool IsResearchEngine(const QString &name)
{
    // Bing and Google match by prefix, so a name like "Google UK" passes; Yahoo must be the whole
    // name, so "Yahoo UK" does not.
    return name.startsWith(QStringLiteral("Bing"), Qt::CaseInsensitive) ||
           name.startsWith(QStringLiteral("Google"), Qt::CaseInsensitive) ||
           name.compare(QStringLiteral("Yahoo"), Qt::CaseInsensitive) == 0;
}

// A negative value means there is no figure; zero is a real result and is shown as 0.
QString Figure(int value) { return value < 0 ? KeywordPropsText("strNA") : QString::number(value); }

// The pointer sits under the user role of the address column only; asking another column would
// give null. It must be read back as the type FillTree stored.
TTopURLItem *TopURLOf(const QTreeWidgetItem *node)
{
    return static_cast<TTopURLItem *>(node->data(colTopURL, kKeywordRole).value<void *>());
}

} // namespace

// Walks the format token by token, where a token is a quoted literal or a run of one letter or
// sign. "dd.mm.yyyy hh:mm" becomes "dd.MM.yyyy hh:mm": the first mm follows a day, the second an
// hour.
QString QtDateTimeFormat(const QString &format)
{
    QString out;
    bool afterHour = false; // "m" right after an hour token means minutes
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'"' || c == u'\'') {
            // Without a closing quote the literal runs to the end of the format. Qt knows only
            // single quotes as delimiters, so apostrophes inside are doubled: "o'clock" in double
            // quotes becomes 'o''clock'.
            const qsizetype end = format.indexOf(c, i + 1);
            const QString literal = format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            out += u'\'' + QString(literal).replace(u'\'', QStringLiteral("''")) + u'\'';
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        // Case is ignored when counting, so "Yyyy" is one run of four.
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c.toLower())
            ++run;
        const QChar letter = c.toLower();
        // Stays null for whatever is not a date or time letter. Three or more m are a month even
        // after an hour, since minutes have at most two digits.
        QChar qtLetter;
        if (letter == u'd' || letter == u'y' || letter == u'h' || letter == u's' || letter == u'z')
            qtLetter = letter;
        else if (letter == u'n')
            qtLetter = u'm';
        else if (letter == u'm')
            qtLetter = afterHour && run <= 2 ? u'm' : u'M';
        if (qtLetter.isNull()) {
            // Unknown letters are quoted so that Qt does not take them for format codes.
            // Separators pass unchanged and leave afterHour alone, which is how the colon in
            // "hh:mm" keeps the m as minutes.
            const QString rest = format.mid(i, run);
            out += c.isLetter() ? u'\'' + rest + u'\'' : rest;
        } else {
            out += QString(run, qtLetter);
            // Another date or time token clears the flag, so in "hh:nn mm" the last mm is the
            // month.
            afterHour = letter == u'h';
        }
        i += run;
    }
    return out;
}

// The item is used at once and kept as a pointer, so it must not be null and must outlive the
// dialog.
TfrmKeywordDetails::TfrmKeywordDetails(TKeywordItem *item, QWidget *parent) : QDialog(parent), FItem(item)
{
    setObjectName(QStringLiteral("frmKeywordDetails"));
    setWindowTitle(qv::FormatText(KeywordPropsText("Caption"), {item->GetText()}));
    lblKeyword = new QLabel(this);
    // Plain text keeps a keyword that contains markup from being rendered as rich text.
    lblKeyword->setTextFormat(Qt::PlainText);
    QFont bold = lblKeyword->font();
    bold.setBold(true);
    lblKeyword->setFont(bold);
    lblResults = new QLabel(this);
    lblKEI = new QLabel(this);
    lblUpdated = new QLabel(this);
    lblEngine = new QLabel(this);
    lblEngine->setTextFormat(Qt::PlainText);
    cbEngines = new QComboBox(this);
    seMaxMatches = new QSpinBox(this);
    seMaxMatches->setRange(kMinMatches, kMaxMatches);
    seMaxMatches->setValue(kMinMatches);
    CompetirorsTree = new QTreeWidget(this);
    CompetirorsTree->setRootIsDecorated(false);
    CompetirorsTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CompetirorsTree->setHeaderLabels({KeywordPropsText("colTopURL"), KeywordPropsText("colTitle"), KeywordPropsText("colDescription"), KeywordPropsText("colBody"),
                                      KeywordPropsText("colLinkPopularity"), KeywordPropsText("colPageRank")});
    // Hidden, yet ShowTopURL still fills it.
    CompetirorsTree->setColumnHidden(colPageRank, true);
    CompetirorsTree->header()->setSectionResizeMode(colTopURL, QHeaderView::Stretch);
    CompetirorsTree->header()->setStretchLastSection(false);
    acGetTopURLs = new QAction(KeywordPropsText("acGetTopURLs"), this);
    acAnalyzeURL = new QAction(KeywordPropsText("acAnalyzeURL"), this);
    btnOK = new QPushButton(KeywordPropsText("btnOK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(KeywordPropsText("btnCancel"), this);

    auto *figures = new QVBoxLayout;
    for (QLabel *label : {lblKeyword, lblResults, lblKEI, lblUpdated, lblEngine})
        figures->addWidget(label);
    auto *query = new QFormLayout;
    query->addRow(KeywordPropsText("lblEngines"), cbEngines);
    query->addRow(KeywordPropsText("lblMaxMatches"), seMaxMatches);
    auto *top = new QHBoxLayout;
    top->addLayout(figures, 1);
    top->addLayout(query);
    auto *actions = new QHBoxLayout;
    actions->addWidget(qv::ActionButton(acGetTopURLs, this));
    actions->addWidget(qv::ActionButton(acAnalyzeURL, this));
    actions->addStretch();
    actions->addWidget(btnOK);
    actions->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(CompetirorsTree, 1);
    layout->addLayout(actions);
    resize(720, 480);

    // Without a data module or engine list the box stays empty and SelectedEngine returns null.
    if (qv::DM && qv::DM->RankEngines)
        for (TEngineInfo *engine : *qv::DM->RankEngines->GetEngines())
            if (IsResearchEngine(engine->GetText()))
                cbEngines->addItem(engine->GetText(), QVariant::fromValue(static_cast<void *>(engine)));

    connect(acGetTopURLs, &QAction::triggered, this, &TfrmKeywordDetails::acGetTopURLsExecute);
    connect(acAnalyzeURL, &QAction::triggered, this, &TfrmKeywordDetails::acAnalyzeURLExecute);
    connect(CompetirorsTree, &QTreeWidget::itemSelectionChanged, this, &TfrmKeywordDetails::UpdateActions);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after the engine box is loaded, because it selects the engine by name.
    FillKeywordDetails();
}

TEngineInfo *TfrmKeywordDetails::SelectedEngine() const
{
    const int index = cbEngines->currentIndex();
    return index < 0 ? nullptr : static_cast<TEngineInfo *>(cbEngines->itemData(index).value<void *>());
}

void TfrmKeywordDetails::FillKeywordDetails()
{
    lblKeyword->setText(FItem->GetText());
    lblResults->setText(qv::FormatText(KeywordPropsText("IDS_10"), {QString::number(FItem->GetNOP())}));
    lblKEI->setText(KeywordPropsText("IDS_11") + u' ' + QString::number(FItem->GetKEI(), 'f', 3));
    lblUpdated->setText(FItem->GetLU() > kNeverUpdated
                            ? qv::DayNumberToDateTime(FItem->GetLU()).toString(QtDateTimeFormat(KeywordPropsText("IDS_13")))
                            : KeywordPropsText("IDS_14"));
    // The engine recorded in the item wins over the last used one. A name not in the box gives
    // index -1, which leaves no engine selected.
    if (!FItem->GetSSU().isEmpty()) {
        lblEngine->setText(qv::FormatText(KeywordPropsText("IDS_15"), {FItem->GetSSU()}));
        cbEngines->setCurrentIndex(cbEngines->findText(FItem->GetSSU()));
    } else {
        lblEngine->setText(KeywordPropsText("IDS_16"));
        cbEngines->setCurrentIndex(cbEngines->findText(g_LastUsedEngine));
    }
    FillTree();
}

void TfrmKeywordDetails::FillTree()
{
    CompetirorsTree->clear();
    const TTopURLItems &tops = *FItem->GetTops();
    for (int row = 0; row < tops.Count(); ++row) {
        auto *node = new QTreeWidgetItem(CompetirorsTree);
        // The row number equals the index in the item's list, and ShowTopURL depends on the
        // pointer being set first.
        node->setData(colTopURL, kKeywordRole, QVariant::fromValue(static_cast<void *>(tops.GetItem(row))));
        for (int column = colTitle; column <= colPageRank; ++column)
            node->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        ShowTopURL(row);
    }
    // Called directly so that the action's state also fits the freshly built tree, which has no
    // selection.
    UpdateActions();
}

void TfrmKeywordDetails::ShowTopURL(int row)
{
    QTreeWidgetItem *node = CompetirorsTree->topLevelItem(row);
    const TTopURLItem *top = TopURLOf(node);
    node->setText(colTopURL, top->GetURL());
    node->setText(colTitle, Figure(top->GetNTitle()));
    node->setText(colDescription, Figure(top->GetNDesc()));
    node->setText(colBody, Figure(top->GetNBody()));
    node->setText(colLinkPopularity, top->GetLinkPop() < 0
                                         ? KeywordPropsText("strNA")
                                         : qv::FormatText(KeywordPropsText("IDS_6"), {QString::number(top->GetLinkPop())}));
    node->setText(colPageRank, Figure(top->GetPRank()));
}

void TfrmKeywordDetails::UpdateActions()
{
    acAnalyzeURL->setEnabled(!CompetirorsTree->selectedItems().isEmpty());
}

void TfrmKeywordDetails::acGetTopURLsExecute()
{
    TEngineInfo *engine = SelectedEngine();
    // Without an engine nothing happens. On success everything is refilled, because the old rows
    // may point to replaced addresses.
    if (engine && RunKeywordAnalyzerOnItems({FItem}, engine, seMaxMatches->value()))
        FillKeywordDetails();
}

void TfrmKeywordDetails::acAnalyzeURLExecute()
{
    TTopURLItemsArray items;
    // Row numbers are remembered so that only these rows are redrawn and the selection survives.
    QList<int> rows;
    for (int row = 0; row < CompetirorsTree->topLevelItemCount(); ++row) {
        if (CompetirorsTree->topLevelItem(row)->isSelected()) {
            items << TopURLOf(CompetirorsTree->topLevelItem(row));
            rows << row;
        }
    }
    if (items.isEmpty())
        return;
    // After a Cancel the addresses done before have new figures as well.
    RunKeywordAnalyzerOnTopURLs(this, SelectedEngine(), FItem->GetText(), items);
    for (const int row : rows)
        ShowTopURL(row);
}

// Returns true only when closed with OK. Figures fetched meanwhile stay in the item either way, as
// nothing here restores them.
bool ShowKeywordProperties(QWidget *owner, TKeywordItem *item)
{
    TfrmKeywordDetails dialog(item, owner ? owner : QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qvKeywords
