#pragma once
// PDF document drawn from an HTML document: the HTML is laid out at the printable width of
// the page, shrunk when it is wider, cut into page slices and written page by page with a
// "page/count" footer. The page geometry (A4, margins in centimetres, the 25 point top
// offset of the content, the footer 15 points under the bottom margin) is that of the
// reports' printed form, so reports keep their look whatever renders them.

#include <QPageSize>
#include <QString>

class QIODevice;
class QTextDocument;

namespace qv {

enum class TPdfOrientation { poPortrait, poLandscape };

class THtml2Pdf {
public:
    THtml2Pdf();

    QTextDocument *Viewer = nullptr; // the loaded document; not owned
    double MarginLeft = 0;           // cm
    double MarginTop = 0;
    double MarginRight = 0;
    double MarginBottom = 0;
    bool ScaleToFit = false;
    bool DrawPageNumber = false;
    QString DrawPageNumberText;      // two %d: page, page count; empty means "%d/%d"
    double ForceLScale = -1;         // -1: automatic

    TPdfOrientation Orientation() const;
    void SetOrientation(TPdfOrientation value);
    QPageSize::PageSizeId DefaultPaperSize() const { return m_paperSize; }
    void SetDefaultPaperSize(QPageSize::PageSizeId value);
    double DefaultPageWidth() const { return m_pageWidth; }   // points
    double DefaultPageHeight() const { return m_pageHeight; } // points

    // Lays the viewer's document out and draws it into the device as PDF pages.
    // False when the device could not be written.
    bool Execute(QIODevice *device);

    // What the last Execute decided (for callers that report it, and for tests).
    double UsedScale() const { return m_usedScale; }
    int PageCount() const { return m_pageCount; }

    static constexpr double kScreenDpi = 96.0; // the layout's pixels per inch
    static double CmToPoints(double cm) { return cm / 2.54 * 72.0; }
    static double PointsToPixels(double points) { return points / 72.0 * kScreenDpi; }

private:
    QPageSize::PageSizeId m_paperSize = QPageSize::A4;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    double m_usedScale = 1;
    int m_pageCount = 0;
};

} // namespace qv
