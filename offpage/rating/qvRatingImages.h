#pragma once
// The pictures beside the rating view's reports: the background strip and the four group
// pictures, copied from the resources, and "svi_index.jpg", the rating index picture with the
// rating written on it.

#include <QImage>
#include <QString>

namespace qvRating {

// The rating index picture with the rating in percent ("#0.00") on it, in a narrow bold sans
// of 28 points, light blue one pixel below and right of the dark blue text.
QImage DrawRatingIndex(double ratingPercent);
// Writes the pictures into folder. Raises std::runtime_error when one cannot be written.
void PrepareReportImages(const QString &folder, double ratingPercent);

} // namespace qvRating
