#pragma once
// The new project wizard: from a site's address to a filled project. The address step fetches
// the home page (screenshot, meta data, site facts) to prefill the project; the user completes
// website data, keywords, access, analysis settings and competitors, and confirms a name.

#include "qvProjectFormEditor.h"
#include "wizards/qvWizardTemplate.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class TQVProject;

namespace qv {

class TProjectTemplateCommands;

class TfrmNewProjectWizard : public TfrmWizardTemplate {
    Q_OBJECT
public:
    enum Page { pgWelcome, pgWebsite, pgKeywords, pgSubmission, pgAccess, pgAdvanced, pgCompetitors, pgCompleted };

    TfrmNewProjectWizard(TQVProject *project, QWidget *parent = nullptr);

    QComboBox *edtURL = nullptr; // the address with its history
    QLineEdit *edtProjectName = nullptr;
    QCheckBox *chkStartAnalysis = nullptr;
    QLabel *lblMissing = nullptr; // names what keeps "Next" disabled
    // Where the project will be saved; Finish stays on the page when nothing can be written there.
    QString TargetFolder;
    TProjectFormEditor *Editor = nullptr;
    TProjectTemplateCommands *Templates = nullptr; // owned by the editor

    TQVProject *FProject; // not owned
    QString FFileName;    // the proposed name, without folder or extension

    void FillControls();
    // Stores the controls into the project (OK).
    void StoreControls();
    // The hint of the required field the current page still misses; empty when "Next" may go on.
    QString MissingField() const;
    bool CanGoNext() const;
    void UpdateActions();

    // Why no project can be saved in TargetFolder; empty when one can.
    QString TargetFolderError() const;
    void done(int result) override;

protected:
    int GoForward() override;
    int GoBack() override;

private:
    // The template buttons of the website, keywords, submission and access pages.
    void AddTemplateButtons(int index, QWidget *page);
    bool AddressStep();
    // Ticks and enables "Start website analysis" when an analysis can run for the address.
    void OfferAnalysis(bool forAddress);
    bool CompetitorsStep();
    void SelectPreferredEngine();
    QString ScreenshotFile() const;
    QTimer *m_actionTimer = nullptr;
    QString FFetchedURL; // the address whose site filled the project
};

// True on OK: the project is filled, `startAnalysis` and `fileName` (a name without folder or
// extension) are set. The caller owns the project either way.
bool ShowNewProjectWizard(TQVProject *project, bool &startAnalysis, QString &fileName);

} // namespace qv
