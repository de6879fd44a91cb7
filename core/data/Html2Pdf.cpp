#include "data/Html2Pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv {
namespace {

constexpr double kContentOffsetPoints = 25; // content starts this far below the top margin
constexpr double kFooterRisePoints = 15;    // footer baseline this far under the bottom margin

QString PageNumberText(QString format, int page, int count)
{
    if (format.isEmpty())
        format = QStringLiteral("%d/%d");
    // Only the two integer placeholders are filled; any other text stays as it is.
    for (int value : {page, count}) {
        const qsizetype at = format.indexOf(QLatin1String("%d"));
        if (at < 0)
            break;
        format.replace(at, 2, QString::number(value));
    }
    return format;
}

} // namespace

THtml2Pdf::THtml2Pdf()
{
    SetDefaultPaperSize(QPageSize::A4);
}

TPdfOrientation THtml2Pdf::Orientation() const
{
    return m_pageHeight < m_pageWidth ? TPdfOrientation::poLandscape : TPdfOrientation::poPortrait;
}

void THtml2Pdf::SetOrientation(TPdfOrientation value)
{
    if (value != Orientation())
        std::swap(m_pageWidth, m_pageHeight);
}

void THtml2Pdf::SetDefaultPaperSize(QPageSize::PageSizeId value)
{
    const TPdfOrientation previous = m_pageWidth > 0 ? Orientation() : TPdfOrientation::poPortrait;
    m_paperSize = value;
    const QSizeF size = QPageSize(value).size(QPageSize::Point);
    m_pageWidth = size.width();
    m_pageHeight = size.height();
    SetOrientation(previous);
}

bool THtml2Pdf::Execute(QIODevice *device)
{
    QPdfWriter writer(device);
    writer.setResolution(int(kScreenDpi));
    // PDF readers name the document by its title: the one the HTML gives itself.
    writer.setTitle(Viewer->metaInformation(QTextDocument::DocumentTitle));
    const QPageLayout::Orientation orientation =
        Orientation() == TPdfOrientation::poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    writer.setPageLayout(QPageLayout(QPageSize(m_paperSize), orientation, QMarginsF(0, 0, 0, 0)));

    // Lay out on the PDF device itself (at screen resolution), so measuring and drawing agree.
    QAbstractTextDocumentLayout *layout = Viewer->documentLayout();
    layout->setPaintDevice(&writer);
    const double printableWidth = m_pageWidth - CmToPoints(MarginLeft + MarginRight);
    const double formatWidth = std::round(PointsToPixels(printableWidth));
    Viewer->setPageSize(QSizeF(formatWidth, -1));
    const double width = std::max(layout->documentSize().width(), Viewer->idealWidth());

    if (ForceLScale == -1)
        m_usedScale = ScaleToFit && formatWidth > 0 && formatWidth < width ? formatWidth / width : 1.0;
    else
        m_usedScale = ForceLScale;
    const double scale = m_usedScale > 0 ? m_usedScale : 1.0;

    const double printableHeight = m_pageHeight - CmToPoints(MarginTop + MarginBottom);
    // Each page shows one slice of the document, as tall as the room below the content offset.
    const double slice =
        std::max(100.0, std::floor(PointsToPixels((printableHeight - kContentOffsetPoints) / scale)));
    Viewer->setPageSize(QSizeF(formatWidth, slice));
    m_pageCount = std::max(1, Viewer->pageCount());

    const double left = PointsToPixels(CmToPoints(MarginLeft));
    const double top = PointsToPixels(CmToPoints(MarginTop));
    const QRectF printable(left, top, PointsToPixels(printableWidth), PointsToPixels(printableHeight));
    const double pageHeight = PointsToPixels(m_pageHeight);
    QFont footerFont(QStringLiteral("Arial"));
    footerFont.setPointSizeF(7);

    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int page = 0; page < m_pageCount; ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        painter.setClipRect(printable);
        painter.translate(left, top + PointsToPixels(kContentOffsetPoints));
        painter.scale(scale, scale);
        painter.translate(0, -page * slice);
        // Only this page's slice: a line cut by the page break would otherwise show on both pages.
        const QRectF pageSlice(0, page * slice, std::max(width, formatWidth), slice);
        painter.setClipRect(pageSlice, Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = pageSlice;
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        painter.restore();

        if (DrawPageNumber) {
            const QString text = PageNumberText(DrawPageNumberText, page + 1, m_pageCount);
            painter.setFont(footerFont);
            painter.setPen(Qt::black);
            const double textWidth = QFontMetricsF(footerFont, &writer).horizontalAdvance(text);
            const double baseline = pageHeight - PointsToPixels(CmToPoints(MarginBottom) - kFooterRisePoints);
            painter.drawText(QPointF(left + (printable.width() - textWidth) / 2, baseline), text);
        }
    }
    layout->setPaintDevice(nullptr);
    return painter.end();
}

} // namespace qv
