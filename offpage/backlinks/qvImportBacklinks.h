#pragma once
// The back-link import wizard ("Import wizard"): a plain text file with one address a line, or
// a delimited text file whose fields the user assigns to the columns of the back-link list.
// Imported entries wait in a staging list until Finish hands them to the list.
//
// Pages: 0 the format and the file, 1 the field assignments (delimited files only), 2 the
// result. A plain text file goes from page 0 straight to the result.

#include "qvBackLinkImport.h"

#include "engines/qvLinkCheckManager.h"
#include "wizards/qvWizardTemplate.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace qvBackLinks {

class TfrmImportWizard : public qv::TfrmWizardTemplate
{
    Q_OBJECT
public:
    enum Page { tsWelcome, tsCSV, tsFinish };
    enum Format { fmtText, fmtCSV };

    explicit TfrmImportWizard(QWidget *parent = nullptr);
    ~TfrmImportWizard() override;

    std::unique_ptr<qvSiteMapTypes::TXMLUrlItems> FTmpCollection; // the staged entries
    qvSiteMapTypes::TLinkCheckManager *FTarget = nullptr;          // not owned
    QStringList lstSource;                                          // the lines of the source file

    QComboBox *cbFormat = nullptr;
    QLineEdit *edtSource = nullptr;
    QPushButton *btnBrowse = nullptr;
    QLineEdit *edtSepartor = nullptr;
    QLineEdit *edtQuote = nullptr;
    QTreeWidget *lvSource = nullptr;
    QTreeWidget *lvCorrespond = nullptr;
    QPushButton *btnAssign = nullptr;   // ">>"
    QPushButton *btnUnassign = nullptr; // "<<"
    QPushButton *btnClear = nullptr;
    QCheckBox *chkFirstLine = nullptr;
    QLabel *lblResults = nullptr;
    QLabel *lblResults2 = nullptr;
    QLabel *lblInsert = nullptr;
    QLabel *lblHint = nullptr; // below the pages: what Next does

    void UpdateActions();
    // Both lists anew, every target unassigned.
    void RebuildFieldLists();
    // The source fields anew from the first data line; assignments stay.
    void RebuildSourceList();
    void AssignSelected();
    void UnassignSelected();
    // The source field of each target row, -1 where none is assigned.
    QList<int> Assignment() const;
    TDelimitedFormat DelimitedFormat() const;
    void btnBrowseClick();

    void done(int result) override;

protected:
    int GoForward() override;
    int GoBack() override;

private:
    QWidget *BuildWelcomePage();
    QWidget *BuildCSVPage();
    QWidget *BuildFinishPage();
    // The checks and imports of leaving page 0; the pages to move (0: stay).
    int LeaveWelcomePage();
    void ShowResultCount();
};

// Runs the wizard on the back-link list; on Finish with staged entries moves them into the list
// (the last staged first) and returns true. The caller reloads its grid.
bool ShowImportWizard(qvSiteMapTypes::TLinkCheckManager &target);

} // namespace qvBackLinks
