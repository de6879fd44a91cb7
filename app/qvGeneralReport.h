#pragma once
// TfrmGeneralReport: the docked view "Reports: General Report". The open project's saved
// reports are listed by type in a tree; the user picks some of them into an ordered list
// (button, double click or drag and drop) and generates one report of them, which the view
// shows, prints, saves with its files or converts to PDF. The lists' rules live in
// qvGeneralReportModel, the report's text in qvGeneralReportContent; the tree and list are
// bound in qvGeneralReportLists.cpp, the report commands in qvGeneralReportCommands.cpp.

#include "app/qvBaseForm.h"
#include "qvGeneralReportModel.h"

#include <QHash>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TWebBrowser2;

namespace qv {

class TReportDragView;

class TfrmGeneralReport : public TQVCustomForm {
    Q_OBJECT
public:
    explicit TfrmGeneralReport(QWidget *parent = nullptr);
    ~TfrmGeneralReport() override;

    // TQVCustomForm
    bool Attach(int AView) override;
    bool Deattach() override { return true; }
    // Empties the selection and shows the help text; never raises, so the main window's close
    // chain reaches every view.
    void CloseProject() override;
    void LoadSettings() override;
    void SaveSettings() override;

    void LoadHistory();
    // Raises the silent abort when the browser does not get ready in time, and the failures of
    // writing the report.
    void GenerateReport();
    void GeneratePDF(const QString &AFileName);
    void UpdateActions();
    // Writes the help text into the browser; raises the silent abort after HelpTextTimeout ms.
    void ShowHelpText();
    int HelpTextTimeout = 3000;
    // How long the browser may take to show an empty page before a report (ms).
    int BlankPageTimeout = 10000;

    // Commands (failures are shown, never raised).
    void acNewReportExecute();
    void acTemplateExecute();
    void acPrintExecute();
    void acPrintPreviewExecute();
    void acExportHTMLExecute();
    void acExportPDFExecute();
    void acViewReportBuilderExecute();
    void acAddNodeExecute();
    void acRemoveItemExecute();
    void acMoveUpExecute();
    void acMoveDownExecute();
    void acOpenHistoryExecute();
    void acDeleteHistoryExecute();
    // Entering the tree or the list makes its side the active one.
    void tvHistoryEnter();
    void lvReportEnter();

    QAction *Action(const QString &name) const { return FActions.value(name); }
    const TReportSelection &Selection() const { return FSelection; }
    int TotalReports() const { return FTotalReports; }
    QTreeWidget *HistoryTree() const;
    QTreeWidget *ReportList() const;
    TWebBrowser2 *Browser() const { return wbReport; }
    QToolButton *ArrowButton() const { return Button1; }
    QWidget *BuilderPanel() const { return dockBuilder; }
    QMenu *TemplateMenu() const { return pmReportTemplates; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildUi();
    void BuildActions();
    QAction *MakeAction(const char *name, void (TfrmGeneralReport::*handler)());
    QString T(const char *key) const;
    void LoadTypeNodes(QTreeWidgetItem *root);
    TReportEntry EntryOf(const QTreeWidgetItem *node) const;
    QTreeWidgetItem *SelectedNode() const;
    bool CanAddReport(const QTreeWidgetItem *node) const;
    void AddReportItem(const QTreeWidgetItem *node, int before);
    void RemoveReportItem(int index);
    void MoveReportItem(int index, int before);
    void FillReportList();
    // Shows the selection again after a change, with the status text and the commands.
    void ListChanged();
    void UpdateStatusText();
    void SetActiveSide(bool list);
    void FormShow();
    void dockBuilderResize();
    void WMShowHelp();
    // Starts a load and pumps events until it ends; the silent abort after `limit` ms.
    void LoadAndWait(const std::function<void()> &start, int limit);
    void PrintTo(QPrinter *printer);
    // Runs a command: the silent abort ends it quietly, other failures are shown.
    void Guard(const std::function<void()> &command);

    // Drag and drop between the tree and the list.
    void tvHistoryMouseDown(QTreeWidgetItem *node);
    void lvReportMouseDown(QTreeWidgetItem *entry);
    bool lvReportDragOver(const QString &source) const;
    void lvReportDragDrop(const QString &source, QTreeWidgetItem *target);
    bool tvHistoryDragOver(const QString &source) const;
    void tvHistoryDragDrop(const QString &source);

    QHash<QString, QAction *> FActions;
    QSplitter *Splitter1 = nullptr;
    QWidget *dockBuilder = nullptr;
    QWidget *dockMiddle = nullptr;
    QToolButton *Button1 = nullptr;
    TReportDragView *tvHistory = nullptr;
    TReportDragView *lvReport = nullptr;
    TWebBrowser2 *wbReport = nullptr;
    QMenu *pmReportTemplates = nullptr;
    QMenu *pmReportExport = nullptr;
    QToolButton *tbReportExport = nullptr;

    TReportSelection FSelection;
    QTreeWidgetItem *FDraggingNode = nullptr; // a node of tvHistory
    int FDraggingItem = -1;                   // the list entry being dragged
    int FTotalReports = 0;
    bool FListSide = false;   // the list was entered last
    bool FArrowRemoves = false;
    bool FUpdating = false;   // UpdateActions is changing the list's selection
    int FBuilderWidth = 481;
};

} // namespace qv
