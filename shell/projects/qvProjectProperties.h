#pragma once
// The project properties dialog: edits one project's data, keywords, source location with its
// connection test, analysis limits, templates, competitors and its two scheduled runs. It
// writes into the project only on OK; Cancel also discards the schedule edits.

#include "qvProjectFormEditor.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class TQVProject;

namespace qv {

class TTaskScheduler;
class TProjectSchedules;
class TProjectTemplateCommands;

class TfrmProjectProperties : public QDialog {
    Q_OBJECT
public:
    // `scheduler` may be none (the dialog then works without scheduled runs); not owned.
    TfrmProjectProperties(TQVProject *project, const QString &fileName, TTaskScheduler *scheduler,
                          QWidget *parent = nullptr);
    ~TfrmProjectProperties() override;

    QTabWidget *PageControl = nullptr;
    TProjectFormEditor *Editor = nullptr;
    QLabel *lblSiteAge = nullptr;
    QLabel *lblRanking = nullptr;
    QLabel *lblSubmission = nullptr;
    QPushButton *btnRankingSettings = nullptr;
    QPushButton *btnSubmissionSettings = nullptr;
    QPushButton *btnUpdateScreenshot = nullptr;
    QPushButton *btnUpdateSiteAge = nullptr;
    QPushButton *btnOpenURL = nullptr;
    QPushButton *btnLocalFile = nullptr;
    QPushButton *btnImportWebsite = nullptr; // on the website and keywords pages

    // "Import from Website": the page's values from the edited address's home page.
    void ImportFromWebsite();

    TQVProject *FProject; // not owned
    QString FFileName;
    std::unique_ptr<TProjectSchedules> FSchedules;
    TProjectTemplateCommands *Templates = nullptr; // owned by the editor
    QWidget *TemplateButtons = nullptr;            // "Save as Template", "Load from Template"

    void FillControls();
    // The first failed check's message, its page shown and its control focused; empty when fine.
    QString Validate();
    void StoreControls();
    void done(int result) override;

private:
    void AddTemplateCommands();
    void ScheduleSettings(int kind);
    void UpdateScheduleLabels();
    void UpdateSiteAgeLabel();
    QString ScreenshotFile() const;
    // The address as edited, whole while the field shows it cut.
    QString EditedAddress() const;
    TTaskScheduler *m_scheduler;
};

// True on OK; the caller saves the project file.
bool ShowProjectProperties(TQVProject *project, const QString &fileName);

} // namespace qv
