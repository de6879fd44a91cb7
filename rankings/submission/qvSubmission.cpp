// The submission view's frame: pages, trees, commands, docking, settings and the run.

#include "qvSubmission.h"

#include "qvSubmissionNodes.h"

#include "dialogs/qvSubmitProgress.h"
#include "host/qvShellHost.h"
#include "host/qvStatusImages.h"
#include "reports/qvReportPage.h"
#include "reports/qvReportViewTools.h"
#include "templates/qvTemplateProperties.h"

#include "app/qvColumnWidths.h"
#include "app/qvInteraction.h"
#include "app/qvRunMode.h"
#include "app/qvSharedStores.h"
#include "browser/WebBrowser2.h"
#include "data/qvAttachProject.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvSubmissionState.h"
#include "data/qvTextTable.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "platform/qvRegistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace qvSubmission {

namespace {

// The group of texts every SubmissionText lookup goes to; callers pass just the key within it.
const QString kSubmissionUnit = QStringLiteral("qvSubmission");
// LoadSettings and SaveSettings both read and write under this name, so changing it would drop the
// widths, pane height and switches users have stored.
const QString kSection = QStringLiteral("Submission");
// A stored reply pane height below this would bring the pane back as a sliver.
const int kMinReplyHeight = 50;
constexpr int kStatusPanel = 1;
constexpr int kItemRole = Qt::UserRole + 1;    // the engine's TEngineSubmissionItem
constexpr int kCountryRole = Qt::UserRole + 2; // a country node's country ID

QString SubmissionText(const char *key) { return qv::qvText(kSubmissionUnit, QString::fromLatin1(key)); }

// Nodes sort by the tree's sort column: engines by their items, countries by name.
class TSubmissionNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Siblings are compared: top-level rows are countries and their children are engines, so both
    // items are set or neither is. For any column but the name, two countries compare false both
    // ways and count as equal, which leaves them in their present order while the engines below
    // them are sorted.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // A node outside a tree has no sort column, so the first column stands in.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        auto *a = reinterpret_cast<const TEngineSubmissionItem *>(data(0, kItemRole).value<quintptr>());
        auto *b = reinterpret_cast<const TEngineSubmissionItem *>(other.data(0, kItemRole).value<quintptr>());
        if (a && b)
            return CompareEngines(*a, *b, column) < 0;
        return column == colName && QString::localeAwareCompare(text(0), other.text(0)) < 0;
    }
};

// Column 4: the engine's PageRank as a green bar with its number.
class TPageRankDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class paints background and selection first, then the bar goes on top. RepaintNode
    // stores the rank under Qt::UserRole and sets no text in this column, so the base class has no
    // number of its own to draw.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Country rows never get a rank, so their variant is invalid and the cell stays plain.
        const QVariant rank = index.data(Qt::UserRole);
        if (!rank.isValid())
            return;
        const int value = rank.toInt();
        const QRect box = option.rect.adjusted(3, 3, -3, -3);
        painter->save();
        painter->setPen(Qt::green);
        painter->setBrush(Qt::white);
        // An outline is drawn one pixel beyond the rectangle's width and height, so the rectangle
        // is shrunk by one to keep the frame inside the box.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        // The rank is clamped to 0..10 for the bar alone. A cell 80 pixels wide leaves a box of
        // 74, so rank 5 gives 74 * 5 / 10 = 37 pixels; rank 12 fills the whole box, yet the number
        // drawn below still reads 12.
        const int barWidth = box.width() * qBound(0, value, 10) / 10;
        if (barWidth > 0) {
            const QRect bar(box.left(), box.top(), barWidth, box.height());
            painter->fillRect(bar.adjusted(1, 1, -1, -1), QColor(108, 214, 84));
            if (value == 5) {
                painter->setPen(QColor(103, 167, 89));
                painter->drawLine(bar.right() - 1, bar.top() + 1, bar.right() - 1, bar.bottom() - 1);
            }
        }
        painter->setPen(QColor(0, 102, 0));
        const QString text = painter->fontMetrics().elidedText(QString::number(value), Qt::ElideRight, box.width());
        painter->drawText(box, Qt::AlignCenter, text);
        painter->restore();
    }
};

// With no project the name is empty, so callers can compare it with FCurrentFileName without
// testing the pointer.
QString ProjectFileName(const TQVProject *project) { return project ? project->GetFileName() : QString(); }

} // namespace

// Builds the pages from the inside out. The order matters: signals are connected after the tabs
// are added, because adding the first tab already emits currentChanged, and the handlers touch
// bars and pages made further down.
TfrmSubmission::TfrmSubmission(QWidget *parent) : TQVCustomForm(parent)
{
    setWindowTitle(SubmissionText("Caption"));
    SetHelpContext(60);
    MakeActions();

    vtAutomatic = MakeTree(true);
    vtManual = MakeTree(false);

    cbSubmissionTemplates = new QComboBox;
    cbSubmissionTemplates->setObjectName(QStringLiteral("cbSubmissionTemplates"));
    cbSubmissionTemplates->setMinimumWidth(200);
    cbSubmissionTemplates->setPlaceholderText(SubmissionText("hintChooseTemplate"));
    // The activated signal comes from the user's choice alone. Filling the box or setting its
    // index in code does not run TemplateChosen, so opening a project does not mark it modified.
    connect(cbSubmissionTemplates, &QComboBox::activated, this, [this] { TemplateChosen(); });
    auto *templateBar = new QToolBar;
    templateBar->addWidget(new QLabel(SubmissionText("lblTemplate")));
    templateBar->addWidget(cbSubmissionTemplates);
    templateBar->addActions({acNewTemplate, acEditTemplate});

    tbReplyPage = new QWidget;
    auto *replyLayout = new QVBoxLayout(tbReplyPage);
    replyLayout->setContentsMargins(0, 0, 0, 0);
    wbReply = new TWebBrowser2(tbReplyPage);
    // A reply page is markup that came from an engine, so the pane shows it with scripts and Java
    // off, silently and in offline mode.
    wbReply->SetDownloadOptions(TDownloadControlOptions(DontExecuteScripts) | DontExecuteJava | DownloadInSilentMode
                                | ForceOfflineMode);
    replyLayout->addWidget(wbReply);
    FReplySplit = new QSplitter(Qt::Vertical);
    FReplySplit->addWidget(vtAutomatic);
    FReplySplit->addWidget(tbReplyPage);
    // The tree takes what the window gains or loses; the pane keeps the height it was given.
    FReplySplit->setStretchFactor(0, 1);
    FReplySplit->setStretchFactor(1, 0);
    FReplySplit->setChildrenCollapsible(false);
    connect(FReplySplit, &QSplitter::splitterMoved, this, [this] { RememberReplyHeight(); });
    tbReplyPage->setVisible(false);

    auto *automatic = new QWidget;
    auto *automaticLayout = new QVBoxLayout(automatic);
    automaticLayout->setContentsMargins(0, 0, 0, 0);
    automaticLayout->addWidget(templateBar);
    automaticLayout->addWidget(FReplySplit);

    // The manual page has to exist before the bars are filled, since they take acFillForm and its
    // neighbours, which MakeActions does not create.
    QWidget *manual = MakeManualPage();

    PageControl = new QTabWidget;
    PageControl->addTab(automatic, SubmissionText("tsAutomatic"));
    PageControl->addTab(manual, SubmissionText("tsManual"));
    // The main window picks the page through Attach, so the user gets no tabs to switch it with.
    PageControl->tabBar()->hide();
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageChanged(); });

    // Everything from here on relies on FReport: it becomes the second tab, adds its export button
    // to two bars and supplies the third. UpdateActions uses it too.
    MakeReportPage();
    pcMain = new QTabWidget;
    pcMain->addTab(PageControl, SubmissionText("tsSubmission"));
    pcMain->addTab(FReport, SubmissionText("tsReport"));
    connect(pcMain, &QTabWidget::currentChanged, this, [this] { MainPageChanged(); });

    // One band a page: the automatic page's, the report page's and the manual page's.
    auto *select = new QMenu(this);
    select->addActions({acRecommended, acCheckAll, acUncheckAll});
    // Each bar gets a button of its own, but all of them open the same menu, so the three
    // selection commands have one state everywhere.
    const auto selectButton = [this, select](QToolBar *bar) {
        auto *button = new QToolButton;
        button->setText(SubmissionText("acSelect"));
        button->setMenu(select);
        button->setPopupMode(QToolButton::InstantPopup);
        bar->addWidget(button);
    };
    FAutomaticBar = new QToolBar;
    FAutomaticBar->addActions({acSubmit, acShowSelection});
    selectButton(FAutomaticBar);
    FAutomaticBar->addAction(acViewReplyPage);
    FReport->AddExportButton(FAutomaticBar);
    FReportBar = FReport->Tools();
    FManualBar = new QToolBar;
    FManualBar->addAction(acShowSelection);
    selectButton(FManualBar);
    FManualBar->addActions({acFillForm, acClearForm, acMarkSubmitted, acMarkUnsubmitted});
    FReport->AddExportButton(FManualBar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FAutomaticBar);
    layout->addWidget(FReportBar);
    layout->addWidget(FManualBar);
    layout->addWidget(pcMain);

    // A run without a browser, so that Run() has an object to return before the first submission.
    // SubmitBrowser replaces it with one tied to the hidden browser.
    FRun = std::make_unique<TSubmissionRun>(nullptr);
    // The tabs were added before their signals were connected, so the bars have not yet been
    // matched to the page shown; this call does it.
    MainPageChanged();
    UpdateActions();
}

TfrmSubmission::~TfrmSubmission()
{
    FDestroying = true;
    // The run refers to the hidden browser.
    FRun.reset();
}

// Creates the commands of the automatic page and of both trees. Commands that may throw catch
// here, because an exception must not travel out of a slot into Qt's event loop; the message is
// shown to the user instead.
void TfrmSubmission::MakeActions()
{
    const auto action = [this](const char *key, auto slot) { return qv::MakeCommand(this, SubmissionText(key), slot); };
    acSubmit = action("acSubmit", [this] {
        try {
            acSubmitExecute();
        } catch (const std::exception &e) {
            Say(QString::fromUtf8(e.what()));
        }
    });
    // The slot receives the new check state, which the click has already applied to the action.
    // SetShowSelection depends on that when it has to undo the click.
    acShowSelection = action("acShowSelection", [this](bool on) { SetShowSelection(on); });
    acShowSelection->setCheckable(true);
    acRecommended = action("acRecommended", [this] { CheckRecommended(); });
    acCheckAll = action("acCheckAll", [this] { CheckAll(true); });
    acUncheckAll = action("acUncheckAll", [this] { CheckAll(false); });
    acViewReplyPage = action("acViewReplyPage", [this](bool on) { SetReplyPaneShown(on); });
    acViewReplyPage->setCheckable(true);
    acNewTemplate = action("acNewTemplate", [this] {
        // NewTemplate and EditTemplate release the store's lock and throw again, so their errors
        // end here as a message.
        try {
            NewTemplate();
        } catch (const std::exception &e) {
            Say(QString::fromUtf8(e.what()));
        }
    });
    acEditTemplate = action("acEditTemplate", [this] {
        try {
            EditTemplate();
        } catch (const std::exception &e) {
            Say(QString::fromUtf8(e.what()));
        }
    });
}

// Makes one of the two trees. They share columns and handlers, and differ in the heading of the
// comments column, in whether the language shows and in the reply page that follows the current
// row.
QTreeWidget *TfrmSubmission::MakeTree(bool automatic)
{
    auto *tree = new QTreeWidget;
    tree->setObjectName(automatic ? QStringLiteral("vtAutomatic") : QStringLiteral("vtManual"));
    QStringList headers;
    // The heading texts are keyed by column number, Col0, Col1 and so on, so renumbering the
    // columns means renumbering the texts.
    for (int c = 0; c < kSubmissionColumnCount; ++c)
        headers << SubmissionText(QStringLiteral("Col%1").arg(c).toLatin1().constData());
    if (!automatic)
        headers[colComments] = SubmissionText("ColRestrictions");
    tree->setHeaderLabels(headers);
    // The country is already the parent row, so its column would repeat it on each engine.
    tree->setColumnHidden(colCountry, true);
    tree->setColumnHidden(colLanguage, !automatic);
    // A view does not take ownership of its delegate; the tree as parent deletes it.
    tree->setItemDelegateForColumn(colPageRank, new TPageRankDelegate(tree));
    tree->setRootIsDecorated(true);
    tree->setUniformRowHeights(true);
    tree->header()->setSectionsClickable(true);
    tree->header()->setSortIndicatorShown(true);
    connect(tree->header(), &QHeaderView::sectionClicked, this, [this, tree](int column) { HeaderClicked(tree, column); });
    // This fires for every change to a cell, including those made in code. Code that fills or
    // repaints rows therefore raises FLoading, which NodeChanged checks.
    connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node, int column) { NodeChanged(node, column); });
    if (automatic)
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] { ShowReplyPage(); });
    return tree;
}

void TfrmSubmission::LoadSettings()
{
    const TRegistryIniFile registry;
    // Wide enough for their texts, yet Status and Recommendation show without scrolling.
    static const int defaults[kSubmissionColumnCount] = {200, 110, 100, 60, 80, 170, 100, 105, 190};
    // Reads one width per column under a numbered name, such as ColAu_0 for the first column of
    // the automatic tree. SaveSettings has to write the same names.
    const auto widths = [&registry](QTreeWidget *tree, const QString &pattern) {
        for (int c = 0; c < tree->columnCount(); ++c) {
            const int fallback = c < kSubmissionColumnCount ? defaults[c] : qv::kDefaultColumnWidth;
            tree->setColumnWidth(c, qv::StoredColumnWidth(registry.ReadInteger(kSection, pattern.arg(c), fallback)));
        }
    };
    widths(vtAutomatic, QStringLiteral("ColAu_%1"));
    widths(vtManual, QStringLiteral("ColMa_%1"));
    // The current height is the fallback when nothing is stored. At the start that is 250, and a
    // stored 20 is raised to 50.
    FReplyHeight = qMax(kMinReplyHeight, registry.ReadInteger(kSection, QStringLiteral("tbxReplyPage"), FReplyHeight));
    acViewReplyPage->setChecked(registry.ReadBool(kSection, QStringLiteral("acViewReplyPage"), false));
    SetReplyPaneShown(acViewReplyPage->isChecked());
    FReport->LoadHistorySetting(registry, kSection, QStringLiteral("pnlHistory"), false);
}

void TfrmSubmission::SaveSettings()
{
    TRegistryIniFile registry;
    for (int c = 0; c < vtAutomatic->columnCount(); ++c)
        registry.WriteInteger(kSection, QStringLiteral("ColAu_%1").arg(c), vtAutomatic->columnWidth(c));
    for (int c = 0; c < vtManual->columnCount(); ++c)
        registry.WriteInteger(kSection, QStringLiteral("ColMa_%1").arg(c), vtManual->columnWidth(c));
    // Takes the height from the screen if the pane is showing; if it is hidden, FReplyHeight still
    // holds the height kept when it was hidden, and that is what gets stored.
    RememberReplyHeight();
    registry.WriteInteger(kSection, QStringLiteral("tbxReplyPage"), FReplyHeight);
    registry.WriteBool(kSection, QStringLiteral("acViewReplyPage"), acViewReplyPage->isChecked());
    FReport->SaveHistorySettings(registry, kSection, QStringLiteral("pnlHistory"));
    registry.UpdateFile();
}

// Prepares the view for the main window and returns false when there is no project to show. View
// 11 opens the manual page and any other number the automatic one.
bool TfrmSubmission::Attach(int AView)
{
    TQVProject *project = qv::ProjectToAttach(FProject, SubmissionText("IDS_NoProject"));
    if (!project)
        return false;
    // The file name is compared as well as the pointer, so the same project object under another
    // file name also gets its trees rebuilt.
    if (FProject != project || FCurrentFileName != ProjectFileName(project))
        InitProject(project);
    ShowPage(AView == 11 ? pgManual : pgAutomatic);
    // Leaves the Report tab if it was open, so the view starts on the engines.
    pcMain->setCurrentIndex(0);
    UpdateSelectedCount();
    TQVCustomForm::SetActiveView(AView);
    return TQVCustomForm::Attach(AView);
}

// Refuses to give up the view during a run, since the run reports back to this view's rows.
bool TfrmSubmission::Deattach() { return !IsSubmitting(); }

// The rows hold bare pointers to the project's engine items, so the trees are emptied before the
// project is let go. Clearing the stored file name makes the next Attach or showEvent build them
// again, even for the same file.
void TfrmSubmission::CloseProject()
{
    FLoading = true;
    FCurrentFileName.clear();
    vtAutomatic->clear();
    vtManual->clear();
    FLoading = false;
    FProject = nullptr;
    FFocusedManualURL.clear();
    FReport->SetProject(nullptr);
    UpdateActions();
}

// The trees come first and the templates second, because FillTemplates ends with LoadFields and
// UpdateActions, which look at the project and at the checked rows.
void TfrmSubmission::InitProject(TQVProject *AProject)
{
    FProject = AProject;
    BuildTrees();
    FillTemplates();
    // ShowReplyPage looks for replies in this folder and acSubmitExecute passes it to the run, so
    // it is made ahead of both.
    if (FProject)
        QDir().mkpath(SubmissionFolder());
    UpdateSelectedCount();
    UpdateActions();
}

// Rebuilds both trees from the project's engine list, loading that list on first use. Removed
// engines get no row, and with Show Selection on neither do unselected ones. The sort returns to
// ascending names, whatever column the user had chosen.
void TfrmSubmission::BuildTrees()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without this each check state set below would arrive in NodeChanged, write back to the items
    // and mark the project modified just for being shown.
    FLoading = true;
    vtAutomatic->clear();
    vtManual->clear();
    FCurrentFileName = ProjectFileName(FProject);
    if (FProject) {
        TEngineSubmissionItems *items = FProject->GetEngineSubmissionItems();
        if (!items->Loaded && qv::DM)
            qv::DM->LoadEnginesToSubmission(FProject, items);
        // Unattended nobody has seen an engine the updated table brought: leave it out.
        if (qv::IsUnattended())
            for (TEngineSubmissionItem *item : *items)
                if (qv::IsNewSubmissionEngine(item))
                    item->SetSelected(false);
        // This must follow the unattended step above: the filter and the check boxes both read
        // GetSelected.
        for (TEngineSubmissionItem *item : *items)
            if (!item->Removed && (!acShowSelection->isChecked() || item->GetSelected()))
                AddEngineNode(item);
    }
    FLoading = false;
    QApplication::restoreOverrideCursor();
    SortTree(vtAutomatic, colName, Qt::AscendingOrder);
    SortTree(vtManual, colName, Qt::AscendingOrder);
    FReport->SetProject(FProject);
    LoadFields();
}

// Finds a country's row by its ID and makes it on first need, so a country appears only when it
// has an engine to show. Without the data module the ID itself serves as its name.
QTreeWidgetItem *TfrmSubmission::CountryNode(QTreeWidget *tree, int countryID)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->data(0, kCountryRole).toInt() == countryID)
            return tree->topLevelItem(i);
    auto *node = new TSubmissionNode(tree);
    node->setData(0, kCountryRole, countryID);
    node->setText(colName, qv::DM ? qv::DM->IDToCountryName(countryID) : QString::number(countryID));
    // With auto tristate Qt works out the country's box from its engines, and a click on it passes
    // the new state down to them.
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    // Qt shows a check box only on an item that has been given a state.
    node->setCheckState(0, Qt::Unchecked);
    return node;
}

// Adds one engine under its country in the tree for its kind. FProject must be set, because its
// language and country decide whether the row is disabled.
QTreeWidgetItem *TfrmSubmission::AddEngineNode(TEngineSubmissionItem *item)
{
    QTreeWidget *tree = item->IsAutomatic ? vtAutomatic : vtManual;
    QTreeWidgetItem *country = CountryNode(tree, item->CountryID);
    auto *node = new TSubmissionNode(country);
    // The item is stored as a bare pointer and is not owned, so a row must not outlive the
    // project's engine list.
    node->setData(0, kItemRole, QVariant::fromValue(quintptr(item)));
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    const bool disabled = IsEngineNodeDisabled(*item, FProject->GetLanguage(), FProject->GetCountry());
    // An engine that is selected but disabled shows unchecked, while the item keeps its mark. The
    // counts and the list to submit go by the boxes, so such an engine is left out of both.
    node->setCheckState(0, item->GetSelected() && !disabled ? Qt::Checked : Qt::Unchecked);
    if (item->GetSelected())
        country->setExpanded(true);
    if (disabled)
        node->setFlags(node->flags() & ~Qt::ItemIsEnabled);
    RepaintNode(node);
    return node;
}

// Country rows carry no item, so the value reads as 0 and the result is nullptr. The other methods
// use this to tell engines from countries.
TEngineSubmissionItem *TfrmSubmission::ItemOf(const QTreeWidgetItem *node) const
{
    return node ? reinterpret_cast<TEngineSubmissionItem *>(node->data(0, kItemRole).value<quintptr>()) : nullptr;
}

// Writes every column of an engine's row from its item, both when the row is made and when a run
// reports a change. Country rows are left alone.
void TfrmSubmission::RepaintNode(QTreeWidgetItem *node)
{
    const TEngineSubmissionItem *item = ItemOf(node);
    if (!item)
        return;
    // The earlier value is restored rather than set to false, because BuildTrees calls this with
    // FLoading already raised and still has rows to add.
    const bool wasLoading = FLoading;
    FLoading = true;
    // The text doubles as the tooltip for columns too narrow to show it. An image of -1 clears an
    // icon left from an earlier state.
    const auto set = [node](int column, const QString &text, int image) {
        node->setText(column, text);
        node->setToolTip(column, text);
        node->setIcon(column, image >= 0 ? qv::StatusIcon(image) : QIcon());
    };
    QIcon logo;
    // The index is checked against the logo list, and an empty picture counts as no logo.
    if (qv::DM && item->ImageIndex >= 0 && item->ImageIndex < qv::DM->imlLogos.size()
        && !qv::DM->imlLogos.at(item->ImageIndex).isNull())
        logo = QIcon(QPixmap::fromImage(qv::DM->imlLogos.at(item->ImageIndex)));
    node->setText(colName, item->Name);
    node->setToolTip(colName, item->Name);
    node->setIcon(colName, logo);
    set(colCountry, item->CountryName, -1);
    set(colLanguage, item->LanguageName, -1);
    set(colRating, QString(), EngineImportanceImage(item->Importance));
    // Stored as a number for TPageRankDelegate, which draws both the bar and the digits.
    node->setData(colPageRank, Qt::UserRole, item->PageRank);
    node->setToolTip(colPageRank, QString::number(item->PageRank));
    set(colComments, CommentsText(*item), CommentsImage(*item));
    set(colLastSubmitted, LastSubmittedText(*item), -1);
    set(colStatus, StatusText(*item, SubmissionText("IDS_14"), SubmissionText("strCancelled")), StatusImage(*item));
    set(colRecommendation, RecommendationText(*item, ::NowAsDayNumber()), -1);
    FLoading = wasLoading;
}

// Carries a user's click on a box over to the item. When a country is clicked, Qt changes its
// engines one by one and each of them arrives here; the country's own call finds no item and just
// refreshes the project mark, count and commands.
void TfrmSubmission::NodeChanged(QTreeWidgetItem *node, int column)
{
    if (FLoading || column != 0)
        return;
    if (TEngineSubmissionItem *item = ItemOf(node))
        item->SetSelected(node->checkState(0) == Qt::Checked);
    if (FProject)
        FProject->SetModified(true);
    UpdateSelectedCount();
    UpdateActions();
}

// The tree's remembered sort works out the new column and order from the click, and SortTree then
// applies them.
void TfrmSubmission::HeaderClicked(QTreeWidget *tree, int column)
{
    qv::THeaderSort &sort = SortOf(tree);
    sort.Click(column);
    SortTree(tree, sort.Column, sort.Order);
}

qv::THeaderSort &TfrmSubmission::SortOf(const QTreeWidget *ATree)
{
    return ATree == vtManual ? FManualSort : FAutomaticSort;
}

// Sorts once and records the choice for the next header click. Automatic sorting is never turned
// on, so a row repainted during a run stays where it is.
void TfrmSubmission::SortTree(QTreeWidget *ATree, int AColumn, Qt::SortOrder AOrder)
{
    SortOf(ATree) = {AColumn, AOrder};
    ATree->sortItems(AColumn, AOrder);
    ATree->header()->setSortIndicator(AColumn, AOrder);
}

QTreeWidget *TfrmSubmission::ActiveTree() const
{
    return PageControl->currentIndex() == pgManual ? vtManual : vtAutomatic;
}

// The Checked filter also matches countries, even partly checked ones, so rows without an item are
// not counted. A country with three checked engines matches four times and adds 3.
int TfrmSubmission::SelectedCount() const
{
    int count = 0;
    for (QTreeWidgetItemIterator it(ActiveTree(), QTreeWidgetItemIterator::Checked); *it; ++it)
        count += ItemOf(*it) != nullptr;
    return count;
}

QString TfrmSubmission::SelectedCountText() const { return qv::FormatText(SubmissionText("IDS_92"), {QString::number(SelectedCount())}); }

void TfrmSubmission::UpdateSelectedCount() { qv::SetStatusText(kStatusPanel, SelectedCountText()); }

// Sets boxes and items together, because FLoading keeps NodeChanged out; the project mark, count
// and commands are then updated once instead of per row. Only rows in the shown tree are touched,
// so engines hidden by Show Selection keep their marks.
void TfrmSubmission::CheckAll(bool AChecked)
{
    if (IsSubmitting())
        return;
    FLoading = true;
    for (QTreeWidgetItemIterator it(ActiveTree()); *it; ++it) {
        (*it)->setCheckState(0, AChecked ? Qt::Checked : Qt::Unchecked);
        if (TEngineSubmissionItem *item = ItemOf(*it))
            item->SetSelected(AChecked);
    }
    FLoading = false;
    if (FProject)
        FProject->SetModified(true);
    UpdateSelectedCount();
    UpdateActions();
}

// Works the other way round from CheckAll: the project updates its items first and the boxes are
// then read back from them. Countries need no setting, since Qt derives their state.
void TfrmSubmission::CheckRecommended()
{
    if (IsSubmitting() || !FProject)
        return;
    FProject->UpdateSubmissionRec();
    FLoading = true;
    for (QTreeWidgetItemIterator it(ActiveTree()); *it; ++it)
        if (TEngineSubmissionItem *item = ItemOf(*it))
            (*it)->setCheckState(0, item->GetSelected() ? Qt::Checked : Qt::Unchecked);
    FLoading = false;
    FProject->SetModified(true);
    UpdateSelectedCount();
    UpdateActions();
}

// Turns the filter on or off and rebuilds both trees, since rows are left out rather than hidden.
void TfrmSubmission::SetShowSelection(bool AOn)
{
    if (IsSubmitting()) {
        // The click has already flipped the action, so it is flipped back to match the trees,
        // which stay as they are during a run.
        acShowSelection->setChecked(!AOn);
        return;
    }
    acShowSelection->setChecked(AOn);
    BuildTrees();
    UpdateSelectedCount();
    UpdateActions();
}

void TfrmSubmission::SelectRecommended()
{
    acShowSelection->setChecked(true);
    BuildTrees();
    UpdateSelectedCount();
    UpdateActions();
}

// Narrows the selection to one engine and, for an automatic one, submits at once; a manual one is
// left selected on its page. Nothing happens without an engine or project, or while a run is
// going.
void TfrmSubmission::SelectEngineForSubmission(TsviValueItem *AItem)
{
    try {
        TEngineSubmissionItem *engine = AItem ? AItem->EngineData : nullptr;
        if (!engine || !FProject || IsSubmitting())
            return;
        ShowPage(engine->IsAutomatic ? pgAutomatic : pgManual);
        // Only engines of the same kind change. For automatic engine 7, automatic engines 3 and 9
        // lose their marks and the manual ones keep theirs. The ID is compared too, as the engine
        // passed in may be a different object from the one in the project's list.
        for (TEngineSubmissionItem *item : *FProject->GetEngineSubmissionItems())
            if (item->IsAutomatic == engine->IsAutomatic)
                item->SetSelected(item == engine || item->GetID() == engine->GetID());
        SelectRecommended();
        if (engine->IsAutomatic)
            acSubmitExecute();
    } catch (...) {
        // The fix editor only asks; what cannot be done here is not its failure.
    }
}

// The tab widget signals only when the index really changes, so the direct call refreshes the
// caption, help topic and count when the same page is opened again.
void TfrmSubmission::ShowPage(int APage)
{
    PageControl->setCurrentIndex(APage);
    PageChanged();
}

// Brings everything that depends on the page in line: help topic, title, bars, status count and
// commands. The count belongs to the shown tree, so it changes with the page.
void TfrmSubmission::PageChanged()
{
    if (FLoading)
        return;
    SetHelpContext(PageControl->currentIndex() == pgManual ? 61 : 60);
    setWindowTitle(SubmissionText("IDS_Tools") + QLatin1Char(' ') + PageControl->tabText(PageControl->currentIndex()));
    qv::RefreshCaption();
    MainPageChanged();
    UpdateSelectedCount();
    UpdateActions();
}

void TfrmSubmission::MainPageChanged()
{
    const bool report = pcMain->currentIndex() == 1;
    // The report is produced only when someone can see it; the constructor also comes through
    // here, before the view is on screen.
    if (report && isVisible()) {
        GenerateSubmissionReport();
        LoadHistory();
    }
    // These three conditions exclude one another, so exactly one bar is shown at a time.
    FAutomaticBar->setVisible(!report && PageControl->currentIndex() == pgAutomatic);
    FManualBar->setVisible(!report && PageControl->currentIndex() == pgManual);
    FReportBar->setVisible(report);
    UpdateActions();
}

// Recomputes which commands are available from the run, template, boxes and project. Nothing calls
// it automatically, so code that changes one of these has to.
void TfrmSubmission::UpdateActions()
{
    bool anyChecked = false;
    // One match settles it, so the walk stops there. A country may be that match, but it counts as
    // checked only through an engine below it.
    for (QTreeWidgetItemIterator it(vtAutomatic, QTreeWidgetItemIterator::Checked); *it && !anyChecked; ++it)
        anyChecked = true;
    acSubmit->setEnabled(!IsSubmitting() && SelectedTemplate() && anyChecked);
    // Says why Submit waits: the request carries the template's contact data.
    acSubmit->setToolTip(!SelectedTemplate() ? SubmissionText("hintChooseTemplate")
                         : !anyChecked       ? SubmissionText("hintCheckEngines")
                                             : acSubmit->text());
    acEditTemplate->setEnabled(SelectedTemplate() != nullptr);
    // The form is filled from the template: without one the command would do nothing.
    acFillForm->setEnabled(SelectedTemplate() != nullptr);
    // The HTML export saves the report shown, which only the Report page shows.
    const bool results = FProject && FProject->GetEngineSubmissionItems()->Count() > 1;
    FReport->acExportHTML->setEnabled(results && pcMain->currentIndex() == 1);
    for (QAction *exportAction : {acExportPDF, acExportCSV, acExportExcel, acExportWord})
        exportAction->setEnabled(results);
}

// The box stores pointers to the shared store's items and does not own them, which is why
// FillTemplates runs again after the store is edited.
TSubmissionTemplateItem *TfrmSubmission::SelectedTemplate() const
{
    const int index = cbSubmissionTemplates->currentIndex();
    return index < 0 ? nullptr : cbSubmissionTemplates->itemData(index).value<TSubmissionTemplateItem *>();
}

void TfrmSubmission::FillTemplates()
{
    cbSubmissionTemplates->clear();
    qv::TSharedStores *stores = qv::SharedStores();
    if (stores && stores->Submission)
        for (TSubmissionTemplateItem *item : *stores->Submission->Items())
            cbSubmissionTemplates->addItem(item->GetName(), QVariant::fromValue(item));
    const int chosen = FProject ? cbSubmissionTemplates->findText(FProject->GetSubmissionTemplate()) : -1;
    // The project's own template wins, then the first in the box, then none. With two templates, a
    // match at 1 selects 1 and no match selects 0; an empty box gives -1, and SelectedTemplate
    // then returns nullptr.
    cbSubmissionTemplates->setCurrentIndex(chosen >= 0 ? chosen : cbSubmissionTemplates->count() > 0 ? 0 : -1);
    LoadFields();
    UpdateActions();
}

void TfrmSubmission::TemplateChosen()
{
    if (FProject && SelectedTemplate()) {
        LoadFields();
        FProject->SetModified(true);
    }
    UpdateActions();
}

// The new item goes into the store before it is edited, so cancelling has to take it out again.
// Each way out after Lock passes an UnLock, the failing one included.
void TfrmSubmission::NewTemplate()
{
    qv::TSharedStores *stores = qv::SharedStores();
    if (!stores || !stores->Submission)
        return;
    TSubmissionTemplatesStorage *store = stores->Submission;
    store->Lock();
    try {
        TSubmissionTemplateItem *item = store->Items()->Add();
        if (qv::EditNewDataTemplate(item)) {
            // FillTemplates goes back to the project's template, so the name is kept to find the
            // new entry again afterwards.
            const QString name = item->GetName();
            store->SaveToFile();
            FillTemplates();
            cbSubmissionTemplates->setCurrentIndex(cbSubmissionTemplates->findText(name));
            // Setting the index in code does not emit activated, so the choice is carried out by
            // hand.
            TemplateChosen();
        } else {
            store->Items()->Delete(item->Index());
        }
    } catch (...) {
        store->UnLock();
        throw;
    }
    store->UnLock();
}

// Cancelling leaves the file and the box untouched. After a change the entry is looked up by its
// current name, which the user may just have edited.
void TfrmSubmission::EditTemplate()
{
    qv::TSharedStores *stores = qv::SharedStores();
    TSubmissionTemplateItem *item = SelectedTemplate();
    if (!stores || !stores->Submission || !item)
        return;
    TSubmissionTemplatesStorage *store = stores->Submission;
    store->Lock();
    try {
        if (qv::EditDataTemplate(item)) {
            // Read after editing, so a renamed template is found under its new name.
            const QString name = item->GetName();
            store->SaveToFile();
            FillTemplates();
            cbSubmissionTemplates->setCurrentIndex(cbSubmissionTemplates->findText(name));
            TemplateChosen();
        }
    } catch (...) {
        store->UnLock();
        throw;
    }
    store->UnLock();
}

QString TfrmSubmission::SubmissionFolder() const
{
    return FProject ? QDir(GetProjectDataFolder(FProject)).filePath(QStringLiteral("Submission")) : QString();
}

void TfrmSubmission::SetReplyPaneShown(bool AShown)
{
    // This has to come before hiding, because a hidden pane's height is not recorded.
    if (!AShown)
        RememberReplyHeight();
    tbReplyPage->setVisible(AShown);
    if (!AShown)
        return;
    // The splitter gives a pane coming back an arbitrary share: place it at the kept height.
    const QList<int> sizes = FReplySplit->sizes();
    // Before the first layout the sizes may add up to nothing, so the splitter's own height less
    // its handle is the other candidate. With 600 in total and a kept height of 250 the tree gets
    // 350; with 200 in total it gets the minimum of 1 and the splitter adjusts the two to fit.
    const int total = qMax(sizes.value(0) + sizes.value(1), FReplySplit->height() - FReplySplit->handleWidth());
    FReplySplit->setSizes({qMax(1, total - FReplyHeight), FReplyHeight});
    ShowReplyPage();
}

void TfrmSubmission::RememberReplyHeight()
{
    // Only a pane laid out on screen has a height of its own.
    if (tbReplyPage->isVisible() && tbReplyPage->height() >= kMinReplyHeight)
        FReplyHeight = tbReplyPage->height();
}

// Shows the stored reply of the current engine, sr_12.html for ID 12. With a country current, the
// pane keeps what it shows.
void TfrmSubmission::ShowReplyPage()
{
    if (!tbReplyPage->isVisible() && !acViewReplyPage->isChecked())
        return;
    const TEngineSubmissionItem *item = ItemOf(vtAutomatic->currentItem());
    if (!item)
        return;
    wbReply->Stop();
    const QString file = QDir(SubmissionFolder()).filePath(QStringLiteral("sr_%1.html").arg(item->GetID()));
    // A blank page replaces the previous engine's reply when this engine has none, so a reply is
    // never shown under the wrong engine.
    wbReply->Navigate(QFileInfo::exists(file) ? QUrl::fromLocalFile(file).toString() : QStringLiteral("about:blank"));
}

// Makes the hidden browser on first use and keeps it for later runs. This also replaces FRun, so a
// reference taken from Run() beforehand no longer holds.
TWebBrowser2 *TfrmSubmission::SubmitBrowser()
{
    if (!wbSubmit) {
        wbSubmit = std::make_unique<TWebBrowser2>();
        wbSubmit->SetDownloadOptions(TDownloadControlOptions(DownloadImages) | DownloadInSilentMode);
        // The browser sits in no layout that could give it a size, so it gets one here.
        wbSubmit->resize(1200, 800);
        FRun = std::make_unique<TSubmissionRun>(wbSubmit.get());
    }
    return wbSubmit.get();
}

// Collects the checked rows in tree order. Country rows with a checked engine match too and add a
// null entry, so the list's size counts rows rather than engines.
QList<TEngineSubmissionItem *> TfrmSubmission::CheckedAutomaticNodes() const
{
    QList<TEngineSubmissionItem *> nodes;
    for (QTreeWidgetItemIterator it(vtAutomatic, QTreeWidgetItemIterator::Checked); *it; ++it)
        nodes << ItemOf(*it);
    return nodes;
}

// Runs the submission from start to end: collects the rows, opens the progress window, hands the
// run its hooks and restores the main window however the run ends. Unattended there is no window,
// and an empty list still goes to the run.
void TfrmSubmission::acSubmitExecute()
{
    if (IsSubmitting() || !FProject)
        return;
    const QList<TEngineSubmissionItem *> nodes = CheckedAutomaticNodes();
    if (nodes.isEmpty() && !qv::IsUnattended())
        return;
    // This must come before the abort flag is taken below, since the first call replaces the run
    // that holds the flag.
    SubmitBrowser();
    QWidget *mainWindow = qv::MainWindow();
    std::unique_ptr<qv::TfrmSubmitProgress> progress;
    if (!qv::IsUnattended()) {
        // Without a parent: disabling the main window must leave Cancel reachable.
        progress = std::make_unique<qv::TfrmSubmitProgress>(&FRun->AbortFlag());
        progress->setWindowModality(Qt::NonModal);
        progress->ProgressBar1->setMaximum(int(nodes.size()));
        progress->lblStatus->setText(SubmissionText("IDS_8"));
        progress->show();
        if (mainWindow)
            mainWindow->setEnabled(false);
    }
    // The hooks are the run's way back to the screen. They capture a plain pointer to the progress
    // window, which stays valid because the window is destroyed only after Run returns or throws;
    // unattended it is null and they skip it.
    TSubmissionHooks hooks;
    qv::TfrmSubmitProgress *window = progress.get();
    hooks.Progress = [window](int position) {
        if (window)
            window->ProgressBar1->setValue(position);
    };
    hooks.EngineStarted = [window](const QString &name) {
        if (window) {
            window->lblStatus->setText(qv::FormatText(SubmissionText("IDS_10"), {name}));
            // Draws the new name at once instead of waiting for the event loop to get round to it.
            window->repaint();
        }
    };
    // The run knows items and not rows, so the row is searched for by its item.
    hooks.ItemChanged = [this](TEngineSubmissionItem *item) {
        for (QTreeWidgetItemIterator it(vtAutomatic); *it; ++it)
            if (ItemOf(*it) == item)
                RepaintNode(*it);
    };
    bool ended = false;
    try {
        ended = FRun->Run(*FProject, SelectedTemplate(), nodes, SubmissionFolder(), hooks);
    } catch (...) {
        // The main window must be usable again before the error travels on, or the caller's
        // message would appear over a disabled window.
        if (mainWindow)
            mainWindow->setEnabled(true);
        UpdateActions();
        throw;
    }
    // Enabled before the progress window goes, so that the focus has a window of this program to
    // return to.
    if (mainWindow)
        mainWindow->setEnabled(true);
    progress.reset();
    UpdateActions();
    if (ended)
        ShowReplyPage();
    // Raised last, when windows and commands are back in order. With 4 sent and 4 failed it throws
    // and lists the failures; with 3 of 4 failed, or nothing sent, it returns normally.
    if (qv::IsUnattended() && FRun->Sent() > 0 && FRun->Failed() == FRun->Sent())
        throw std::runtime_error(qv::FormatText(SubmissionText("strAllFailed"), {FRun->Failures().join(QStringLiteral(", "))}).toStdString());
}

// Covers a view shown without Attach and a project whose file name has changed since the trees
// were built. The templates are refilled on each showing, since they live in a store shared with
// the rest of the program.
void TfrmSubmission::showEvent(QShowEvent *e)
{
    TQVCustomForm::showEvent(e);
    TQVProject *project = FProject ? FProject : CurrentProject();
    if (project && FCurrentFileName != ProjectFileName(project)) {
        FProject = project;
        BuildTrees();
    }
    FillTemplates();
    UpdateSelectedCount();
}

void TfrmSubmission::Say(const QString &text) const
{
    qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), text);
}

} // namespace qvSubmission
