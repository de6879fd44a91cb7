#include "skUpdate.h"

#include "skUpdateSettings.h"

#include "app/qvOptions.h"
#include "data/qvTextTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sk {
namespace {

QString Text(const char *key) { return qv::TextTable::Text(QStringLiteral("skUpdate"), QString::fromLatin1(key)); }

} // namespace

TfrmUpdater::TfrmUpdater(bool background, QWidget *parent) : QWidget(parent), FBackground(background)
{
    setObjectName(QStringLiteral("frmUpdater"));
    OnEnd = [] { QCoreApplication::quit(); };
    auto *layout = new QVBoxLayout(this);
    lblHeader = new QLabel(this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    layout->addWidget(lblHeader);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    btnSettings = new QPushButton(this);
    btnSettings->setObjectName(QStringLiteral("btnSettings"));
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnSettings);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnSettings, &QPushButton::clicked, this, &TfrmUpdater::btnSettingsClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmUpdater::btnCancelClick);
    FormCreate();
}

TfrmUpdater::~TfrmUpdater() = default;

void TfrmUpdater::FormCreate()
{
    if (g_Language < 1 || g_Language > 4)
        g_Language = 1;
    UpdateStrings();
    resize(560, 360);
}

void TfrmUpdater::UpdateStrings()
{
    const QString title = QStringLiteral("Quorvane 11 - ") + Text("IDS_20");
    QApplication::setApplicationDisplayName(title);
    setWindowTitle(title);
    btnSettings->setText(Text("btnSettings"));
    btnCancel->setText(Text("btnCancel"));
}

void TfrmUpdater::CheckForUpdates()
{
    if (FBackground)
        EndProgram();
}

void TfrmUpdater::btnSettingsClick()
{
    if (ShowUpdateSettings(this))
        SaveUpdaterSettings();
}

void TfrmUpdater::btnCancelClick() { close(); }

void TfrmUpdater::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    EndProgram();
}

void TfrmUpdater::EndProgram()
{
    FEnded = true;
    if (OnEnd)
        OnEnd();
}

} // namespace sk
