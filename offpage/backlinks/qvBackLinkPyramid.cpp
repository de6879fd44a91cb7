/*
 * Paints a distribution of links as a triangle cut into layers, with a title, counts and legends.
 * PaintPyramid takes its measures from PyramidGeometry and then draws layer by layer. The layer
 * index ties everything together: bucket, colour, legend and rectangle of the same index belong to
 * each other, with 0 at the bottom.
 */
#include "qvBackLinkPyramid.h"

#include "qvBackLinkColumns.h"

#include "data/qvSharedTexts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace qvBackLinks {

namespace {

constexpr int kMargin = 20;
constexpr int kTitleBottom = 52; // the title line's rectangle ends here
constexpr int kPyramidTop = kTitleBottom + 4;
constexpr int kBottomMargin = 4; // the bottom layer's outline stays inside the image
constexpr int kLegendGap = 10;
const QColor kSienna(0xA0, 0x52, 0x2D);

QString Number(int value) { return QString::number(value); }

} // namespace

QStringList PyramidLegends(TPyramidKind kind)
{
    // PaintPyramid indexes this list by layer, so either kind must give one text per bucket, in
    // bucket order: one, four from the loop, and one.
    QStringList legends;
    switch (kind) {
    case TPyramidKind::PageRank:
        legends << BackLinksText("IDS_10");
        for (int rank = 2; rank <= 5; ++rank)
            legends << qv::FormatText(BackLinksText("PageRankN"), {Number(rank)});
        legends << BackLinksText("IDS_11");
        break;
    case TPyramidKind::DomainAuthority:
        legends << BackLinksText("IDS_108");
        // The loop gives the pairs 20 and 30, 30 and 40, 40 and 50, 50 and 60.
        for (int low = 20; low <= 50; low += 10)
            legends << qv::FormatText(BackLinksText("IDS_111"), {Number(low), Number(low + 10)});
        legends << BackLinksText("IDS_110");
        break;
    }
    return legends;
}

QColor PyramidLayerColor(int layer)
{
    static const QColor colors[kBucketCount] = {QColor(0xFF, 0xE4, 0xB5), QColor(0xFF, 0xE4, 0xE1),
                                                QColor(0xFA, 0xF0, 0xE6), QColor(0xF4, 0xA4, 0x60),
                                                QColor(0xFF, 0xD7, 0x00), QColor(0xDA, 0xA5, 0x20)};
    // An index out of range takes the colour of the nearest end.
    return colors[qBound(0, layer, kBucketCount - 1)];
}

QRect TPyramidGeometry::LayerRect(int layer) const
{
    // Built up from LayerHeight, so the layers meet without gaps. With Top 56 and LayerHeight 40
    // the bottom is 296; layer 0 starts at 256 and layer 5 at 56, which is Top again.
    const int bottom = Top + kBucketCount * LayerHeight;
    return QRect(Left, bottom - (layer + 1) * LayerHeight, Width, LayerHeight);
}

double TPyramidGeometry::WidthAt(int y) const
{
    const int height = kBucketCount * LayerHeight;
    // Grows evenly from 0 at Top to Width at the bottom: with Width 300, height 240 and Top 56, y
    // 176 gives 150. A height of 0 is caught before the division.
    return height > 0 ? double(Width) * (y - Top) / height : 0;
}

TPyramidGeometry PyramidGeometry(const QSize &size)
{
    TPyramidGeometry g;
    g.Width = int(std::lround(size.width() * 0.6));
    // Below the title line, and lower than the image never: a short image gets a lower pyramid.
    const int room = size.height() - kPyramidTop - kBottomMargin;
    // An image of 500 x 300 has room for 240, which is also 80 %, so layers are 40 high. At 500 x
    // 200 the room of 140 wins over 160. An image lower than 60 gives 0 instead of a negative
    // height.
    const int height = qMax(0, qMin(int(std::lround(size.height() * 0.8)), room));
    // Whole pixels only: 140 gives layers of 23, and 2 pixels stay unused.
    g.LayerHeight = height / kBucketCount;
    g.Left = kMargin;
    g.Top = kPyramidTop;
    return g;
}

QImage PaintPyramid(const QSize &size, const TBuckets &buckets, TPyramidKind kind, int totalAnalized,
                    int totalAvailable)
{
    // QPainter cannot paint on an image without pixels, so an empty size becomes 1 x 1.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    const TPyramidGeometry g = PyramidGeometry(size);

    const QRect titleRect(kMargin, kMargin, g.Width, kTitleBottom - kMargin);
    const QString title = qv::FormatText(BackLinksText("IDS_94"), {Number(totalAnalized), Number(totalAvailable)});
    painter.setPen(Qt::black);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(title, Qt::ElideMiddle, titleRect.width()));

    const QStringList legends = PyramidLegends(kind);
    const double centre = g.Left + g.Width / 2.0;
    for (int layer = 0; layer < kBucketCount; ++layer) {
        const QRect rect = g.LayerRect(layer);
        const double topHalf = g.WidthAt(rect.top()) / 2;
        // Not rect.bottom(), which in QRect is one less than top plus height: the lower edge has
        // to match the upper edge of the layer below.
        const double bottomHalf = g.WidthAt(rect.top() + rect.height()) / 2;
        QPolygonF shape;
        shape << QPointF(centre - topHalf, rect.top()) << QPointF(centre + topHalf, rect.top())
              << QPointF(centre + bottomHalf, rect.top() + rect.height())
              << QPointF(centre - bottomHalf, rect.top() + rect.height());
        painter.setPen(kSienna);
        painter.setBrush(PyramidLayerColor(layer));
        painter.drawPolygon(shape);

        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // The tip is the narrowest layer, so its count is drawn as a bare number.
        const QString count = layer < kBucketCount - 1
                                  ? qv::FormatText(BackLinksText("LayerLinks"), {Number(buckets[layer])})
                                  : Number(buckets[layer]);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, count);
        // Takes what is left beside the triangle: at width 500 it starts at 330 and is 170 wide.
        // In a narrow image the rest could be negative, hence the qMax.
        const QRect legendRect(g.Left + g.Width + kLegendGap, rect.top(), qMax(0, size.width() - g.Left - g.Width - kLegendGap),
                               rect.height());
        painter.drawText(legendRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, legends[layer]);
    }
    return image;
}

} // namespace qvBackLinks
