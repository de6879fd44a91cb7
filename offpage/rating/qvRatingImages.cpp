#include "qvRatingImages.h"

#include "qvRatingReport.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>

#include <stdexcept>

namespace qvRating {

namespace {

const char *const kReportPictures[] = {"bg4.png", "bookmarks.png", "sitepop.png", "siterank.png", "tecanalysis.png"};

// Where the figure is written: its shadow first, then the text one pixel up and left.
constexpr QPoint kShadowAt(25, 49);
constexpr QPoint kTextAt(24, 48);
const QColor kShadowColour(143, 186, 255);
const QColor kTextColour(24, 58, 140);

QFont IndexFont()
{
    QFont font;
    // The narrow face the picture was laid out for, else the nearest narrow sans installed.
    font.setFamilies({QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    font.setStretch(QFont::Condensed);
    font.setPointSize(28);
    font.setBold(true);
    return font;
}

// Text drawn with its cell's top left corner at point, as the picture's layout expects.
void DrawAt(QPainter &painter, const QPoint &point, const QColor &colour, const QString &text)
{
    painter.setPen(colour);
    painter.drawText(QRect(point, QSize(1000, 1000)), Qt::AlignLeft | Qt::AlignTop, text);
}

void CopyResource(const QString &resource, const QString &fileName)
{
    QFile::remove(fileName);
    if (!QFile::copy(resource, fileName))
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\".").arg(fileName).toStdString());
    QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace

QImage DrawRatingIndex(double ratingPercent)
{
    QImage picture(QStringLiteral(":/html/SVI_INDEX.BMP"));
    if (picture.isNull())
        throw std::runtime_error("The rating index picture is missing.");
    picture = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setFont(IndexFont());
    const QString figure = PercentText(ratingPercent);
    DrawAt(painter, kShadowAt, kShadowColour, figure);
    DrawAt(painter, kTextAt, kTextColour, figure);
    return picture;
}

void PrepareReportImages(const QString &folder, double ratingPercent)
{
    const QDir dir(folder);
    for (const char *name : kReportPictures)
        CopyResource(QStringLiteral(":/html/") + QString::fromLatin1(name).toUpper(), dir.filePath(QString::fromLatin1(name)));
    const QString index = dir.filePath(QStringLiteral("svi_index.jpg"));
    if (!DrawRatingIndex(ratingPercent).save(index, "JPEG", 90))
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\".").arg(index).toStdString());
}

} // namespace qvRating
