// The pyramid charts drawn on an image: each layer in its colour and with its count, the
// legends of both kinds.

#include "QStringPrinter.h"

#include "backlinks/qvBackLinkPyramid.h"

#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"

#include <gtest/gtest.h>

using namespace qvBackLinks;

namespace {

class BackLinkPyramid : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        qv::LoadSharedTexts();
    }
};

bool IsDark(QRgb pixel) { return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100; }

// Whether text was drawn in the middle band of a layer (the outline is sienna, not dark).
bool HasTextNearCentre(const QImage &image, const QRect &layer)
{
    const QPoint c = layer.center();
    for (int y = layer.top() + 2; y < layer.bottom() - 1; ++y)
        for (int x = c.x() - 8; x <= c.x() + 8; ++x)
            if (IsDark(image.pixel(x, y)))
                return true;
    return false;
}

} // namespace

// Catches layers drawn upside down, in the wrong colour or without their counts.
TEST_F(BackLinkPyramid, EachLayerHasItsColourAndCount)
{
    const QSize size(900, 600);
    const QImage image = PaintPyramid(size, TBuckets{12, 3, 0, 7, 1, 2}, TPyramidKind::PageRank, 20, 25);
    ASSERT_EQ(image.size(), size);
    const TPyramidGeometry g = PyramidGeometry(size);
    EXPECT_EQ(g.Width, 540);
    EXPECT_EQ(g.LayerHeight, 80);
    for (int layer = 0; layer < kBucketCount; ++layer) {
        const QRect rect = g.LayerRect(layer);
        const int y = rect.center().y();
        // A quarter of the layer's width left of the middle: inside the layer, clear of its count.
        const int x = int(rect.center().x() - g.WidthAt(y) / 4);
        EXPECT_EQ(QColor(image.pixel(x, y)), PyramidLayerColor(layer)) << "layer " << layer;
        EXPECT_TRUE(HasTextNearCentre(image, rect)) << "layer " << layer;
    }
    EXPECT_EQ(PyramidLayerColor(0), QColor(0xFF, 0xE4, 0xB5));
    EXPECT_EQ(PyramidLayerColor(5), QColor(0xDA, 0xA5, 0x20));
}

// Catches a bottom layer cut off by a short paint box (its outline drawn below the image) and a
// top layer drawn over the title line.
TEST_F(BackLinkPyramid, ShortImagesHoldTheWholePyramidBelowTheTitle)
{
    for (const int height : {160, 200, 250, 299, 320, 600}) {
        const QSize size(500, height);
        const QImage image = PaintPyramid(size, TBuckets{12, 3, 0, 7, 1, 2}, TPyramidKind::PageRank, 20, 25);
        const TPyramidGeometry g = PyramidGeometry(size);
        ASSERT_GT(g.LayerHeight, 10) << height;
        const QRect bottom = g.LayerRect(0);
        const int edge = bottom.top() + bottom.height(); // where the bottom outline runs
        EXPECT_LT(edge, height) << height;
        EXPECT_EQ(QColor(image.pixel(bottom.center().x(), edge)), QColor(0xA0, 0x52, 0x2D)) << height;
        EXPECT_TRUE(HasTextNearCentre(image, bottom)) << height;
        EXPECT_GE(g.LayerRect(kBucketCount - 1).top(), 52) << height;
    }
}

// Catches legends in the wrong order or with the wrong bounds.
TEST_F(BackLinkPyramid, Legends)
{
    EXPECT_EQ(PyramidLegends(TPyramidKind::PageRank),
              QStringList({"PageRank 1 or 0", "PageRank 2", "PageRank 3", "PageRank 4", "PageRank 5",
                           "PageRank 6 or more"}));
    EXPECT_EQ(PyramidLegends(TPyramidKind::DomainAuthority),
              QStringList({"Less than 20", "Between 20 and 30", "Between 30 and 40", "Between 40 and 50",
                           "Between 50 and 60", "More than 60"}));
}
