#pragma once
// The scan settings every crawl tool starts from, and the dialog that lets the user crawl any
// address with limits of their own. The depth, page, skip, default page and sub-domain limits
// are the program's settings (g_Checker… in app/qvOptions.h); the rest lives only while the
// program runs.

#include <QString>

namespace qvCustomScan {

struct TScanSettings {
    QString ScanURL;        // each tool's project set-up puts the project's address here
    bool ExternalLinks = false;
    QString SessionIDs;     // session-id parameters to clean, as the user typed them
};

// The one set of the program.
TScanSettings &ScanSettings();

// "Custom Scan": filled from the scan settings, stored back on OK; true on OK.
bool RunCustomScanDialog();

} // namespace qvCustomScan
