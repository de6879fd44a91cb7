#pragma once
// Converts an HTML report file into a PDF file (A4, report margins, scaled to fit, page
// footers). Runs without a window; fonts follow the reports' defaults.

#include <QString>

namespace qv {

class TfrmPDFWriter {
public:
    // True when the PDF file was saved. Raises std::runtime_error when the HTML file
    // cannot be read.
    static bool Convert2PDF(const QString &inputFile, const QString &outputFile, bool landscape, double forceLScale);
};

} // namespace qv
