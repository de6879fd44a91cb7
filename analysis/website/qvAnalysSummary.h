#pragma once
// "Analysis Summary": the dialog at the end of an interactive website analysis with the
// overall rating, or, when the rating is not available or not every check ran, the values of
// the analysed groups and checks. Its buttons answer what the user wants next; the run
// decides what that means.

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class TSiteAnalysisItem;

namespace qvAnalysis {

// The modal results of the summary.
enum TSummaryResult { srGoToOptimization = 1, srClose = 2, srViewReport = 5 };

class TfrmAnalysSummary : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAnalysSummary(QWidget *parent = nullptr);

    // Shows the analysis with the caller's text as second instruction.
    void Fill(const QString &text, const TSiteAnalysisItem &analysis);

    QLabel *lblCaption;
    QLabel *lblSecondInstruction;
    QLabel *Label2;
    QLabel *Label1;
    QTreeWidget *lvResults;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *btnCancel;

private:
    void FillResults(const TSiteAnalysisItem &analysis);
};

// Shows the summary modally and returns its result (srClose when closed otherwise).
int ShowAnalysisSummary(const QString &text, const TSiteAnalysisItem &analysis);

} // namespace qvAnalysis
