#pragma once
// Base of the step-by-step dialogs: one page at a time with Back, Next/Finish and Cancel.
// Descendants decide how many pages a step moves (GoForward, GoBack), enable Back themselves,
// and fill and read their pages. Leaving without Finish asks first.

#include <QDialog>

class QPushButton;
class QStackedWidget;

namespace qv {

class TfrmWizardTemplate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWizardTemplate(QWidget *parent = nullptr);

    QStackedWidget *PageControl = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnCancel = nullptr;

    // Whether the dialog may close with OK; descendants clear it while a step still works.
    bool FWizardReady = false;

    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    int PageCount() const;
    // Adds a page at the end and returns it.
    QWidget *AddPage();

    void btnNextClick();
    void btnBackClick();
    void UpdateButtons();

    void done(int result) override;

    // The help topic F1 opens; 0 for none.
    int HelpContext = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Pages "Next" advances (0 stays); base: 1 unless on the last page.
    virtual int GoForward();
    // Pages "Back" goes back; base: 1 unless on the first page.
    virtual int GoBack();
    void showEvent(QShowEvent *event) override;

private:
    bool m_finishing = false; // Next shows "Finish" and closes with OK
};

} // namespace qv
