// The pictures beside the rating reports: every file the report pages name is written, and the
// rating index picture carries the rating in its two colours.

#include "rating/qvRatingImages.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Pixels of the region where the figure is written that are close to colour (JPEG shifts colours
// a little).
int PixelsNear(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 48; y < std::min(image.height(), 100); ++y)
        for (int x = 24; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 24 && std::abs(pixel.green() - colour.green()) < 24
                && std::abs(pixel.blue() - colour.blue()) < 24)
                ++count;
        }
    return count;
}

const QColor kShadow(143, 186, 255);
const QColor kText(24, 58, 140);

// Catches a report folder without the pictures its pages name, and a rating index picture
// without the figure in both colours.
TEST(RatingImages, ReportFolderGetsEveryPictureAndTheIndexShowsTheRating)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    qvRating::PrepareReportImages(folder.path(), 43.75);
    for (const char *name : {"bg4.png", "bookmarks.png", "sitepop.png", "siterank.png", "tecanalysis.png"}) {
        const QImage picture(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        EXPECT_FALSE(picture.isNull()) << name;
    }
    const QImage index(QDir(folder.path()).filePath(QStringLiteral("svi_index.jpg")), "JPEG");
    ASSERT_FALSE(index.isNull());

    const QImage bare(QStringLiteral(":/html/SVI_INDEX.BMP"));
    ASSERT_EQ(index.size(), bare.size());
    EXPECT_EQ(PixelsNear(bare, kShadow), 0);
    EXPECT_EQ(PixelsNear(bare, kText), 0);
    EXPECT_GT(PixelsNear(index, kShadow), 20);
    EXPECT_GT(PixelsNear(index, kText), 100);
    // A longer figure reaches further right.
    const auto rightmostText = [](const QImage &image) {
        int right = 0;
        for (int y = 48; y < 100; ++y)
            for (int x = 24; x < image.width(); ++x)
                if (std::abs(image.pixelColor(x, y).blue() - kText.blue()) < 24 && image.pixelColor(x, y).red() < 60)
                    right = std::max(right, x);
        return right;
    };
    EXPECT_GT(rightmostText(qvRating::DrawRatingIndex(100)), rightmostText(qvRating::DrawRatingIndex(5)));
}

// Catches a report written into a folder that cannot take its pictures without a word.
TEST(RatingImages, UnwritableFolderRaises)
{
    EXPECT_THROW(qvRating::PrepareReportImages(QStringLiteral("/proc/no-such-folder"), 1), std::runtime_error);
}

} // namespace
