#pragma once
// TfrmReportSettings: what the complete analysis report of the open project contains (the
// optional sections, the chart colour, and which analysis groups and checks appear in which
// order). The rules live in qvReportContent; this window only binds them.

#include <QDialog>

class QCheckBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQVProject;

namespace qv {

class TfrmReportSettings : public QDialog {
    Q_OBJECT

public:
    explicit TfrmReportSettings(TQVProject *project, QWidget *parent = nullptr);

    QTreeWidget *vtAnalysis() const { return FTree; }
    QPushButton *btnMoveUp() const { return FMoveUp; }
    QPushButton *btnMoveDown() const { return FMoveDown; }
    QCheckBox *Check(const char *name) const;
    int ChartColor() const { return FChartColor; }
    void SetChartColor(int value);

    void CheckAll();
    void UncheckAll();
    void MoveSelected(int delta);
    // Controls from the project, and back (the OK path).
    void LoadSettings();
    void StoreSettings();

private:
    void CreateControls();
    void UpdateButtons();

    TQVProject *FProject; // not owned; nullptr when no project is open
    QTreeWidget *FTree = nullptr;
    QPushButton *FMoveUp = nullptr;
    QPushButton *FMoveDown = nullptr;
    QPushButton *FColor = nullptr;
    QMenu *FPopup = nullptr;
    int FChartColor = 0;
};

// Shows the dialog for the open project; on OK stores the settings and returns true.
bool ShowReportSettings();
// Fills a check tree with the project's analysis groups and checks (node data: the item).
void LoadReportContentTree(TQVProject *project, QTreeWidget *tree);

} // namespace qv
