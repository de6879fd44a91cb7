/*
 * Shows a modal box with the program and database versions and a few links, and keeps its frame
 * inside the monitor's work area. ShowAbout holds the box on the stack for as long as it is open,
 * and the constructor fills it once from the text table. The links share one helper that looks up
 * and opens its address only when clicked. While the box is visible, moves pass through moveEvent,
 * which takes the corrected position from a free function without state.
 */
#include "qvAboutQV.h"

#include "data/qvTextTable.h"
#include "platform/qvRegistry.h"
#include "platform/qvVersionRecord.h"
#include "web/qvWebSettings.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString AboutText(const char *key) { return qv::qvText(QStringLiteral("qvAboutQV"), QString::fromLatin1(key)); }

// "11.0.0.1" -> "11.0.0": major, minor and release.
QString ThreePartVersion(const QString &version) { return version.section(QLatin1Char('.'), 0, 2); }

constexpr int kEdgeDistance = 10;

} // namespace

QPoint KeepInsideWorkArea(const QRect &frame, const QRect &workArea)
{
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. With a work area 1920
    // wide from 0 and a frame 400 wide, x = 1700 becomes 1919 + 1 - 10 - 400 = 1510. For a frame
    // too large to fit, the later max wins, so its top left corner stays visible.
    QPoint pos = frame.topLeft();
    pos.setX(std::min(pos.x(), workArea.right() + 1 - kEdgeDistance - frame.width()));
    pos.setX(std::max(pos.x(), workArea.left() + kEdgeDistance));
    pos.setY(std::min(pos.y(), workArea.bottom() + 1 - kEdgeDistance - frame.height()));
    pos.setY(std::max(pos.y(), workArea.top() + kEdgeDistance));
    return pos;
}

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(AboutText("Caption").arg(QCoreApplication::applicationName()));
    auto *layout = new QHBoxLayout(this);
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image2"));
    image->setPixmap(QIcon(QStringLiteral(":/images/quorvane11.svg")).pixmap(256, 256));
    layout->addWidget(image, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    auto *name = new QLabel(AboutText("Label8"), this);
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 2);
    nameFont.setBold(true);
    name->setFont(nameFont);
    texts->addWidget(name);
    FVersion = new QLabel(AboutText("lblVersion")
                              .arg(ThreePartVersion(qv::platform::ProgramVersion()), AboutDatabaseVersion()),
                          this);
    FVersion->setObjectName(QStringLiteral("lblVersion"));
    texts->addWidget(FVersion);
    texts->addSpacing(12);
    texts->addWidget(MakeLink(AboutText("Label1").arg(QCoreApplication::applicationName()), QStringLiteral("ProductURL")));
    texts->addWidget(MakeLink(AboutText("Label3"), QStringLiteral("SupportURL")));
    texts->addStretch(1);
    texts->addWidget(MakeLink(AboutText("Notice").arg(QDate::currentDate().year()), QStringLiteral("MakerURL")));
    auto *ok = new QPushButton(AboutText("Button1"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    texts->addWidget(ok, 0, Qt::AlignRight);
    layout->addLayout(texts, 1);
    ok->setFocus();
}

// The text comes in unescaped and is escaped where it enters the markup, here and again on a
// click. The lambda copies text and key, because the references are gone when the link is used.
QLabel *TfrmAbout::MakeLink(const QString &text, const QString &addressKey)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), this);
    label->setCursor(Qt::PointingHandCursor);
    connect(label, &QLabel::linkActivated, this, [label, text, addressKey] {
        // A visited link turns purple.
        label->setText(QStringLiteral("<a href=\"#\" style=\"color:purple\">%1</a>").arg(text.toHtmlEscaped()));
        QDesktopServices::openUrl(QUrl(MakerSiteAddress(qv::qvText(QStringLiteral("qvAboutQV"), addressKey))));
    });
    return label;
}

QString TfrmAbout::VersionText() const { return FVersion->text(); }

void TfrmAbout::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // move() can deliver another move event before it returns; FCorrecting makes that nested call
    // stop here. Moves before the box is visible are not corrected.
    if (FCorrecting || !isVisible())
        return;
    const QScreen *monitor = screen();
    if (!monitor)
        return;
    const QPoint wanted = KeepInsideWorkArea(frameGeometry(), monitor->availableGeometry());
    if (wanted != frameGeometry().topLeft()) {
        FCorrecting = true;
        move(wanted);
        FCorrecting = false;
    }
}

void ShowAbout()
{
    TfrmAbout box(QApplication::activeWindow());
    box.exec();
}

QString AboutDatabaseVersion()
{
    // The update service records the installed database package in "DB".
    const TRegistryIniFile settings;
    // An absent and an empty value look alike here, and both lead to the fallback below.
    const QString installed = settings.ReadString(QString(), QStringLiteral("DB"), QString());
    if (!installed.isEmpty())
        return installed;
    return settings.ReadString(QStringLiteral("db.inf"), QStringLiteral("Version"), QStringLiteral("4.0.0"));
}
