#pragma once
// The keyword properties window ("<keyword>" - Properties): the research figures of one
// keyword item and its top addresses with their keyword counts and link popularity. "Get Top
// URLs" and "Analyze URL" refresh them through the keyword analyzer, which changes the item
// directly; OK or Cancel only tells the caller whether to show the item again.

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TKeywordItem;
class TEngineInfo;

namespace qvKeywords {

// Columns of the top address tree.
enum TTopURLColumn { colTopURL, colTitle, colDescription, colBody, colLinkPopularity, colPageRank };

class TfrmKeywordDetails : public QDialog {
    Q_OBJECT
public:
    // Shows `item` (not owned).
    explicit TfrmKeywordDetails(TKeywordItem *item, QWidget *parent = nullptr);

    QLabel *lblKeyword = nullptr;
    QLabel *lblResults = nullptr;
    QLabel *lblKEI = nullptr;
    QLabel *lblUpdated = nullptr;
    QLabel *lblEngine = nullptr;
    QComboBox *cbEngines = nullptr;   // Bing..., Google... and Yahoo
    QSpinBox *seMaxMatches = nullptr; // top URLs to fetch
    QTreeWidget *CompetirorsTree = nullptr;
    QAction *acGetTopURLs = nullptr;
    QAction *acAnalyzeURL = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void FillKeywordDetails();
    TEngineInfo *SelectedEngine() const;
    void acGetTopURLsExecute();
    void acAnalyzeURLExecute();

private:
    void FillTree();
    void ShowTopURL(int row);
    void UpdateActions();

    TKeywordItem *FItem; // not owned
};

bool ShowKeywordProperties(QWidget *owner, TKeywordItem *item);

// The text of a date format of the text tables ("dd.mm.yyyy hh:nn", literals in double
// quotes) in Qt's form ("dd.MM.yyyy hh:mm").
QString QtDateTimeFormat(const QString &format);

} // namespace qvKeywords
