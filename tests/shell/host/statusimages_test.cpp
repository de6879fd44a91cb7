// The status pictures every feature view draws from: each index has its own picture, and the
// states and values of the analyses map to the pictures their lists show.

#include "host/qvStatusImages.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <set>

using namespace qv;

// Catches a missing or unreadable picture file (an empty cell in every list) and two indexes
// that show the same picture.
TEST(StatusImages, EveryIndexHasAPictureOfItsOwn)
{
    std::set<QByteArray> seen;
    for (int i = 0; i < kStatusImageCount; ++i) {
        SCOPED_TRACE(i);
        const QImage image = StatusIcon(i).pixmap(16, 16).toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(16, 16));
        const QByteArray bits(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
        EXPECT_TRUE(seen.insert(bits).second) << "the same picture as an earlier index";
    }
    EXPECT_TRUE(StatusIcon(-1).isNull());
    EXPECT_TRUE(StatusIcon(kStatusImageCount).isNull());
}

// Catches band edges off by one (74/75, 24/25) and states shown with another state's picture.
TEST(StatusImages, StatesAndValuesMapToTheirPictures)
{
    const std::pair<int, int> ratings[] = {{100, kImgOK}, {75, kImgOK}, {74, kImgWarning}, {25, kImgWarning},
                                           {24, kImgError}, {0, kImgError}};
    for (const auto &[value, image] : ratings)
        EXPECT_EQ(RatingImage(value), image) << value;
    const std::pair<int, int> importances[] = {{-1, -1}, {0, kImgLessImportant}, {1, kImgImportant},
                                               {2, kImgVeryImportant}, {3, -1}};
    for (const auto &[importance, image] : importances)
        EXPECT_EQ(ImportanceImage(importance), image) << importance;
    EXPECT_EQ(OptimizationStatusImage(osUnknown), kImgWarning);
    EXPECT_EQ(OptimizationStatusImage(osOptimized), kImgOK);
    EXPECT_EQ(OptimizationStatusImage(osNotoptimized), kImgError);
    EXPECT_EQ(OptimizationStatusImage(osExcluded), kImgExcluded);
    EXPECT_EQ(CheckStatusImage(visPending), -1);
    EXPECT_EQ(CheckStatusImage(visActive), kImgRunning);
    EXPECT_EQ(CheckStatusImage(visCompleted), kImgCompleted);
    EXPECT_EQ(CheckStatusImage(visAborted), kImgFailed);
    EXPECT_EQ(CheckStatusImage(visFailed), kImgFailed);
}
