#pragma once
// The analysis progress window: two status lines, the bar of the current step, the overall bar,
// Pause and Cancel. The tools drive it through the unit-level operations below; all of them do
// nothing in unattended runs.

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qv {

class TfrmAnalysProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAnalysProgress(QWidget *parent = nullptr);

    QLabel *lblMainInstruction = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *lblStatus2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *Label1 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;
    QPushButton *btnPause = nullptr;
    QPushButton *btnCancel = nullptr;

    QPointer<QObject> FParent; // owner that receives the job messages; not owned

    bool IsPaused() const { return m_pauseTag != 0; }

    void btnPauseClick();
    void btnCancelClick();

private:
    int m_pauseTag = 0; // the Pause button's state: 0 running, 1 paused
};

// The shared instance; none while no analysis window exists.
TfrmAnalysProgress *SharedAnalysisProgress();

void ShowAnalysisProgress(QObject *owner, const QString &status1, const QString &status2);
// Empty texts keep their line; -1 leaves a bar alone; force1 lets bar 1 move back.
void UpdateAnalysisProgress(const QString &status1, const QString &status2, int pos1, int max1,
                            int pos2, int max2, bool force1);
void HideAnalysisProgress();

} // namespace qv
