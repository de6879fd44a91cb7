#pragma once
// The top URLs query dialog ("Get Top URLs"): a keyword, one of the search engines (each with
// its logo) and how many top addresses to fetch. The engine last chosen anywhere is
// preselected, and the one confirmed here becomes the last chosen.

#include <QDialog>

class QComboBox;
class QPushButton;
class TEngineInfo;

namespace qvKeywords {

class TfrmGetTopURLs : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGetTopURLs(QWidget *parent = nullptr);

    QComboBox *cbKeyword = nullptr;    // free text
    QComboBox *cbEngines = nullptr;    // every engine of the data module
    QComboBox *cbMaxMatches = nullptr; // "10", "20", "30"
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    TEngineInfo *SelectedEngine() const;
    // The chosen number; 10 when the text is no number.
    int MaxMatches() const;

private:
    void UpdateActions();
};

// On OK: the keyword, the engine and the number, and g_LastUsedEngine names the engine.
bool SelectTopURLsQuery(QWidget *owner, QString &keyword, TEngineInfo *&engine, int &maxMatches);

} // namespace qvKeywords
