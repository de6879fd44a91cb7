#pragma once
// The keyword manager ("Keyword Analyzer"): the docked view of the keyword lists of the shared
// store "Keywords.template". The lists are on the left, the keywords of the active list with
// their research figures and top addresses in a two-level tree on the right. Keywords are added
// (typed, pasted, from a text file, from a page's keywords meta tag, or from the keyword tools),
// analysed on a search engine, renamed, deleted and exported; a top address can be opened,
// copied, analysed in the SEO analyzer or start a new project. The store is saved after every
// change.

#include "app/qvBaseForm.h"

#include <functional>

class QAction;
class QComboBox;
class QListWidget;
class QMenu;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TEngineInfo;
class TKeywordItem;
class TKeywordsTemplateItem;
class TKeywordsTemplatesStorage;

namespace qvKeywords {

class TfrmKeywordManager : public TQVCustomForm {
    Q_OBJECT
public:
    // Works on `store` (not owned); without one, on the shared store of the program.
    explicit TfrmKeywordManager(TKeywordsTemplatesStorage *store = nullptr, QWidget *parent = nullptr);
    ~TfrmKeywordManager() override;

    QListWidget *cbActiveList = nullptr;
    QTreeWidget *vtKeywords = nullptr;
    QComboBox *cbEngines = nullptr;
    QSpinBox *seMaxMatches = nullptr;
    QMenu *pmKeywords = nullptr, *pmURLs = nullptr, *pmActiveList = nullptr, *pmReportExport = nullptr;

    QAction *acNewList = nullptr, *acDeleteList = nullptr, *acRenameList = nullptr;
    QAction *acAddKeyword = nullptr, *acPasteKeywords = nullptr, *acLoadKeywordsFile = nullptr;
    QAction *acLoadKewordsURL = nullptr;
    QAction *acSuggestKeywords = nullptr, *acWebServices = nullptr, *acCompetitor = nullptr, *acGenerateCombs = nullptr;
    QAction *acAnalyzeSelected = nullptr, *acAnalyzeAll = nullptr;
    QAction *acDeleteKeyword = nullptr, *acRenameKeyword = nullptr, *acKeywordProperties = nullptr;
    QAction *acOpenInBrowser = nullptr, *acCopyToClipboard = nullptr, *acSiteScanner = nullptr, *acCreateProject = nullptr;
    QAction *acSelectAll = nullptr, *acExpandAll = nullptr, *acCollapseAll = nullptr;
    QAction *acExportCSV = nullptr, *acExportTXT = nullptr, *acExportExcel = nullptr, *acExportWord = nullptr;
    QAction *acExportClipboard = nullptr;

    TKeywordsTemplatesStorage *Store() const { return FStore; }
    TKeywordsTemplateItem *CurrentList() const { return FCurrentList; }

    void SetActiveView(int AValue) override;
    void LoadSettings() override;
    void SaveSettings() override;
    bool Attach(int AView) override;

    // Refills the list box and the engines as showing the view does.
    void FormShow();
    void UpdateKeywordDir();
    void LoadEnginesFile();
    void UpdateView();
    void cbActiveListChange();
    void InitTrees();
    void ShowListCounts();
    void SortTree(int column, bool descending);
    void UpdateActions();
    TEngineInfo *SelectedEngine() const;

    // Adds texts by the adding rule, with trim each without the blanks at its ends (its no-break
    // spaces stay: TrimmedASCIIWhiteSpace); returns how many were added. Saves the store.
    int AddKeywords(const QStringList &texts, bool trim);
    void acAddKeywordExecute();
    void acPasteKeywordsExecute();
    void acLoadKeywordsFileExecute();
    // The file checks and loading of Load from File, after the file was chosen.
    void LoadKeywordsFromFile(const QString &fileName);
    void acLoadKewordsURLExecute();
    void acSuggestKeywordsExecute(int page);
    void acAnalyzeSelectedExecute();
    void acAnalyzeAllExecute();
    void acDeleteKeywordExecute();
    void acRenameKeywordExecute();
    // The edited text of a keyword row's first column.
    void vtKeywordsNewText(QTreeWidgetItem *row, const QString &text);
    void acKeywordPropertiesExecute();
    void acNewListExecute();
    void acDeleteListExecute();
    void acRenameListExecute();
    void acOpenInBrowserExecute();
    void acCopyToClipboardExecute();
    void acSiteScannerExecute();
    void acCreateProjectExecute();
    void acExportClipboardExecute();

    // The keyword of a row (a top address row stands for its keyword).
    static TKeywordItem *RowItem(const QTreeWidgetItem *row);
    static bool IsTopURLRow(const QTreeWidgetItem *row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SaveStore();
    void UpdateNode(QTreeWidgetItem *row, TKeywordItem *item);
    QTreeWidgetItem *AddRow(TKeywordItem *item);
    QList<QTreeWidgetItem *> SelectedRows() const;
    void ExportTree(const char *dialogKey, const QString &ext, const std::function<void(const QString &)> &write);
    void vtKeywordsContextPopup(const QPoint &pos);
    QString T(const char *key) const;

    TKeywordsTemplatesStorage *FStore;      // not owned
    TKeywordsTemplateItem *FCurrentList = nullptr; // an item of FStore
    bool FListBoxUpdating = false;
    bool FRenaming = false;
    int FSortColumn = 0;
    bool FSortDescending = false;
};

// While "Create New Project" runs the new project command, the site address it takes; empty
// otherwise.
QString NewProjectSiteURL();

} // namespace qvKeywords
