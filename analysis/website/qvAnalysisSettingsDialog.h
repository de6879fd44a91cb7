#pragma once
// "Default Analysis Settings": a check-box tree of every group and check of the website
// analysis in which the user chooses what the program analyses at all. It edits the
// program-wide exclusion list of identifiers; the website analysis view saves the list to
// "analysis.exclude" once the dialog was confirmed. The tree functions work on any tree, so
// that the rules are tested without the dialog.

#include <QDialog>
#include <QStringList>

#include <memory>

class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQVProject;

namespace qvAnalysis {

// Fills the tree from the project's analysis tree (groups with three-state boxes, checks with
// plain ones) and the exclusion list: a disabled check shows unchecked and greyed, any other
// is checked unless excluded; a group is unchecked when it is excluded or none of its checks
// is checked, checked when all are, else mixed.
void LoadAnalysisSettingsTree(TQVProject &project, QTreeWidget *tree, const QStringList &exclusions);
// The exclusion list the tree stands for: per group in order, the group's identifier when its
// node is unchecked (a mixed group is not), then the identifiers of its unchecked checks;
// also what an export writes.
QStringList ExclusionsOfTree(const QTreeWidget *tree);
// An imported selection: every check is unchecked when the lines name it and checked
// otherwise, disabled ones included; the groups keep their state.
void ApplySelection(QTreeWidget *tree, const QStringList &lines);
// Checks every node that is not disabled, or unchecks every node; then each item's Checked
// follows its node.
void SetAllChecked(QTreeWidget *tree, bool checked);

class TfrmAnalysisSettings : public QDialog {
    Q_OBJECT
public:
    // The titles that name an engine or a number of results take them from the open project
    // (none: the engine last chosen), as the analysis tree of the view shows them.
    explicit TfrmAnalysisSettings(QWidget *parent = nullptr, const TQVProject *openProject = nullptr);
    ~TfrmAnalysisSettings() override;

    // Imports or exports the selection; a failure shows a warning and keeps the tree.
    void ImportSelection(const QString &fileName);
    void ExportSelection(const QString &fileName);

    QTreeWidget *vtAnalysis;
    QPushButton *Button1; // Import
    QPushButton *Button2; // Export
    QMenu *PopupMenu;

private:
    void NodeChanged(QTreeWidgetItem *node, int column);

    std::unique_ptr<TQVProject> FTempProject; // supplies a freshly built analysis tree
    bool FUpdating = false;
};

// Shows the dialog; on OK the exclusion list is rewritten from the tree and the result is
// true; on cancel the list stays.
bool ShowAnalysisSettings(const TQVProject *openProject = nullptr);

} // namespace qvAnalysis
