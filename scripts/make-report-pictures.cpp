// Draws the pictures of the report support files once; the results are kept in
// resources/html/. Build and run by hand when a picture must change, in a folder of its own:
//   out=$(mktemp -d)
//   g++ -std=c++20 -fPIC scripts/make-report-pictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o "$out/pics"
//   QT_QPA_PLATFORM=offscreen "$out/pics" resources/html && rm -r "$out"
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

// Draws a 16 by 16 badge: a filled disc with a white mark in its centre.
static void Status(const QString &file, QColor colour, const QString &mark)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the disc leaves the corners uncovered, so they must
    // be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(130));
    // The half-pixel inset leaves room for the outline: a pen one pixel wide around 0.5 to 15.5
    // covers 0 to 16 and is not cut at the edge.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"), 7, QFont::Bold);
    p.setFont(font);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, mark);
    // The painter must let go of the image before it is saved.
    p.end();
    image.save(file);
}

// Fills the whole image with a blend, downwards or to the right. No clearing is needed, as the
// fill covers every pixel.
static void Gradient(const QString &file, QSize size, QColor from, QColor to, bool vertical)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, vertical ? 0 : size.width(), vertical ? size.height() : 0);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(image.rect(), g);
    p.end();
    image.save(file);
}

int main(int argc, char **argv)
{
    // Drawing text needs the application object, so it comes before the first picture.
    QGuiApplication app(argc, argv);
    // Without an argument the pictures go to the current folder. A given folder must already
    // exist, since saving does not create it.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') : QString();
    Status(dir + "OK.PNG", QColor(0x2e, 0x9d, 0x3a), QStringLiteral("\u2713"));
    Status(dir + "WARNING.PNG", QColor(0xe8, 0xa3, 0x17), QStringLiteral("!"));
    Status(dir + "ERROR.PNG", QColor(0xcc, 0x2a, 0x2a), QStringLiteral("\u00d7"));
    // One pixel of width holds the full blend, because the colour changes only from top to bottom.
    Gradient(dir + "BG.PNG", {1, 60}, QColor(0xe4, 0xee, 0xfa), Qt::white, true);
    Gradient(dir + "BG2.PNG", {1, 30}, QColor(0x3d, 0x6e, 0xb4), QColor(0x22, 0x4a, 0x87), true);
    Gradient(dir + "BGR.PNG", {1, 30}, QColor(0xc0, 0x39, 0x2b), QColor(0x8e, 0x20, 0x16), true);
    Gradient(dir + "BGS.PNG", {1, 30}, QColor(0xb8, 0xbd, 0xc4), QColor(0x80, 0x86, 0x8e), true);

    // JPEG has no transparency, hence the opaque format and the white ground.
    QImage logo(180, 48, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x22, 0x4a, 0x87));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 6, 36, 36), 6, 6);
    // Text is drawn with the pen, so the NoPen that kept the square without an outline must be
    // replaced before the letter.
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 18, QFont::Bold));
    p.drawText(QRect(4, 6, 36, 36), Qt::AlignCenter, QStringLiteral("Q"));
    p.setPen(QColor(0x22, 0x4a, 0x87));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold));
    // The text area starts 8 pixels right of the square, which ends at 40, and runs to the right
    // edge: 48 + 132 = 180.
    p.drawText(QRect(48, 0, 132, 48), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Quorvane 11"));
    p.end();
    logo.save(dir + "DEF_LOGO.JPG", "JPG", 90);
    return 0;
}
