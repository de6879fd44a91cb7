#pragma once
// The multiple projects wizard: one project file per web site of an address list. The address
// step checks the addresses and fetches each site's data; the user picks one engine, one set
// of analysis settings and templates for all; Finish saves the files into the documents
// folder without opening any of them.

#include "qvBulkProjects.h"
#include "qvWizardTemplate.h"
#include "templates/qvTemplateProperties.h"

#include <QTemporaryDir>

class QCheckBox;
class QComboBox;
class QLayout;
class QPlainTextEdit;
class QSpinBox;

namespace qv {

class TfrmBulkProjectsWizard : public TfrmWizardTemplate {
    Q_OBJECT
public:
    enum Page { pgWelcome, pgAdvanced, pgCompleted };

    explicit TfrmBulkProjectsWizard(QWidget *parent = nullptr);
    ~TfrmBulkProjectsWizard() override;

    QPlainTextEdit *synURLs = nullptr; // one address a line
    QPushButton *btnLoadFromFile = nullptr;
    QComboBox *cbPreferredEngine = nullptr;
    QCheckBox *chkLimitMaxScan = nullptr;
    QSpinBox *seMaxScanLevel = nullptr;
    QSpinBox *seMaxScanPages = nullptr;
    QSpinBox *seMaxRankPages = nullptr;
    QComboBox *cbSkipURL = nullptr;
    QComboBox *cbSkipFolders = nullptr;
    QComboBox *cbSessionIDs = nullptr;
    QCheckBox *chkScanSubdomains = nullptr;
    QCheckBox *chkExternalLinks = nullptr;
    QComboBox *cbSubmissionTemplates = nullptr;
    QComboBox *cbCustomerTemplates = nullptr;
    QComboBox *cbReportTemplates = nullptr;
    QPushButton *btnNewSubmissionTemplate = nullptr;
    QPushButton *btnNewCustomerTemplate = nullptr;
    QPushButton *btnNewReportTemplate = nullptr;
    QCheckBox *chkLogActive = nullptr; // not shown: the projects keep their log off unless set
    QPlainTextEdit *reLog = nullptr;

    // One per accepted address, made by the address step; freed when it runs again and with
    // the wizard.
    std::vector<std::unique_ptr<TQVProject>> FProjects;

    // Appends the new addresses of a text file to the editor; failures are shown.
    void LoadFromFile(const QString &fileName);
    void btnLoadFromFileClick();
    bool CanGoNext() const;
    void UpdateActions();
    TBulkSettings Settings() const;
    // The checks and fetches of leaving the first page; false keeps the wizard there.
    bool AddressStep();

protected:
    int GoForward() override;
    void showEvent(QShowEvent *event) override;

private:
    QLayout *BuildWelcomePage();
    QLayout *BuildAdvancedPage();
    QWidget *TemplateRow(QComboBox *box, QPushButton *&button, TTemplateKind kind, const QStringList &names);
    bool RunAddressStep();
    QTemporaryDir m_screenshots; // the fetched pages' pictures, one file per project
};

// Shows the wizard; on Finish saves one project file per site and returns true. A failed save
// raises (the files saved before it stay).
bool ShowBulkProjectsWizard();

} // namespace qv
