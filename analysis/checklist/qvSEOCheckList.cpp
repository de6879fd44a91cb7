/*
 * Shows the SEO checklist as a tree of steps and tasks and carries the user's ticks into the open
 * project. Opening builds the catalogue, lays the project's saved entries over it and then
 * rebuilds the tree from the result. Tree nodes hold only step and task indexes, so handlers go
 * back through StepOf and TaskOf to reach the data. FLoading must be set around the program's own
 * changes to the tree, because the widget reports them with the same signals as the user's.
 */
#include "qvSEOCheckList.h"

#include "qvSEOCheckListCatalogue.h"

#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTypes.h"
#include "model/qvProjectTasks.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace qvCheckList {

namespace {

constexpr int kStepRole = Qt::UserRole;     // the step's index
constexpr int kTaskRole = Qt::UserRole + 1; // the task's index in its step, -1 on a step row
constexpr int kRowHeight = 24;
constexpr int kMultiLineExtra = 8;

// Bold steps, link-coloured tool names (underlined under the mouse), and row heights.
class TTaskDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Works on a copy of the option, since the caller's is const. A step row is recognised by its
    // task index of -1.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        const bool step = index.data(kTaskRole).toInt() < 0;
        if (step && index.column() != colFunctions)
            opt.font.setBold(true);
        // A selected cell keeps the style's own highlighted text colour, as link blue could be
        // hard to read on the selection.
        if (index.column() == colFunctions && !(opt.state & QStyle::State_Selected)) {
            const bool hot = opt.state & QStyle::State_MouseOver;
            opt.font.setUnderline(hot);
            opt.palette.setColor(QPalette::Text, hot ? QColor(51, 153, 255) : QColor(0, 102, 204));
        }
        QStyledItemDelegate::paint(painter, opt, index);
    }

    // The view takes the tallest cell as the row's height, so only the task column needs
    // measuring; step rows and other columns ask for the fixed height.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.data(kTaskRole).toInt() < 0 || index.column() != colTask)
            return QSize(size.width(), kRowHeight);
        // A task's text wraps within its column.
        const auto *tree = qobject_cast<const QTreeView *>(option.widget);
        // The text gets 60 pixels less than the column, for example 360 of 420, and at least 50,
        // so a very narrow column still gives a usable wrapping width.
        const int width = tree ? tree->columnWidth(colTask) - 60 : 300;
        const QRect bounds = option.fontMetrics.boundingRect(QRect(0, 0, qMax(width, 50), 10000), Qt::TextWordWrap,
                                                             index.data(Qt::DisplayRole).toString());
        // A wrapped text 30 pixels high gives a row of 38; one of 14 would give 22 and is raised
        // to 24.
        return QSize(size.width(), qMax(kRowHeight, bounds.height() + kMultiLineExtra));
    }
};

} // namespace

TfrmSEOCheckList::TfrmSEOCheckList(QWidget *parent) : TQVCustomForm(parent), FSEOComponents(new TSEOComponents(this))
{
    setWindowTitle(CheckListText("Caption"));
    TaskTree = new QTreeWidget;
    TaskTree->setColumnCount(3);
    TaskTree->setHeaderLabels({CheckListText("colTask"), CheckListText("colStatus"), CheckListText("colFunctions")});
    TaskTree->header()->resizeSection(colTask, 420);
    TaskTree->header()->resizeSection(colTaskStatus, 120);
    TaskTree->setItemDelegate(new TTaskDelegate(TaskTree));
    TaskTree->setWordWrap(true);
    TaskTree->setUniformRowHeights(false);
    TaskTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The delegate underlines a tool name under the mouse, which needs move events and hover
    // repaints without a pressed button.
    TaskTree->setMouseTracking(true);
    TaskTree->viewport()->setAttribute(Qt::WA_Hover);
    PageControl1 = new QTabWidget;
    auto *scroll = new QScrollArea;
    lblComment = new QLabel;
    lblComment->setWordWrap(true);
    lblComment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblComment->setMargin(6);
    scroll->setWidget(lblComment);
    scroll->setWidgetResizable(true);
    PageControl1->addTab(scroll, CheckListText("TabSheet1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TaskTree, 3);
    layout->addWidget(PageControl1, 1);
    // Single shot: each opened project starts it once, and it selects the first step 100 ms later.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);

    // itemChanged comes for texts, icons and flags as well as for ticks, so the handler has to
    // sort out which changes matter.
    connect(TaskTree, &QTreeWidget::itemChanged, this, &TfrmSEOCheckList::TaskTreeChecking);
    connect(TaskTree, &QTreeWidget::itemClicked, this, &TfrmSEOCheckList::TaskTreeClick);
    connect(TaskTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) { ShowComment(current); });
    // Remembers open steps as bits, so that RebuildTree can restore them on new nodes: step 3 sets
    // the bit of value 8. The index is taken modulo 32, so steps 0 and 32 would share a bit.
    connect(TaskTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (!FLoading && !node->parent())
            FExpandedMask |= 1u << (node->data(0, kStepRole).toInt() % 32);
    });
    connect(TaskTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *node) {
        if (!FLoading && !node->parent())
            FExpandedMask &= ~(1u << (node->data(0, kStepRole).toInt() % 32));
    });
    connect(Timer1, &QTimer::timeout, this, &TfrmSEOCheckList::Timer1Timer);
}

TfrmSEOCheckList::~TfrmSEOCheckList()
{
    // The nodes go first, while the label and catalogue that their signals' handlers use still
    // exist.
    TaskTree->clear();
    FreePrivateProject();
}

// FActiveProjectQV tells who owns the project: when true it is the application's open project,
// only borrowed here, and must not be deleted. Both fields are reset, so a second call does
// nothing.
void TfrmSEOCheckList::FreePrivateProject()
{
    if (FCurrentProjectQV && !FActiveProjectQV) {
        try {
            delete FCurrentProjectQV;
        } catch (...) {
            // nothing of it is needed any more
        }
    }
    FCurrentProjectQV = nullptr;
    FActiveProjectQV = false;
}

// Shows the checklist of the given project file and returns whether that worked. The project
// already open is used as it stands in memory; any other file is loaded into a private copy that
// this window owns.
bool TfrmSEOCheckList::OpenProjectQV(const QString &AFileName)
{
    FLoading = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool opened = false;
    try {
        TaskTree->clear();
        // The catalogue must stand before the saved entries are looked up in it by type further
        // down.
        BuildCatalogue(*FSEOComponents);
        FreePrivateProject();
        TQVProject *open = CurrentProject();
        // An empty name never matches, so an open project that has no file name yet is not taken
        // by this branch.
        if (open && !AFileName.isEmpty() && open->GetFileName().compare(AFileName, Qt::CaseInsensitive) == 0) {
            FCurrentProjectQV = open;
            FActiveProjectQV = true;
        } else {
            // The smart pointer frees the project if loading throws; ownership passes to the field
            // only after the load succeeded.
            auto project = std::make_unique<TQVProject>();
            project->LoadFromFile(AFileName);
            FCurrentProjectQV = project.release();
            FActiveProjectQV = false;
        }
        for (const TSEOCheckListItem *entry : *FCurrentProjectQV->GetSEOCheckList()) {
            // The first task of the type takes the entry; a type without task is ignored.
            if (TSEOCheckListItem *task = FSEOComponents->FindCheckItemByType(entry->GetCheckType()))
                task->Assign(*entry);
        }
        // Comes after the entries were assigned and FActiveProjectQV was set, because the rows
        // show the first and the tick boxes depend on the second.
        RebuildTree(true);
        Timer1->start();
        FModified = false;
        opened = true;
    } catch (const std::exception &) {
        // A failed load leaves an empty tree and no project, and the caller gets false.
        TaskTree->clear();
        FreePrivateProject();
    }
    QApplication::restoreOverrideCursor();
    FLoading = false;
    return opened;
}

// Leaves the plain catalogue on view but disabled, rather than an empty window.
void TfrmSEOCheckList::CloseProject()
{
    FLoading = true;
    TaskTree->clear();
    FreePrivateProject();
    FModified = false;
    BuildCatalogue(*FSEOComponents);
    RebuildTree(false);
    lblComment->clear();
    FLoading = false;
}

void TfrmSEOCheckList::InitProject(TQVProject *AProject)
{
    if (AProject)
        OpenProjectQV(AProject->GetFileName());
    else
        CloseProject();
}

// Makes all nodes anew from the catalogue; pointers to earlier nodes are invalid afterwards. With
// enabled false, rows can be read but neither selected nor ticked.
void TfrmSEOCheckList::RebuildTree(bool enabled)
{
    // The callers already hold FLoading, so the earlier value is put back at the end instead of
    // false, which would end their guard too early.
    const bool loading = FLoading;
    FLoading = true;
    TaskTree->clear();
    // Ticks only where they are saved: on the open project.
    const bool tickable = enabled && FActiveProjectQV;
    for (int s = 0; s < FSEOComponents->Count(); ++s) {
        TSEOComponent *step = FSEOComponents->GetItem(s);
        auto *stepNode = new QTreeWidgetItem(TaskTree);
        stepNode->setData(0, kStepRole, s);
        stepNode->setData(0, kTaskRole, -1);
        stepNode->setFlags(enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        for (int t = 0; t < step->SEOCheckList()->Count(); ++t) {
            auto *taskNode = new QTreeWidgetItem(stepNode);
            taskNode->setData(0, kStepRole, s);
            taskNode->setData(0, kTaskRole, t);
            Qt::ItemFlags flags = enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
            if (tickable)
                flags |= Qt::ItemIsUserCheckable;
            // Without the checkable flag the box still shows the task's state, but a click cannot
            // change it.
            taskNode->setFlags(flags);
            ShowTask(taskNode);
        }
        ShowStep(stepNode);
        // Follows the adding of the tasks, so there are rows to unfold. The expand signal this
        // sends leaves the mask alone, as FLoading is set.
        stepNode->setExpanded(FExpandedMask & (1u << (s % 32)));
    }
    TaskTree->setEnabled(enabled);
    PageControl1->setEnabled(enabled);
    FLoading = loading;
}

// Works for both kinds of row, since a task node carries its step's index too.
TSEOComponent *TfrmSEOCheckList::StepOf(const QTreeWidgetItem *node) const
{
    return node ? FSEOComponents->GetItem(node->data(0, kStepRole).toInt()) : nullptr;
}

// Gives null for a step row and for no node at all; the handlers rely on this to ignore clicks and
// changes on steps.
TSEOCheckListItem *TfrmSEOCheckList::TaskOf(const QTreeWidgetItem *node) const
{
    const int task = node ? node->data(0, kTaskRole).toInt() : -1;
    return task >= 0 ? StepOf(node)->SEOCheckList()->GetItem(task) : nullptr;
}

QTreeWidgetItem *TfrmSEOCheckList::StepNode(int step) const { return TaskTree->topLevelItem(step); }

QTreeWidgetItem *TfrmSEOCheckList::TaskNode(int step, int task) const
{
    QTreeWidgetItem *stepNode = StepNode(step);
    return stepNode ? stepNode->child(task) : nullptr;
}

void TfrmSEOCheckList::ShowStep(QTreeWidgetItem *stepNode)
{
    const TSEOComponent *step = StepOf(stepNode);
    // Steps are numbered from 1 on screen, so the step with index 0 is shown as number 1.
    stepNode->setText(colTask, StepCaption(stepNode->data(0, kStepRole).toInt() + 1, step->DisplayName));
    stepNode->setText(colTaskStatus, ReadyText(step->GetReadyPercent()));
}

// Refreshes a task row from its data. Setting texts and check state sends itemChanged, so callers
// must hold FLoading.
void TfrmSEOCheckList::ShowTask(QTreeWidgetItem *taskNode)
{
    const TSEOCheckListItem *task = TaskOf(taskNode);
    taskNode->setText(colTask, task->DisplayName);
    taskNode->setCheckState(colTask, task->GetIsDone() ? Qt::Checked : Qt::Unchecked);
    taskNode->setText(colTaskStatus, CheckListText(task->GetIsDone() ? "IDS_164" : "IDS_12"));
    if (QAction *action = task->Action) {
        // The ampersand marks a menu shortcut and would show as a plain character in a cell:
        // "&Open" becomes "Open".
        taskNode->setText(colFunctions, action->text().remove(u'&'));
        taskNode->setIcon(colFunctions, action->icon());
        taskNode->setToolTip(colFunctions, action->statusTip().isEmpty() ? action->toolTip() : action->statusTip());
    }
    taskNode->setToolTip(colTask, task->DisplayName);
}

void TfrmSEOCheckList::TaskTreeChecking(QTreeWidgetItem *node, int column)
{
    if (FLoading || column != colTask)
        return;
    TSEOCheckListItem *task = TaskOf(node);
    if (!task)
        return;
    const bool done = node->checkState(colTask) == Qt::Checked;
    // Column 0 also reports changes that are not ticks; only a state that differs from the stored
    // one counts as the user's.
    if (done == task->GetIsDone())
        return;
    task->SetIsDone(done);
    // A day number of 0 stands for a task that is not done, so taking a tick away also clears its
    // time.
    task->SetDoneTime(done ? NowAsDayNumber() : 0);
    FModified = true;
    FLoading = true;
    ShowTask(node);
    // The step's percentage depends on its tasks, so the parent row is refreshed after the new
    // state is stored.
    ShowStep(node->parent());
    FLoading = false;
    // Only the application's open project takes the change; marking it modified leaves the writing
    // of the file to the project's normal saving.
    if (FCurrentProjectQV && FActiveProjectQV) {
        FSEOComponents->SaveToCheckList(FCurrentProjectQV->GetSEOCheckList());
        FCurrentProjectQV->SetModified(true);
    }
}

void TfrmSEOCheckList::TaskTreeClick(QTreeWidgetItem *node, int column)
{
    const TSEOCheckListItem *task = TaskOf(node);
    // A click acts as a link only in the functions column of a task that has an action, and this
    // holds for tasks with a help topic too.
    if (!task || column != colFunctions || !task->Action)
        return;
    try {
        // The help topics of the first steps are the task's own.
        if (task->GetHelpContext() > 0)
            qv::ShowHelpContext(task->GetHelpContext());
        else
            task->Action->trigger();
    } catch (...) {
        // a tool that fails tells the user itself
    }
}

// A task row shows the comment of its step. With no current row, as after the tree is cleared, the
// text becomes empty.
void TfrmSEOCheckList::ShowComment(QTreeWidgetItem *node)
{
    const TSEOComponent *step = StepOf(node);
    QString comment = step ? step->Comments : QString();
    // A doubled carriage return separates paragraphs in the catalogue's texts: "A\r\rB" is shown
    // as A, a blank line and B. The replacement works on a copy, so the catalogue keeps its own
    // form.
    lblComment->setText(comment.replace(QStringLiteral("\r\r"), QStringLiteral("\n\n")));
}

void TfrmSEOCheckList::Timer1Timer()
{
    Timer1->stop();
    // The tree may have been emptied, or the user may have picked a row, during the 100 ms wait;
    // that choice must not be overridden.
    if (TaskTree->topLevelItemCount() == 0 || TaskTree->currentItem())
        return;
    TaskTree->setCurrentItem(TaskTree->topLevelItem(0));
    ShowComment(TaskTree->topLevelItem(0));
    // Focus is taken only while the tree is on screen, so a project opened behind another view
    // does not prepare a focus change there.
    if (TaskTree->focusPolicy() != Qt::NoFocus && TaskTree->isVisible())
        TaskTree->setFocus();
}

} // namespace qvCheckList
