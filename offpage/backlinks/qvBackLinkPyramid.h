#pragma once
// The summary page's two pyramid charts: the toolbar-rank and the domain-authority
// distribution of the back links, drawn on an image of the paint box's size. Six layers of
// equal height cut from a triangle 60 % as wide and 80 % as high as the image (lower where the
// image has no room for that below the title line), the widest (bucket 0) at the bottom, each
// filled in its colour, outlined in sienna, with its count in the middle and its legend to the
// right; the line "Total analyzed: %d of %d" above.

#include "qvBackLinkStatistics.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>

namespace qvBackLinks {

enum class TPyramidKind { PageRank, DomainAuthority };

// The six legend texts from the bottom layer up.
QStringList PyramidLegends(TPyramidKind kind);
// Layer colours from the bottom: moccasin, misty rose, linen, sandy brown, gold, goldenrod.
QColor PyramidLayerColor(int layer);

struct TPyramidGeometry {
    int Left = 0, Top = 0;        // the triangle's bounding box
    int Width = 0, LayerHeight = 0;
    // The bounding rectangle of a layer (0 at the bottom).
    QRect LayerRect(int layer) const;
    // The triangle's width at a height inside it.
    double WidthAt(int y) const;
};
TPyramidGeometry PyramidGeometry(const QSize &size);

QImage PaintPyramid(const QSize &size, const TBuckets &buckets, TPyramidKind kind, int totalAnalized,
                    int totalAvailable);

} // namespace qvBackLinks
