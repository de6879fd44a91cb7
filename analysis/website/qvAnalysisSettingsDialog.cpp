/*
 * Builds a check-box tree from a private project's analysis items and turns it into a list of
 * excluded identifiers and back. The nodes hold plain pointers to those items, so the project must
 * outlive them. The exclusion list is always read from the nodes' check states, not from the
 * items. Changing a box makes the tree report a change, and NodeChanged then brings group and
 * checks into line; code that sets many boxes itself raises FUpdating first to keep that handler
 * out. The shared list is written only after the dialog was accepted.
 */
#include "qvAnalysisSettingsDialog.h"

#include "shared/qvAnalysisCatalogue.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qvAnalysis {

namespace {

QString SettingsText(const char *key)
{
    return qv::qvText(QStringLiteral("qvAnalysisSettings"), QString::fromLatin1(key));
}

constexpr int kItemRole = Qt::UserRole;
constexpr int kDisabledRole = Qt::UserRole + 1;

// The pointer travels through the node's data as void*, without type information, so only nodes
// made by AddNode may be passed in: any other node yields null, which IdentifierOf would
// dereference.
TsviValueItem *ItemOf(const QTreeWidgetItem *node)
{
    return static_cast<TsviValueItem *>(node->data(0, kItemRole).value<void *>());
}

bool IsDisabled(const QTreeWidgetItem *node) { return node->data(0, kDisabledRole).toBool(); }

// Identifiers are decimal text, both in the exclusion list and in exported files: the check 0x717
// is written as "1815".
QString IdentifierOf(const QTreeWidgetItem *node) { return QString::number(ItemOf(node)->GetID()); }

// Without a parent the node becomes a top-level one, that is a group. The title is copied here
// once; a later change of the item's title does not reach the node.
QTreeWidgetItem *AddNode(QTreeWidget *tree, QTreeWidgetItem *parent, TsviValueItem *item)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, item->GetTitle());
    node->setData(0, kItemRole, QVariant::fromValue(static_cast<void *>(item)));
    return node;
}

// Unchecked when no check is checked, checked when all are, mixed otherwise.
Qt::CheckState StateOfChecks(const QTreeWidgetItem *group)
{
    // Disabled checks count too. Of three checks with one disabled and unchecked, the other two
    // give a count of 2, so the group stays mixed and not checked.
    int checked = 0;
    for (int i = 0; i < group->childCount(); ++i)
        checked += group->child(i)->checkState(0) == Qt::Checked ? 1 : 0;
    // Tested before the comparison with the child count, since a group without checks would
    // otherwise satisfy 0 == 0 and show as checked.
    if (checked == 0)
        return Qt::Unchecked;
    return checked == group->childCount() ? Qt::Checked : Qt::PartiallyChecked;
}

// Writes the box states back to the project's items. A mixed group counts as checked, because some
// of its checks still run.
void ItemsFollowNodes(QTreeWidget *tree)
{
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = tree->topLevelItem(g);
        ItemOf(group)->SetChecked(group->checkState(0) != Qt::Unchecked);
        for (int c = 0; c < group->childCount(); ++c)
            ItemOf(group->child(c))->SetChecked(group->child(c)->checkState(0) != Qt::Unchecked);
    }
}

// A fresh project names no engine: "Top 50 ranking in " would end in nothing.
void TakeTitleFacts(TQVProject &titles, const TQVProject *openProject)
{
    const QString engine = openProject ? PrimaryEngineName(*openProject) : QString();
    titles.SetPrimaryEngines(engine.isEmpty() ? g_LastUsedEngine : engine);
    // Without an open project the two limits stay as the new project has them.
    if (openProject) {
        titles.SetMaxTop100(openProject->GetMaxTop100());
        titles.SetMaxRankPages(openProject->GetMaxRankPages());
    }
}

} // namespace

void LoadAnalysisSettingsTree(TQVProject &project, QTreeWidget *tree, const QStringList &exclusions)
{
    tree->clear();
    for (TsviValueItem *group : *project.AnalysisItem()->GetItems()) {
        InitializeItem(group, &project);
        QTreeWidgetItem *groupNode = AddNode(tree, nullptr, group);
        // The group's state is kept here, not derived by the tree: an imported selection
        // leaves it as it was.
        groupNode->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                            | Qt::ItemIsUserTristate);
        for (TsviValueItem *check : *group->GetSubItems()) {
            // Comes before AddNode, which copies the title as it stands at that moment.
            InitializeItem(check, &project);
            QTreeWidgetItem *node = AddNode(tree, groupNode, check);
            node->setData(0, kDisabledRole, check->Disabled);
            if (check->Disabled) {
                // Without the enabled flag the user cannot change the box, but setCheckState still
                // can, which is how an imported selection may tick it.
                node->setFlags(Qt::ItemIsUserCheckable); // greyed
                node->setCheckState(0, Qt::Unchecked);
            } else {
                node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                node->setCheckState(0, exclusions.contains(IdentifierOf(node)) ? Qt::Unchecked : Qt::Checked);
            }
        }
        // Needs all child nodes in place, as StateOfChecks counts them. An excluded group shows
        // unchecked even when its checks are checked.
        groupNode->setCheckState(0, exclusions.contains(IdentifierOf(groupNode)) ? Qt::Unchecked
                                                                                : StateOfChecks(groupNode));
        groupNode->setExpanded(true);
    }
}

// Unchecked checks are listed even below an unchecked group, so loading the list again restores
// each box and not just the group's.
QStringList ExclusionsOfTree(const QTreeWidget *tree)
{
    QStringList exclusions;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = tree->topLevelItem(g);
        if (group->checkState(0) == Qt::Unchecked)
            exclusions << IdentifierOf(group);
        for (int c = 0; c < group->childCount(); ++c)
            if (group->child(c)->checkState(0) == Qt::Unchecked)
                exclusions << IdentifierOf(group->child(c));
    }
    return exclusions;
}

// Trimming removes blanks and a carriage return left at the line's end, as the comparison is by
// exact text. An empty list therefore checks every check.
void ApplySelection(QTreeWidget *tree, const QStringList &lines)
{
    QStringList identifiers;
    for (const QString &line : lines)
        identifiers << line.trimmed();
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = tree->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c) {
            QTreeWidgetItem *check = group->child(c);
            check->setCheckState(0, identifiers.contains(IdentifierOf(check)) ? Qt::Unchecked : Qt::Checked);
        }
    }
}

void SetAllChecked(QTreeWidget *tree, bool checked)
{
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = tree->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c) {
            QTreeWidgetItem *check = group->child(c);
            // Only checking passes over disabled checks. Unchecking includes them, since an import
            // may have ticked one.
            if (!checked || !IsDisabled(check))
                check->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        }
        // Follows the loop over the checks because it counts their new states; a disabled check
        // that stays unchecked leaves its group mixed.
        group->setCheckState(0, checked ? StateOfChecks(group) : Qt::Unchecked);
    }
    ItemsFollowNodes(tree);
}

TfrmAnalysisSettings::TfrmAnalysisSettings(QWidget *parent, const TQVProject *openProject)
    : QDialog(parent), FTempProject(std::make_unique<TQVProject>())
{
    // Must happen before the tree is loaded: the nodes take their titles once, and facts set later
    // would not show in them.
    TakeTitleFacts(*FTempProject, openProject);
    setWindowTitle(SettingsText("Caption"));
    auto *tabs = new QTabWidget(this);
    vtAnalysis = new QTreeWidget;
    vtAnalysis->setHeaderHidden(true);
    vtAnalysis->setContextMenuPolicy(Qt::CustomContextMenu);
    tabs->addTab(vtAnalysis, SettingsText("tsContent"));
    Button1 = new QPushButton(SettingsText("Button1"), this);
    Button2 = new QPushButton(SettingsText("Button2"), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(Button1);
    buttonRow->addWidget(Button2);
    buttonRow->addStretch();
    buttonRow->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttonRow);

    PopupMenu = new QMenu(this);
    connect(PopupMenu->addAction(SettingsText("CheckAll1")), &QAction::triggered, this, [this] {
        // Each box set in the call reports a change. Without the flag NodeChanged would answer
        // every one of them and recompute the group again and again.
        FUpdating = true;
        SetAllChecked(vtAnalysis, true);
        FUpdating = false;
    });
    connect(PopupMenu->addAction(SettingsText("UncheckAll1")), &QAction::triggered, this, [this] {
        FUpdating = true;
        SetAllChecked(vtAnalysis, false);
        FUpdating = false;
    });
    connect(vtAnalysis, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu->popup(vtAnalysis->viewport()->mapToGlobal(at)); });
    // A double click works like a click on the box, as the new state reaches NodeChanged through
    // itemChanged. A mixed group becomes checked, because only a fully checked node is turned off.
    connect(vtAnalysis, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem *node, int) {
        if (node->flags() & Qt::ItemIsEnabled)
            node->setCheckState(0, node->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    // Connected before the tree is filled, which is why the loading below runs with FUpdating set.
    connect(vtAnalysis, &QTreeWidget::itemChanged, this, &TfrmAnalysisSettings::NodeChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const QString filter = SettingsText("Filter");
    connect(Button1, &QPushButton::clicked, this, [this, filter] {
        const QString name = QFileDialog::getOpenFileName(this, SettingsText("ImportTitle"), {}, filter);
        if (!name.isEmpty())
            ImportSelection(name);
    });
    connect(Button2, &QPushButton::clicked, this, [this, filter] {
        const QString name = QFileDialog::getSaveFileName(this, SettingsText("ExportTitle"), {}, filter);
        if (!name.isEmpty())
            ExportSelection(name);
    });

    // Sets up the analysis items that the loading walks through, so it has to come first.
    FTempProject->AnalysisItem()->Initialize();
    const qv::TSharedStores *stores = qv::SharedStores();
    FUpdating = true;
    // Without shared stores nothing counts as excluded and every check that is not disabled starts
    // checked.
    LoadAnalysisSettingsTree(*FTempProject, vtAnalysis, stores ? stores->AnalysisExclusions : QStringList());
    FUpdating = false;
    resize(460, 560);
}

// Members are destroyed before the QDialog base deletes its child widgets, so FTempProject would
// be gone while the tree still held pointers into it.
TfrmAnalysisSettings::~TfrmAnalysisSettings()
{
    // The nodes refer to the project's items: they go first.
    vtAnalysis->clear();
}

// Keeps a group and its checks consistent after a change by the user. A changed check only
// recomputes its group; a changed group is passed down to its checks and then recomputed from
// them.
void TfrmAnalysisSettings::NodeChanged(QTreeWidgetItem *node, int column)
{
    if (FUpdating || column != 0)
        return;
    // setCheckState reports itemChanged at once, so the calls below would re-enter this method
    // without the flag.
    FUpdating = true;
    if (QTreeWidgetItem *group = node->parent()) {
        group->setCheckState(0, StateOfChecks(group));
    } else {
        // A click on a group sets its checks that can be set.
        const Qt::CheckState state = node->checkState(0) == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
        for (int c = 0; c < node->childCount(); ++c)
            if (!IsDisabled(node->child(c)))
                node->child(c)->setCheckState(0, state);
        // The checks may not all have followed. Ticking a group of three with one disabled check
        // gives two checked ones, so the group ends up mixed. Unticking always leaves the group
        // unchecked, whatever a disabled check shows.
        node->setCheckState(0, state == Qt::Unchecked ? Qt::Unchecked : StateOfChecks(node));
    }
    FUpdating = false;
}

void TfrmAnalysisSettings::ImportSelection(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), file.errorString());
        return;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // With the flag set NodeChanged returns at once, and that is what leaves the group boxes as
    // they were during an import.
    FUpdating = true;
    ApplySelection(vtAnalysis, lines);
    FUpdating = false;
}

void TfrmAnalysisSettings::ExportSelection(const QString &fileName)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves an existing file untouched.
    QSaveFile file(fileName);
    QByteArray text;
    // An exported selection lists every unchecked node: the exclusion list the tree stands for.
    for (const QString &identifier : ExclusionsOfTree(vtAnalysis))
        text += identifier.toUtf8() + "\r\n";
    // The steps run from left to right and stop at the first failure, so commit is reached only
    // after the whole text was written. Text mode is not requested, which keeps the line ends
    // exactly as built above.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), file.errorString());
}

bool ShowAnalysisSettings(const TQVProject *openProject)
{
    TfrmAnalysisSettings dialog(qv::MainWindow(), openProject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (qv::TSharedStores *stores = qv::SharedStores()) {
        // Read while the dialog still exists, since its destructor empties the tree.
        QStringList exclusions = ExclusionsOfTree(dialog.vtAnalysis);
        // Sorting is by text and not by number: "1815" comes before "900".
        exclusions.sort();
        exclusions.removeDuplicates();
        stores->AnalysisExclusions = exclusions;
    }
    return true;
}

} // namespace qvAnalysis
