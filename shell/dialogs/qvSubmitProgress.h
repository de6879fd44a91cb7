#pragma once
// The submission tool's progress window. The tool creates, fills and frees it; Cancel sets the
// abort flag the tool polls before each submission.

#include <QDialog>

#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qv {

class TfrmSubmitProgress : public QDialog {
    Q_OBJECT
public:
    // `abortFlag` belongs to the submission view and outlives the window.
    explicit TfrmSubmitProgress(std::atomic<bool> *abortFlag, QWidget *parent = nullptr);
    QLabel *lblMainInstruction = nullptr;
    QLabel *lblStatus = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *btnCancel = nullptr;
    void btnCancelClick();
    // Escape and the window's close box cancel as Cancel does; the run that owns the window
    // closes it. Hidden, the window would leave the disabled main window without a way out.
    void reject() override;

private:
    std::atomic<bool> *m_abortFlag; // not owned
};

} // namespace qv
