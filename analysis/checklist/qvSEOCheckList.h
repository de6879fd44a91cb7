#pragma once
// "SEO Check-List": the pane of the projects window that guides the user through the twelve
// steps of search engine optimisation. Each task of a step can be ticked as done (with the
// time of ticking) and each step shows the share of its done tasks. The done states belong to
// the project: ticks on the open project go into its check list and are saved with it; a
// project file shown that is not the open project is shown read-only, since nothing would
// ever save its ticks. A click in the "Program functions" column runs the tool a task names.

#include "app/qvBaseForm.h"

#include <QString>

class QLabel;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TQVProject;
class TSEOCheckListItem;
class TSEOComponent;
class TSEOComponents;

namespace qvCheckList {

enum TCheckListColumn { colTask, colTaskStatus, colFunctions };

class TfrmSEOCheckList : public TQVCustomForm {
    Q_OBJECT
public:
    explicit TfrmSEOCheckList(QWidget *parent = nullptr);
    ~TfrmSEOCheckList() override;

    // Shows the check list of a project file: the open project's own object when the file is
    // the open project, else a private copy read from the file. False when the file cannot be
    // read; the tree then has no steps.
    bool OpenProjectQV(const QString &AFileName);
    // Forgets the project (freeing a private copy); the steps stay, disabled.
    void CloseProject() override;
    // The main window hands its open project to every view: the pane shows its check list.
    void InitProject(TQVProject *AProject) override;

    TSEOComponents *Components() const { return FSEOComponents; }
    bool IsActiveProject() const { return FActiveProjectQV; }
    bool IsModified() const { return FModified; }
    quint32 ExpandedMask() const { return FExpandedMask; }
    // The node of a step (from 0) and of a task of it.
    QTreeWidgetItem *StepNode(int step) const;
    QTreeWidgetItem *TaskNode(int step, int task) const;
    // A click at a column of a task row: runs the task's function in "Program functions".
    void TaskTreeClick(QTreeWidgetItem *node, int column);

    QTreeWidget *TaskTree;
    QTabWidget *PageControl1;
    QLabel *lblComment;
    QTimer *Timer1;

private:
    void RebuildTree(bool enabled);
    void ShowStep(QTreeWidgetItem *stepNode);
    void ShowTask(QTreeWidgetItem *taskNode);
    void TaskTreeChecking(QTreeWidgetItem *node, int column);
    void ShowComment(QTreeWidgetItem *node);
    void Timer1Timer();
    void FreePrivateProject();
    TSEOComponent *StepOf(const QTreeWidgetItem *node) const;
    TSEOCheckListItem *TaskOf(const QTreeWidgetItem *node) const;

    TSEOComponents *FSEOComponents;           // owned (child)
    TQVProject *FCurrentProjectQV = nullptr;  // owned only when !FActiveProjectQV
    bool FActiveProjectQV = false;
    bool FLoading = false;
    bool FModified = false;
    quint32 FExpandedMask = 0;
};

} // namespace qvCheckList
