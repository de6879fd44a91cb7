// The ranking view's "Query Search Engines" page: the project's addresses, its keywords and
// the engines under their countries.

#include "qvRanking.h"

#include "ranking/qvRankingEntries.h"
#include "ranking/qvRankingLists.h"
#include "search/qvKeywordAnalyzer.h"
#include "search/qvSelectBox.h"

#include "dialogs/qvClipImport.h"
#include "host/qvShellHost.h"
#include "reports/qvReportViewTools.h"

#include "app/qvInteraction.h"
#include "app/qvUtilsSystem.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "model/qvClassesProject.h"
#include "model/qvRankEngines_v7.h"
#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"
#include "web/qvVerifyURL.h"
#include "widgets/qvClipboardText.h"
#include "widgets/qvEditableBoxes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qvRanking {

namespace {

const QString kRankingQueryPageUnit = QStringLiteral("qvRanking");

QString RankingQueryPageText(const char *key) { return qv::qvText(kRankingQueryPageUnit, QString::fromLatin1(key)); }

// Enter in an entry field runs its Add command.
class TEnterAdds : public QObject {
public:
    // The box is the parent, so the filter is deleted along with it and needs no owner of its own.
    TEnterAdds(QComboBox *box, QAction *add) : QObject(box), FAdd(add) { box->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (FAdd->isEnabled())
                    FAdd->trigger();
                // Enter is consumed even while the command is disabled, so the box does not act on
                // it too; other keys pass through.
                return true;
            }
        }
        return false;
    }

private:
    QAction *FAdd;
};

QComboBox *EntryField(const QString &hint)
{
    auto *box = new QComboBox;
    qv::MakeEditable(box);
    // Enter must not put the typed text into the drop-down list by itself; AddURL puts an address
    // there once it has been accepted.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setPlaceholderText(hint);
    return box;
}

// Throws when the file can't be opened, with a message fit for the user; openLines catches it.
// Text mode turns CR LF into LF before the split, and a final line break leaves one empty last
// line, which the list functions skip.
QStringList ReadLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(qv::FormatText(strSCouldntOpenFile, {fileName}).toStdString());
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// Rows of text columns sort by locale-aware comparison, the rating column by importance.
class TEngineRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The rating column shows a row of stars, so its rows are compared by the number kept under
    // UserRole. A row outside a tree has no sort column and is compared by its first.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 3)
            return data(3, Qt::UserRole).toInt() < other.data(3, Qt::UserRole).toInt();
        return text(column).localeAwareCompare(other.text(column)) < 0;
    }
};

} // namespace

// Makes this page's own commands, then the three panes, then the connections. The add, delete,
// clear, select and check commands are used here but not made here, so they must exist before this
// is called.
void TfrmRanking::BuildQueryPage(QWidget *page)
{
    // The lines of a text file the user picks go to take.
    const auto openLines = [this](const std::function<void(const QStringList &)> &take) {
        const QString file = QFileDialog::getOpenFileName(this, RankingQueryPageText("dlgOpenText"), QString(), RankingQueryPageText("dlgTextFilter"));
        if (file.isEmpty())
            return;
        try {
            // Inside the try block as well, so a failure while the lines are taken is also shown
            // instead of leaving the command.
            take(ReadLines(file));
        } catch (const std::exception &e) {
            Say(QString::fromUtf8(e.what()));
        }
    };
    acOpenURLs = qv::MakeCommand(this, RankingQueryPageText("acOpenURLs"), [this, openLines] {
        openLines([this](const QStringList &lines) { AddURLLines(lines); });
    });
    acClipboard = qv::MakeCommand(this, RankingQueryPageText("acClipboard"), [this] {
        // Zero means that no line was a web address that is new and fits, and the user is told so;
        // the file command stays silent in that case.
        if (AddURLLines(qv::ClipboardPlainText().split(QLatin1Char('\n'))) == 0)
            Say(RankingQueryPageText("IDS_4"));
    });
    const auto saveLines = [this](const QStringList &lines) {
        const QString file = QFileDialog::getSaveFileName(this, RankingQueryPageText("dlgSaveText"), QString(), RankingQueryPageText("dlgTextFilter"));
        if (!file.isEmpty())
            qv::WriteTextListFile(file, lines);
    };
    acSaveURL = qv::MakeCommand(this, RankingQueryPageText("acSaveURL"), [this, saveLines] { saveLines(URLList()); });
    acCopyURL = qv::MakeCommand(this, RankingQueryPageText("acCopyURL"), [this] {
        if (lvURLs->currentItem())
            QApplication::clipboard()->setText(EntryText(lvURLs->currentItem()));
    });
    acOpenURL = qv::MakeCommand(this, RankingQueryPageText("acOpenURL"), [this] {
        if (lvURLs->currentItem())
            qv::OpenURL(EntryText(lvURLs->currentItem()));
    });
    acKeywCilpboard = qv::MakeCommand(this, RankingQueryPageText("acKeywCilpboard"), [this] {
        QStringList keywords;
        if (!qv::ClipImportExecute(this, keywords))
            return;
        for (const QString &keyword : keywords)
            if (!AddKeyword(keyword))
                break;
    });
    acLoadKeywordsBox = qv::MakeCommand(this, RankingQueryPageText("acLoadKeywordsBox"), [this] {
        QStringList keywords;
        // Replaces the whole keyword list, whereas the clipboard and page commands add to it.
        if (qvKeywords::SelectKeywordsFromBox(keywords))
            LoadKeywordLines(keywords);
    });
    acLoadKeywordsFile = qv::MakeCommand(this, RankingQueryPageText("acLoadKeywordsFile"), [this, openLines] {
        openLines([this](const QStringList &lines) { LoadKeywordLines(lines); });
    });
    // As the keyword manager's "Load from URL": the keywords a page names.
    acLoadKeywordsURL = qv::MakeCommand(this, RankingQueryPageText("acLoadKeywordsURL"), [this] {
        bool ok = false;
        const QString url = QInputDialog::getText(this, RankingQueryPageText("acLoadKeywordsURL"), RankingQueryPageText("hintURL"), QLineEdit::Normal,
                                                  ProjectURL(), &ok).trimmed();
        QStringList keywords;
        // A cancelled dialog and a blank address both end the command before the analyzer runs.
        if (ok && !url.isEmpty() && qvKeywords::RunKeywordAnalyzerOnURL(url, keywords))
            for (const QString &keyword : keywords)
                if (!AddKeyword(keyword))
                    break;
    });
    acSaveKeywords = qv::MakeCommand(this, RankingQueryPageText("acSaveKeywords"), [this, saveLines] { saveLines(KeywordList()); });

    auto *split = new QSplitter(Qt::Horizontal);
    // The group box becomes a pane of the splitter through its parent, so the order of the calls
    // to group is the order of the panes: addresses, keywords, engines. The stretch factors below
    // count on that order.
    const auto group = [split](const QString &title, QToolBar *bar, QWidget *entry, QWidget *list) {
        auto *box = new QGroupBox(title, split);
        auto *layout = new QVBoxLayout(box);
        layout->addWidget(bar);
        if (entry)
            layout->addWidget(entry);
        layout->addWidget(list);
        return box;
    };
    cbURL = EntryField(RankingQueryPageText("hintURL"));
    cbURL->setMaxCount(kMaxRecentURLs);
    lvURLs = new QListWidget;
    lvURLs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvURLs->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvURLs->addActions({acAddURL, acDeleteURL, acClear, acOpenURLs, acClipboard, acSaveURL, acCopyURL, acOpenURL,
                        acSelectAll, acInvertSelect});
    // Delete deletes in the list that has the focus, as its menu's Delete does.
    for (QAction *remove : {acDeleteURL, acDeleteKeyword}) {
        remove->setShortcut(QKeySequence(QKeySequence::Delete));
        // With a window-wide context both commands would claim the same key, and Qt runs neither
        // when a shortcut is ambiguous.
        remove->setShortcutContext(Qt::WidgetShortcut);
    }
    auto *urlBar = new QToolBar;
    urlBar->addActions({acAddURL, acDeleteURL, acClear, acOpenURLs, acClipboard, acSaveURL});
    group(RankingQueryPageText("colURL"), urlBar, cbURL, lvURLs);

    cbKeyword = EntryField(RankingQueryPageText("hintKeyword"));
    lvKeywords = new QListWidget;
    lvKeywords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvKeywords->setToolTip(RankingQueryPageText("hintKeywords"));
    lvKeywords->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvKeywords->addActions({acAddKeyword, acDeleteKeyword, acKeywClear, acKeywCilpboard, acLoadKeywordsBox,
                            acLoadKeywordsFile, acLoadKeywordsURL, acSaveKeywords, acCheckAll, acUncheckAll,
                            acInvertChecks_K});
    auto *keywordBar = new QToolBar;
    keywordBar->addActions({acAddKeyword, acDeleteKeyword, acKeywClear, acLoadKeywordsBox, acLoadKeywordsFile,
                            acSaveKeywords});
    group(RankingQueryPageText("colKeyword"), keywordBar, cbKeyword, lvKeywords);

    vtEngines = new QTreeWidget;
    vtEngines->setHeaderLabels({RankingQueryPageText("colName"), RankingQueryPageText("colCountry"), RankingQueryPageText("colLanguage"), RankingQueryPageText("colRating"), RankingQueryPageText("colURL")});
    vtEngines->setSortingEnabled(true);
    // Column -1 means no sorting: the rows keep the order of the engine collection until the user
    // clicks a header.
    vtEngines->sortByColumn(-1, Qt::AscendingOrder);
    vtEngines->setContextMenuPolicy(Qt::ActionsContextMenu);
    vtEngines->addActions({acQueryCheckAll, acQueryUncheckAll, acQueryInvertCheck});
    auto *engineBar = new QToolBar;
    engineBar->addActions({acQueryCheckAll, acQueryUncheckAll, acQueryInvertCheck});
    group(RankingQueryPageText("colEngine"), engineBar, nullptr, vtEngines);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    // The engines pane gets twice the stretch of the others: of 400 extra pixels it takes about
    // 200, the other two about 100 each.
    for (int pane = 0; pane < 3; ++pane)
        split->setStretchFactor(pane, pane == 2 ? 2 : 1);

    new TEnterAdds(cbURL, acAddURL);
    new TEnterAdds(cbKeyword, acAddKeyword);
    connect(cbURL, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });
    connect(cbKeyword, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });
    connect(lvURLs, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    connect(lvKeywords, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    // A click on a check box arrives here and is stored at once. Entries are complete when they
    // join the list, so adding them does not raise this signal.
    connect(lvKeywords, &QListWidget::itemChanged, this, [this] { StoreLists(); });
    connect(vtEngines, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // Rows without a parent are countries, whose state follows their engines and is not
        // stored. Checking a country changes its engine rows, and those changes are what gets
        // stored.
        if (column == 0 && !FLoading && item->parent())
            StoreEngines();
    });
}

// Reads the whole texts in row order, so an index into the result is also a row of lvURLs;
// DeleteSelectedURLs relies on this.
QStringList TfrmRanking::URLList() const
{
    QStringList urls;
    for (int i = 0; i < lvURLs->count(); ++i)
        urls << EntryText(lvURLs->item(i));
    return urls;
}

QStringList TfrmRanking::KeywordList() const
{
    QStringList keywords;
    for (int i = 0; i < lvKeywords->count(); ++i)
        keywords << EntryText(lvKeywords->item(i));
    return keywords;
}

QStringList TfrmRanking::CheckedKeywords() const
{
    QStringList keywords;
    for (int i = 0; i < lvKeywords->count(); ++i)
        if (lvKeywords->item(i)->checkState() == Qt::Checked)
            keywords << EntryText(lvKeywords->item(i));
    return keywords;
}

// Gives engines in the order the tree shows them. The pointers are the ones LoadEngines put into
// the rows; the tree does not own them, so they are good just as long as the engine collection
// keeps its items.
QList<TEngineInfo *> TfrmRanking::CheckedEngines() const
{
    QList<TEngineInfo *> engines;
    for (int c = 0; c < vtEngines->topLevelItemCount(); ++c) {
        const QTreeWidgetItem *country = vtEngines->topLevelItem(c);
        for (int e = 0; e < country->childCount(); ++e)
            if (country->child(e)->checkState(0) == Qt::Checked)
                engines << static_cast<TEngineInfo *>(country->child(e)->data(0, Qt::UserRole).value<void *>());
    }
    return engines;
}

bool TfrmRanking::AddURL(const QString &text)
{
    QString url = text.trimmed();
    // The first test spares a hopeless address the verification. The second decides on the address
    // and the list as they stand after VerifyURL, so a duplicate or an eleventh address can't slip
    // in. On false the list, the project and the entry field are left as they were.
    if (!CanAddURL(URLList(), url) || !qv::VerifyURL(url, false) || !CanAddURL(URLList(), url))
        return false;
    AddEntry(lvURLs, url);
    StoreLists();
    // Reached by accepted addresses alone, so the recent list holds no text that was refused.
    qv::PutOnTopOfRecent(cbURL, url, kMaxRecentURLs);
    cbURL->setEditText(QString());
    UpdateActions();
    return true;
}

void TfrmRanking::DeleteSelectedURLs()
{
    QList<int> selected;
    for (int i = 0; i < lvURLs->count(); ++i)
        if (lvURLs->item(i)->isSelected())
            selected << i;
    bool ownKept = false;
    // The list is rebuilt from what DeleteURLs keeps instead of removing rows one by one, so the
    // collected row numbers stay valid throughout.
    const QStringList left = DeleteURLs(URLList(), selected, ProjectURL(), ownKept);
    lvURLs->clear();
    AddEntries(lvURLs, left);
    StoreLists();
    // Said last, when the list already shows that the project's address stayed.
    if (ownKept)
        Say(qv::FormatText(RankingQueryPageText("IDS_16"), {CutForDisplay(ProjectURL())}));
}

// Adds the lines without the VerifyURL step that AddURL takes. The project is stored and marked
// modified just when something was added, and the count lets the caller tell the user about none.
int TfrmRanking::AddURLLines(const QStringList &lines)
{
    const QStringList added = AddableURLLines(URLList(), lines);
    AddEntries(lvURLs, added);
    if (!added.isEmpty())
        StoreLists();
    return int(added.size());
}

// The result tells a caller's loop whether to go on, not whether the keyword was added: a refused
// one gives true as well, and leaves the entry field as it is.
bool TfrmRanking::AddKeyword(const QString &text, bool quiet)
{
    switch (KeywordRoom(KeywordList(), text)) {
    case TKeywordRoom::Refused:
        return true; // nothing to add, the next may fit
    case TKeywordRoom::Full:
        if (!quiet)
            Say(qv::FormatText(RankingQueryPageText("IDS_23"), {QString::number(kMaxRankingKeywords)}));
        return false;
    case TKeywordRoom::Fits:
        break;
    }
    // The text is trimmed the same way as KeywordRoom tested it, so what was checked for repeats
    // is what gets listed.
    AddKeywordEntry(lvKeywords, TrimmedASCIIWhiteSpace(text), true);
    StoreLists();
    cbKeyword->setEditText(QString());
    UpdateActions();
    return true;
}

// Replaces the list, with all the new keywords checked. Given 600 filled lines, the first 500 are
// listed and stored, then the message appears; given blank lines alone, the list ends up empty.
void TfrmRanking::LoadKeywordLines(const QStringList &lines)
{
    bool full = false;
    const QStringList keywords = KeywordLines(lines, full);
    // Holds StoreLists back while the list is half filled; the single call below stores the
    // finished list.
    FLoading = true;
    lvKeywords->clear();
    for (const QString &keyword : keywords)
        AddKeywordEntry(lvKeywords, keyword, true);
    FLoading = false;
    StoreLists();
    if (full)
        Say(qv::FormatText(RankingQueryPageText("IDS_23"), {QString::number(kMaxRankingKeywords)}));
}

void TfrmRanking::StoreLists()
{
    // While a list is being filled the widgets hold part of the data, and storing that would
    // overwrite the project's lists with it.
    if (FLoading || !FProject)
        return;
    QList<TListedKeyword> keywords;
    for (int i = 0; i < lvKeywords->count(); ++i)
        keywords.append({EntryText(lvKeywords->item(i)), lvKeywords->item(i)->checkState() == Qt::Checked});
    StoreRankingLists(*FProject, URLList(), keywords);
    qv::SetStatusText(1, StatusText());
    UpdateActions();
}

void TfrmRanking::StoreEngines()
{
    if (FLoading || !FProject)
        return;
    QStringList selected;
    for (const TEngineInfo *engine : CheckedEngines())
        selected << engine->GetText();
    FProject->SetSelectedEngines(selected);
    FProject->SetModified(true);
    qv::SetStatusText(1, StatusText());
    UpdateActions();
}

void TfrmRanking::SetEngineChecks(int tag)
{
    // Each row set below raises itemChanged; the flag turns those calls of StoreEngines into
    // nothing, and one call at the end stores the result.
    FLoading = true;
    for (int c = 0; c < vtEngines->topLevelItemCount(); ++c) {
        QTreeWidgetItem *country = vtEngines->topLevelItem(c);
        // The country rows follow their engines.
        for (int e = 0; e < country->childCount(); ++e) {
            QTreeWidgetItem *row = country->child(e);
            // For tag 1 both parts are false, so the row is unchecked. For tag 2 a checked row
            // gives false and an unchecked one true, which swaps them.
            const bool on = tag == 0 || (tag == 2 && row->checkState(0) == Qt::Unchecked);
            row->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        }
    }
    FLoading = false;
    StoreEngines();
}

void TfrmRanking::LoadEngines()
{
    // Setting check states on rows already in the tree raises itemChanged, which would otherwise
    // store a partly loaded selection over the project's.
    FLoading = true;
    // With sorting on, the tree could move rows while they are still being filled in.
    vtEngines->setSortingEnabled(false);
    vtEngines->clear();
    const QStringList selected = FProject ? FProject->GetSelectedEngines() : QStringList();
    QHash<int, QTreeWidgetItem *> countries;
    TEnginesCollection *engines = qv::DM && qv::DM->RankEngines ? qv::DM->RankEngines->GetEngines() : nullptr;
    for (int i = 0; engines && i < engines->Count(); ++i) {
        TEngineInfo *engine = engines->GetItem(i);
        // For a country met first, the hash inserts a null pointer, and the assignment below fills
        // that slot through the reference. Nothing else may be inserted into the hash while the
        // reference is in use.
        QTreeWidgetItem *&country = countries[engine->GetCountryID()];
        if (!country) {
            country = new TEngineRow(vtEngines);
            country->setText(0, qv::DM->IDToCountryName(engine->GetCountryID()));
            // With auto-tristate the country shows checked, unchecked or partial from its engines,
            // and a click on it sets them all.
            country->setFlags(country->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            country->setCheckState(0, Qt::Unchecked);
        }
        auto *row = new TEngineRow(country);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setText(0, engine->GetText());
        row->setText(1, qv::DM->IDToCountryName(engine->GetCountryID()));
        row->setText(2, qv::DM->IDToLanguageName(engine->GetLanguageID()));
        // An importance of 3 shows three stars; the number itself goes under UserRole, where
        // TEngineRow reads it for sorting.
        row->setText(3, QString(engine->Importance, QChar(0x2605)));
        row->setData(3, Qt::UserRole, engine->Importance);
        row->setText(4, engine->HomeURL);
        row->setData(0, Qt::UserRole, QVariant::fromValue<void *>(engine));
        // A stored name that matches no engine checks nothing, and it is gone from the project
        // after the next StoreEngines.
        row->setCheckState(0, selected.contains(engine->GetText(), Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
        country->setExpanded(true);
    }
    vtEngines->setSortingEnabled(true);
    FLoading = false;
}

void TfrmRanking::LoadLists()
{
    if (!FProject)
        return;
    // Filling the lists must not write them back, or opening a project could mark it modified.
    FLoading = true;
    FRun.RandomizeProxies();
    LoadRankHistory();
    lvKeywords->clear();
    for (const TListedKeyword &keyword : ListedKeywords(*FProject))
        AddKeywordEntry(lvKeywords, keyword.Text, keyword.Checked);
    lvURLs->clear();
    AddEntries(lvURLs, ListedURLs(*FProject));
    FLoading = false;
    // Called after the flag is cleared, because LoadEngines sets and clears FLoading itself;
    // called earlier, it would end the protection of the lists too soon.
    LoadEngines();
    FReport->LoadHistory();
    qv::SetStatusText(1, StatusText());
    UpdateActions();
}

} // namespace qvRanking
