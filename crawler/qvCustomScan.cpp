#include "qvCustomScan.h"

namespace qvCustomScan {

TScanSettings &ScanSettings()
{
    static TScanSettings settings;
    return settings;
}

bool RunCustomScanDialog()
{
    return false; // the dialog follows with the website scanner
}

} // namespace qvCustomScan
