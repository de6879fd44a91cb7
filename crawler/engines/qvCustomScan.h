#pragma once
// The scan settings every crawl tool starts from, and the dialog that lets the user crawl any
// address with limits of their own. The depth, page, skip, default page and sub-domain limits
// are the program's settings (g_Checker… in app/qvOptions.h); the rest lives only while the
// program runs.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace qvCustomScan {

struct TScanSettings {
    QString ScanURL;        // each tool's project set-up puts the project's address here
    bool ExternalLinks = false;
    QString SessionIDs;     // session-id parameters to clean, as the user typed them
};

// The one set of the program.
TScanSettings &ScanSettings();

// g_CheckerMaxLevel's value for "no depth limit".
inline constexpr int kNoDepthLimit = 65535;
// Recent scan addresses kept in the settings section "Custom Scan", value "URLs".
inline constexpr int kMaxRecentURLs = 20;

class TfrmCustomScan : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCustomScan(QWidget *parent = nullptr);

    // From the scan settings and the recent addresses.
    void Fill();
    // Into the scan settings and the recent addresses (OK).
    void Store();
    // The address box as a local file's address.
    void SetLocalFile(const QString &fileName);

    QComboBox *edtURL;
    QPushButton *Button1;
    QCheckBox *chkLimitMaxScan;
    QSpinBox *seMaxScanLevel;
    QSpinBox *seMaxScanPages;
    QCheckBox *chkScanSubdomains;
    QComboBox *cbSkipURL;
    QComboBox *cbSkipFolders;
    QComboBox *cbSessionIDs;
    QCheckBox *chkExternalLinks;
    QComboBox *cbDefFileName;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void UpdateActions();
    void ChooseLocalFile();
};

// "Custom Scan": filled from the scan settings, stored back on OK; true on OK.
bool RunCustomScanDialog();

} // namespace qvCustomScan
