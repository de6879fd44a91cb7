/*
 * Builds the start window once, in its constructor: palette first, then image, product name,
 * version and notice stacked in one vertical layout. Version and notice texts come from the text
 * table. The version label is kept so that its text can be read back later.
 */
#include "qvSplashQV.h"

#include "data/qvTextTable.h"
#include "platform/qvVersionRecord.h"

#include <QCoreApplication>
#include <QDate>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QString SplashText(const char *key) { return qv::qvText(QStringLiteral("qvSplashQV"), QString::fromLatin1(key)); }
}

TfrmSplashMain::TfrmSplashMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplashMain"));
    setWindowTitle(QCoreApplication::applicationName());
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x1b, 0x4f, 0x91));
    colours.setColor(QPalette::WindowText, Qt::white);
    // The labels are made as children after this and take the white text colour from the window.
    setPalette(colours);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 16);
    auto *image = new QLabel(this);
    image->setPixmap(QIcon(QStringLiteral(":/images/quorvane11.svg")).pixmap(128, 128));
    image->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);
    auto *name = new QLabel(QCoreApplication::applicationName(), this);
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 2.2);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    FVersion = new QLabel(SplashText("lblVersion").arg(qv::platform::ProgramVersion().section(QLatin1Char('.'), 0, 2)), this);
    FVersion->setObjectName(QStringLiteral("lblVersion"));
    FVersion->setAlignment(Qt::AlignCenter);
    layout->addWidget(FVersion);
    // The year is read when the window is built and fills the text's placeholder.
    auto *notice = new QLabel(SplashText("lblCopy").arg(QDate::currentDate().year()), this);
    notice->setObjectName(QStringLiteral("lblCopy"));
    notice->setAlignment(Qt::AlignCenter);
    layout->addWidget(notice);
    setFixedSize(440, 300);
}

QString TfrmSplashMain::VersionText() const { return FVersion->text(); }
