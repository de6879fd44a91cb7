#pragma once
// The "Report Search Engine Wizard": collects a new search engine or directory, writes it as a
// one-record XML data packet and mails it to the maker's support address for the engine
// database.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace qv {

class TfrmEngineWizard : public QDialog {
    Q_OBJECT

public:
    explicit TfrmEngineWizard(QWidget *parent = nullptr);

    enum TPage { pgWelcome, pgEngineData, pgReport };

    QStackedWidget *pcWizard;
    QLineEdit *edtName;
    QLineEdit *edtURL;
    QComboBox *cbType;
    QComboBox *cbLanguage;
    QComboBox *cbCountry;
    QPlainTextEdit *memCommnets;
    QLineEdit *edSubURL;
    QLineEdit *edSubManualURL;
    QLineEdit *edtRanStartURL;
    QLineEdit *edtRanNextURL;
    QLabel *lblMissing; // names the fields "Next" waits for
    QPlainTextEdit *memLog;
    QLabel *lblClipboard;
    QPushButton *btnBack;
    QPushButton *btnNext;
    QPushButton *btnCancel;

    // The names of the required fields still empty or unchosen, in page order.
    QStringList MissingFields() const;
    // The XML file of the last report (empty before one was built).
    QString ReportFileName() const { return FFileName; }
    // Cancel asks first.
    void reject() override;

private:
    void FillCombos();
    void UpdateButtons();
    void btnNextClick();
    void btnBackClick();
    bool BuildXML();
    bool SendReport();

    QString FFileName;
};

// Opens the wizard; true when it closed after the mail program took the report.
bool ShowEngineWizard();

} // namespace qv
