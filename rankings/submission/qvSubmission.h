#pragma once
// TfrmSubmission, "Website Submission": the docked view in which the user picks the search
// engines and directories the open project goes to (the automatic tree for engines that take
// a request, the manual tree for the others, each engine under its country), starts the
// automatic submission, looks at each engine's reply page, and keeps the contact data in a
// submission template. The main window shows it for views 10 (automatic) and 11 (manual) and
// runs its Submit for an unattended "-submit" run; the optimisation list's fix editor selects
// engines through the submission commands.
//
// Unattended, an engine the project's list did not hold before this run (new in an updated
// engine table) is not submitted: personal data go only to engines the user has seen in this
// view. A run in which every engine failed raises, so the log tells why.

#include "qvSubmissionRun.h"

#include "app/qvBaseForm.h"
#include "app/qvHeaderSort.h"
#include "app/qvViewCommands.h"

#include <memory>

class QAction;
class QComboBox;
class QPoint;
class QLabel;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TEngineSubmissionItem;
class TSubmissionTemplateItem;
class TWebBrowser2;

namespace qv {
class TReportPage;
}

namespace qvSubmission {

class TfrmSubmission : public TQVCustomForm, public qv::ISubmissionCommands {
    Q_OBJECT
public:
    enum TPage { pgAutomatic = 0, pgManual = 1 };

    explicit TfrmSubmission(QWidget *parent = nullptr);
    ~TfrmSubmission() override;

    void LoadSettings() override;
    void SaveSettings() override;
    bool Attach(int AView) override;
    bool Deattach() override;
    void CloseProject() override;
    void InitProject(TQVProject *AProject) override;

    void acSubmitExecute() override;
    void SelectRecommended() override;
    void SelectEngineForSubmission(TsviValueItem *AItem) override;

    void UpdateActions();
    // The tree of the page shown.
    QTreeWidget *ActiveTree() const;
    int SelectedCount() const;
    QString SelectedCountText() const;
    void CheckAll(bool AChecked);
    void CheckRecommended();
    void SetShowSelection(bool AOn);
    void ShowPage(int APage);
    void SortTree(QTreeWidget *ATree, int AColumn, Qt::SortOrder AOrder);
    // The template chosen in the template box, nullptr for none.
    TSubmissionTemplateItem *SelectedTemplate() const;
    void FillTemplates();
    // The reply page of the selected engine node of the automatic tree.
    void ShowReplyPage();
    // Reply Page: shows the pane at its kept height, or hides it keeping its height.
    void SetReplyPaneShown(bool AShown);
    QString SubmissionFolder() const;
    TEngineSubmissionItem *ItemOf(const QTreeWidgetItem *node) const;
    void RepaintNode(QTreeWidgetItem *node);
    // New Template / Edit Template, with the shared store locked throughout.
    void NewTemplate();
    void EditTemplate();

    // The manual page.
    void LoadFields();
    void LoadEngineFields(int EngineID);
    void vtManualFocusChanged();
    void acFillFormExecute();
    void acClearFormExecute();
    void acMarkSubmittedExecute();
    void acMarkUnsubmittedExecute();
    void acNavigateExecute();
    void AddAddressToHistory(const QString &URL);
    // The selected row of the field list dropped at a point of wbBrowser.
    void wbBrowserDragDrop(const QPoint &APoint);
    // The manual submission address of the engine last focused in the manual tree.
    QString FocusedManualURL() const { return FFocusedManualURL; }

    // The report page and the exports.
    void GenerateSubmissionReport();
    void LoadHistory();
    void GeneratePDF(const QString &AFileName);
    void ExportSubmissionCSV(const QString &AFileName);
    void ExportSubmissionWorkbook(const QString &AFileName, const QString &ATitle);
    void ExportSubmissionRTF(const QString &AFileName, const QString &ATitle);
    qv::TReportPage *ReportPage() const { return FReport; }

    TWebBrowser2 *SubmitBrowser();
    TSubmissionRun &Run() { return *FRun; }
    bool IsSubmitting() const { return FRun && FRun->IsRunning(); }

    QTabWidget *pcMain, *PageControl;
    QTreeWidget *vtAutomatic, *vtManual;
    QComboBox *cbSubmissionTemplates;
    QWidget *tbReplyPage;
    TWebBrowser2 *wbReply = nullptr;
    QSplitter *FReplySplit;
    QToolBar *FAutomaticBar, *FReportBar, *FManualBar;
    QAction *acSubmit, *acShowSelection, *acRecommended, *acCheckAll, *acUncheckAll, *acViewReplyPage,
        *acNewTemplate, *acEditTemplate,
        *acFillForm, *acClearForm, *acMarkSubmitted, *acMarkUnsubmitted, *acNavigate, *acBack, *acForward, *acStop,
        *acRefresh;
    // The exports of the report page, offered on every band.
    QAction *acExportPDF = nullptr, *acExportCSV = nullptr, *acExportExcel = nullptr, *acExportWord = nullptr;
    TWebBrowser2 *wbBrowser = nullptr;
    QComboBox *cbAddress = nullptr;
    QTreeWidget *lvFields = nullptr;
    // "name=value" of every accepted field of the engine last focused in vtManual.
    QStringList EngineFields;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void MakeActions();
    void MakeManualActions();
    QWidget *MakeManualPage();
    void ConnectManualBrowser();
    void UpdateBrowserActions();
    void BrowserLoadFinished();
    void MarkManualNode(bool ASubmitted);
    void MakeReportPage();
    QTreeWidget *MakeTree(bool automatic);
    void BuildTrees();
    QTreeWidgetItem *CountryNode(QTreeWidget *tree, int countryID);
    QTreeWidgetItem *AddEngineNode(TEngineSubmissionItem *item);
    void NodeChanged(QTreeWidgetItem *node, int column);
    void HeaderClicked(QTreeWidget *tree, int column);
    qv::THeaderSort &SortOf(const QTreeWidget *ATree);
    void UpdateSelectedCount();
    void PageChanged();
    void MainPageChanged();
    void TemplateChosen();
    void Say(const QString &text) const;
    void RememberReplyHeight();
    QList<TEngineSubmissionItem *> CheckedAutomaticNodes() const;

    TQVProject *FProject = nullptr; // the main window's
    QString FCurrentFileName;
    bool FLoading = false;
    std::unique_ptr<TWebBrowser2> wbSubmit; // hidden, made on first use
    std::unique_ptr<TSubmissionRun> FRun;
    qv::TReportPage *FReport = nullptr; // the Report tab
    QString FFocusedManualURL;
    bool FBrowserBusy = false;
    bool FDestroying = false;
    qv::THeaderSort FAutomaticSort; // the sort each tree was last given
    qv::THeaderSort FManualSort;
    int FReplyHeight = 250; // the reply pane's height, kept while it is hidden ("tbxReplyPage")
};

} // namespace qvSubmission
