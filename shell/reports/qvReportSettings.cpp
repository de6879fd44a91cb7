/*
 * Builds and runs the dialog that edits what a project's analysis report contains.
 * ShowReportSettings drives it in a fixed order: the constructor creates the controls and fills
 * the content tree, LoadSettings copies the project's options into the controls, and StoreSettings
 * writes everything back once the dialog is accepted. Until then the edits live in the widgets and
 * in FChartColor, so cancelling leaves the project as it was. The tree is both view and working
 * copy: its row order and check states are read back by ReadTree. Code that changes the tree
 * blocks its signals and then does by hand what the connected handlers would have done.
 */
#include "qvReportSettings.h"

#include "app/qvBaseForm.h"
#include "app/qvReportSources.h"
#include "app/qvSharedStores.h"
#include "app/qvViewRegistry.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "qvReportBuilders.h"
#include "qvReportContent.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int kHelpContext = 19;
// The role of column 0 under which a row keeps its analysis item, stored as a QObject pointer;
// AddNode writes it and ItemOf reads it.
constexpr int kItemRole = Qt::UserRole;

QString ReportSettingsText(const char *key) { return qvText(QStringLiteral("qvReportSettings"), QString::fromLatin1(key)); }

// Check boxes and the project properties they edit.
struct TOption {
    // Serves three purposes: the key of the caption, the object name of the check box and the name
    // Check() looks it up by. Changing it means changing the text table too.
    const char *Name;
    bool (TQVProject::*Get)() const;
    void (TQVProject::*Set)(bool);
};
const TOption kOptions[] = {
    {"chkIncludeTOC", &TQVProject::GetIncludeTOC, &TQVProject::SetIncludeTOC},
    {"chkIncludeCompetitorsSummary", &TQVProject::GetIncludeCompetitorsSummary, &TQVProject::SetIncludeCompetitorsSummary},
    {"chkIncludeCompetitorsDetails", &TQVProject::GetIncludeCompetitorsDetails, &TQVProject::SetIncludeCompetitorsDetails},
    {"chkIncludeRatingHistory", &TQVProject::GetIncludeHistoryChart, &TQVProject::SetIncludeHistoryChart},
    {"chkElementDescriptionLink", &TQVProject::GetElementDescriptionLink, &TQVProject::SetElementDescriptionLink},
    {"chkElementRecommendationLink", &TQVProject::GetElementRecommendationLink, &TQVProject::SetElementRecommendationLink},
};

// Gives nullptr for a row that holds no item or an object of another class; node itself must not
// be null.
TsviValueItem *ItemOf(const QTreeWidgetItem *node)
{
    return qobject_cast<TsviValueItem *>(node->data(0, kItemRole).value<QObject *>());
}

// Builds the row and, by recursion, its whole subtree. With a null parent the row belongs to no
// tree yet, and the caller has to add it to one.
QTreeWidgetItem *AddNode(const TReportContentNode &node, QTreeWidgetItem *parent)
{
    auto *item = new QTreeWidgetItem(parent);
    item->setText(0, node.Item->GetTitle());
    item->setData(0, kItemRole, QVariant::fromValue(static_cast<QObject *>(node.Item)));
    // Setting a state is what gives a row its check box. Rows without one keep no check state
    // data, which is how CheckAll and UncheckAll tell them apart.
    if (node.HasCheckBox)
        item->setCheckState(0, node.State);
    if (node.Disabled)
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    for (const TReportContentNode &child : node.Children)
        AddNode(child, item);
    return item;
}

// Turns the tree back into content nodes in the order the rows now stand, so moved rows come out
// moved. It reads two levels, groups and their checks; anything deeper would be dropped. The two
// flags get fixed values instead of being read from the row, and a row without a check box reads
// as unchecked.
QList<TReportContentNode> ReadTree(const QTreeWidget *tree)
{
    QList<TReportContentNode> roots;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = tree->topLevelItem(i);
        TReportContentNode root{ItemOf(top), true, false, top->checkState(0), {}};
        for (int j = 0; j < top->childCount(); ++j)
            root.Children.append({ItemOf(top->child(j)), true, false, top->child(j)->checkState(0), {}});
        roots.append(root);
    }
    return roots;
}

// A root follows its checks; a root without checks keeps its own state.
void UpdateRootStates(QTreeWidget *tree)
{
    // ReadTree returns one root for each top-level row in the same order, so index i means the
    // same group in both.
    const QList<TReportContentNode> roots = ReadTree(tree);
    for (int i = 0; i < roots.size(); ++i)
        if (!roots[i].Children.isEmpty())
            tree->topLevelItem(i)->setCheckState(0, GroupState(roots[i].Children));
}

} // namespace

void LoadReportContentTree(TQVProject *project, QTreeWidget *tree)
{
    tree->clear();
    auto *catalogue = InstalledCatalogue();
    const QStringList exclusions = SharedStores() ? SharedStores()->AnalysisExclusions : QStringList();
    // Keeps the tree's handlers quiet while it fills. A caller whose buttons depend on the current
    // row has to refresh them afterwards, as the constructor does.
    const QSignalBlocker quiet(tree);
    for (const TReportContentNode &root :
         BuildReportContent(project, catalogue ? *catalogue : DefaultCatalogue(), exclusions))
        tree->addTopLevelItem(AddNode(root, nullptr));
    tree->expandAll();
    // Uses the width the viewport has at this moment; the column does not follow later resizing.
    tree->setColumnWidth(0, tree->viewport()->width());
}

TfrmReportSettings::TfrmReportSettings(TQVProject *project, QWidget *parent) : QDialog(parent), FProject(project)
{
    setObjectName(QStringLiteral("frmReportSettings"));
    setWindowTitle(ReportSettingsText("Caption"));
    // Must come first, since both following calls use the tree and the buttons it makes. The
    // option boxes and the colour are still unset after construction; LoadSettings fills them.
    CreateControls();
    LoadReportContentTree(FProject, FTree);
    UpdateButtons();
}

void TfrmReportSettings::CreateControls()
{
    setMinimumWidth(580);
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(pages);

    auto *general = new QWidget(pages);
    auto *generalLayout = new QVBoxLayout(general);
    auto *include = new QGroupBox(ReportSettingsText("GroupBox1"), general);
    auto *includeLayout = new QVBoxLayout(include);
    // One box for each table row, in table order. A new option needs only a new row there and its
    // caption, because loading and storing walk the same table.
    for (const TOption &option : kOptions) {
        auto *box = new QCheckBox(ReportSettingsText(option.Name), include);
        box->setObjectName(QString::fromLatin1(option.Name));
        includeLayout->addWidget(box);
    }
    generalLayout->addWidget(include);
    auto *chart = new QGroupBox(ReportSettingsText("GroupBox2"), general);
    auto *chartLayout = new QHBoxLayout(chart);
    chartLayout->addWidget(new QLabel(ReportSettingsText("Label1"), chart));
    FColor = new QPushButton(chart);
    FColor->setObjectName(QStringLiteral("cbChartColor"));
    connect(FColor, &QPushButton::clicked, this, [this] {
        // A cancelled colour dialog returns an invalid colour, and the current one then stays.
        const QColor chosen = QColorDialog::getColor(ChartColorToColor(FChartColor), this);
        if (chosen.isValid())
            SetChartColor(ColorToChartColor(chosen));
    });
    chartLayout->addWidget(FColor);
    chartLayout->addStretch();
    generalLayout->addWidget(chart);
    generalLayout->addStretch();
    pages->addTab(general, ReportSettingsText("tsAnalysis"));

    auto *content = new QWidget(pages);
    auto *contentLayout = new QVBoxLayout(content);
    FTree = new QTreeWidget(content);
    FTree->setObjectName(QStringLiteral("vtAnalysis"));
    FTree->setHeaderLabels({ReportSettingsText("colElement")});
    FTree->setRootIsDecorated(true);
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    FPopup = new QMenu(this);
    FPopup->addAction(ReportSettingsText("CheckAll1"), this, &TfrmReportSettings::CheckAll)->setObjectName(QStringLiteral("CheckAll1"));
    FPopup->addAction(ReportSettingsText("UncheckAll1"), this, &TfrmReportSettings::UncheckAll)->setObjectName(QStringLiteral("UncheckAll1"));
    // The position arrives in viewport coordinates, so it is mapped from the viewport and not from
    // the tree, whose header would shift the menu.
    connect(FTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { FPopup->popup(FTree->viewport()->mapToGlobal(at)); });
    connect(FTree, &QTreeWidget::currentItemChanged, this, &TfrmReportSettings::UpdateButtons);
    // Only a change to a check updates the groups. A click on a group's own box has no parent row
    // and is left alone, so it does not spread to the checks below it.
    connect(FTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (item->parent()) {
            const QSignalBlocker quiet(FTree);
            UpdateRootStates(FTree);
        }
    });
    contentLayout->addWidget(FTree);
    auto *moves = new QHBoxLayout();
    FMoveUp = new QPushButton(ReportSettingsText("btnMoveUp"), content);
    FMoveDown = new QPushButton(ReportSettingsText("btnMoveDown"), content);
    connect(FMoveUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(FMoveDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    moves->addWidget(FMoveUp);
    moves->addWidget(FMoveDown);
    moves->addStretch();
    contentLayout->addLayout(moves);
    pages->addTab(content, ReportSettingsText("tsContent"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(ReportSettingsText("btnOK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    buttons->addButton(ReportSettingsText("btnCancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    QPushButton *help = buttons->addButton(ReportSettingsText("btnHelp"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpContext(kHelpContext); });
    layout->addWidget(buttons);
}

// Gives nullptr for a name that no box carries; the loops over kOptions can skip that test because
// CreateControls made a box for each entry.
QCheckBox *TfrmReportSettings::Check(const char *name) const
{
    return findChild<QCheckBox *>(QString::fromLatin1(name));
}

// Keeps the number in the project's own form for StoreSettings and converts it only to paint the
// button.
void TfrmReportSettings::SetChartColor(int value)
{
    FChartColor = value;
    FColor->setStyleSheet(QStringLiteral("background-color: %1;").arg(ChartColorToColor(value).name()));
}

void TfrmReportSettings::CheckAll()
{
    const QSignalBlocker quiet(FTree);
    // Disabled rows keep their state, and so do rows without a check box.
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if (((*it)->flags() & Qt::ItemIsEnabled) && (*it)->data(0, Qt::CheckStateRole).isValid())
            (*it)->setCheckState(0, Qt::Checked);
    // The blocked signals kept the itemChanged handler from running, so the groups are brought in
    // line here. This also corrects a group that the loop checked although a disabled check below
    // it stayed off.
    UpdateRootStates(FTree);
}

// Clears disabled rows as well, unlike CheckAll. The groups need no second pass, since each box in
// the tree ends up unchecked.
void TfrmReportSettings::UncheckAll()
{
    const QSignalBlocker quiet(FTree);
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if ((*it)->data(0, Qt::CheckStateRole).isValid())
            (*it)->setCheckState(0, Qt::Unchecked);
}

// Moves the current row among its siblings; a check never leaves its group. At either end nothing
// happens: with three siblings, index 2 and delta 1 give target 3, which is out of range.
void TfrmReportSettings::MoveSelected(int delta)
{
    QTreeWidgetItem *node = FTree->currentItem();
    if (!node)
        return;
    QTreeWidgetItem *parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : FTree->indexOfTopLevelItem(node);
    const int count = parent ? parent->childCount() : FTree->topLevelItemCount();
    const int target = index + delta;
    if (target < 0 || target >= count)
        return;
    // Taking a row out of the tree loses its expanded state, so it is saved here and restored
    // after the insertion.
    const bool expanded = node->isExpanded();
    const QSignalBlocker quiet(FTree);
    if (parent) {
        // The target counts positions after the removal. Moving B down in A, B, C takes it from
        // index 1, leaving A, C, and inserts it at 2, giving A, C, B.
        parent->insertChild(target, parent->takeChild(index));
    } else {
        FTree->insertTopLevelItem(target, FTree->takeTopLevelItem(index));
    }
    node->setExpanded(expanded);
    FTree->setCurrentItem(node);
    // The blocker still holds back currentItemChanged, so the buttons are refreshed directly.
    UpdateButtons();
}

void TfrmReportSettings::UpdateButtons()
{
    QTreeWidgetItem *node = FTree->currentItem();
    QTreeWidgetItem *parent = node ? node->parent() : nullptr;
    const int index = !node ? -1 : parent ? parent->indexOfChild(node) : FTree->indexOfTopLevelItem(node);
    const int count = parent ? parent->childCount() : FTree->topLevelItemCount();
    FMoveUp->setEnabled(node && index > 0);
    // The test of node matters: without a current row, index is -1 and count is that of the
    // groups, so 0 < count alone would enable the button.
    FMoveDown->setEnabled(node && index + 1 < count);
}

// Covers the options and the colour; the tree was already filled by the constructor. Without a
// project the controls keep their initial state.
void TfrmReportSettings::LoadSettings()
{
    if (!FProject)
        return;
    for (const TOption &option : kOptions)
        Check(option.Name)->setChecked((FProject->*option.Get)());
    SetChartColor(FProject->GetChartColor());
}

void TfrmReportSettings::StoreSettings()
{
    if (!FProject)
        return;
    for (const TOption &option : kOptions)
        (FProject->*option.Set)(Check(option.Name)->isChecked());
    FProject->SetChartColor(FChartColor);
    // Stores order and check states together, as the rows stand now.
    StoreReportContent(ReadTree(FTree));
    // Set on each accepted dialog, even when no value differs.
    FProject->SetModified(true);
}

bool ShowReportSettings()
{
    TfrmReportSettings dialog(CurrentProject(), MainWindow());
    dialog.LoadSettings();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog is closed but still exists here, so its controls can still be read.
    dialog.StoreSettings();
    return true;
}

} // namespace qv
