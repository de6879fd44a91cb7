/*
 * Moves the updater's settings between the settings store, the g_ values and a small dialog.
 * LoadUpdaterSettings fills the g_ values, the dialog shows and changes two of them, and
 * SaveUpdaterSettings writes them back; the dialog itself saves nothing to the store. The server
 * address, the public key and the news pages bypass the g_ values and are read from the store when
 * asked for, with built-in defaults.
 */
#include "skUpdateSettings.h"

#include "app/qvOptions.h"
#include "app/qvUIStyle.h"
#include "data/qvTextTable.h"
#include "platform/qvRegistry.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace sk {
namespace {

QString UpdateSettingsText(const char *key) { return qv::TextTable::Text(QStringLiteral("skUpdateSettings"), QString::fromLatin1(key)); }

// The load and save functions use the same constants, so a key cannot be read under one name and
// written under another.
const QString kLanguage = QStringLiteral("g_Language");
const QString kTheme = QStringLiteral("g_Theme");
const QString kLastCheck = QStringLiteral("g_LastCheck");
const QString kUpdateInterval = QStringLiteral("g_UpdateInterval");
const QString kUpdateMode = QStringLiteral("g_UpdateMode");
const QString kTimeout = QStringLiteral("g_Timeout");

const QString kDefaultUpdateServer = QStringLiteral("https://kestrune.example");
// The public half of the maker's release key; its private half signs every release's
// information file and never leaves the release machine.
const QString kDefaultPublicKey = QStringLiteral("qf21zDlotX4Qo6/VEum+HdHdGAhLgKFdN/r3ojY+Yz4=");
const QString kDefaultNewsPage = QStringLiteral("https://kestrune.example/quorvane/news/");
const QString kDefaultNewsPageGerman = QStringLiteral("https://kestrune.example/de/quorvane/news/");

// A value that is present but blank counts as missing: "   " is trimmed to nothing and gives the
// default. Clearing an entry therefore restores the built-in value.
QString ReadSetting(const char *name, const QString &defaultValue)
{
    const QString value = TRegistryIniFile().ReadString(SettingsSection, QString::fromLatin1(name), defaultValue).trimmed();
    return value.isEmpty() ? defaultValue : value;
}

} // namespace

void LoadUpdaterSettings()
{
    const TRegistryIniFile settings;
    // Passing the current value as default means that a missing key changes nothing, so the g_
    // values need sensible contents before the call. Mode and interval are taken as stored; the
    // dialog copes with values outside their ranges.
    g_Language = settings.ReadInteger(SettingsSection, kLanguage, g_Language);
    g_Theme = settings.ReadString(SettingsSection, kTheme, g_Theme);
    g_LastCheck = settings.ReadInteger(SettingsSection, kLastCheck, g_LastCheck);
    g_UpdateInterval = settings.ReadInteger(SettingsSection, kUpdateInterval, g_UpdateInterval);
    g_UpdateMode = settings.ReadInteger(SettingsSection, kUpdateMode, g_UpdateMode);
    g_Timeout = settings.ReadInteger(SettingsSection, kTimeout, g_Timeout);
}

bool SaveUpdaterSettings()
{
    TRegistryIniFile settings;
    settings.WriteInteger(SettingsSection, kLastCheck, g_LastCheck);
    settings.WriteInteger(SettingsSection, kUpdateInterval, g_UpdateInterval);
    settings.WriteInteger(SettingsSection, kUpdateMode, g_UpdateMode);
    // The result comes from this call alone; the g_ values stay as they are when it fails.
    return settings.UpdateFile();
}

void ApplyUpdaterStyle()
{
    qv::RememberSystemStyle();
    qv::ApplyUIStyle(g_Theme); // an unknown style keeps the current look
}

bool IsBackgroundStart(const QStringList &arguments)
{
    // The size test keeps at(1) within the list when only the program's name is given. The
    // position counts: "/bg" as the second argument does not match.
    return arguments.size() > 1 && arguments.at(1) == QLatin1String("/bg");
}

QString UpdateServer()
{
    QString server = ReadSetting("UpdateServer", kDefaultUpdateServer);
    // The file paths appended to this address begin with "/", so a slash left here would be
    // doubled. The loop also removes several in a row.
    while (server.endsWith(u'/'))
        server.chop(1);
    return server;
}

QByteArray UpdatePublicKey() { return ReadSetting("UpdatePublicKey", kDefaultPublicKey).toLatin1(); }

QString NewsPage(int language)
{
    // Language 2 selects the German page; any other number gets the general one.
    return language == 2 ? ReadSetting("NewsPageGerman", kDefaultNewsPageGerman) : ReadSetting("NewsPage", kDefaultNewsPage);
}

TfrmUpdateSettings::TfrmUpdateSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdateSettings"));
    setWindowTitle(UpdateSettingsText("Caption"));
    auto *layout = new QVBoxLayout(this);

    auto *group = new QGroupBox(UpdateSettingsText("GroupBox1"), this);
    auto *modes = new QVBoxLayout(group);
    // Takes the member pointer by reference and fills it. The name serves both as the key of the
    // caption and as the object name, so the two have to stay equal.
    auto radio = [&](QRadioButton *&button, const char *name) {
        button = new QRadioButton(UpdateSettingsText(name), group);
        button->setObjectName(QString::fromLatin1(name));
        modes->addWidget(button);
        // clicked comes from the user's action and not from setChecked, so LoadValues has to call
        // UpdateIntervalState itself.
        connect(button, &QRadioButton::clicked, this, &TfrmUpdateSettings::UpdateIntervalState);
    };
    radio(rbAutoDownload, "rbAutoDownload");
    radio(rbAutoPrompt, "rbAutoPrompt");
    radio(rbNoAutoUpdates, "rbNoAutoUpdates");
    layout->addWidget(group);

    // The spin box sits centred on its label's line.
    auto *interval = new QHBoxLayout;
    lblInterval = new QLabel(UpdateSettingsText("lblInterval"), this);
    lblInterval->setObjectName(QStringLiteral("lblInterval"));
    seInterval = new QSpinBox(this);
    seInterval->setObjectName(QStringLiteral("seInterval"));
    seInterval->setRange(kMinUpdateInterval, kMaxUpdateInterval);
    lblInterval->setBuddy(seInterval);
    interval->addWidget(lblInterval, 0, Qt::AlignVCenter);
    interval->addWidget(seInterval, 0, Qt::AlignVCenter);
    interval->addStretch(1);
    layout->addLayout(interval);

    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(UpdateSettingsText("btnOK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = buttons->addButton(UpdateSettingsText("btnCancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Needs the radio buttons and the spin box, with its range set, so it runs after they have
    // been built.
    LoadValues();
}

void TfrmUpdateSettings::LoadValues()
{
    switch (g_UpdateMode) {
    case umAutoPrompt:
        rbAutoPrompt->setChecked(true);
        break;
    case umNoAutoUpdates:
        rbNoAutoUpdates->setChecked(true);
        break;
    default: // a stored value outside the three modes shows the first
        rbAutoDownload->setChecked(true);
        break;
    }
    // The spin box limits the value to its range: a stored 45 is shown as 30, and OK then stores
    // 30.
    seInterval->setValue(g_UpdateInterval);
    UpdateIntervalState();
}

void TfrmUpdateSettings::StoreValues() const
{
    // Automatic download is what remains when neither other button is checked, matching
    // LoadValues: a stored mode of 7 shows the first button, and OK turns it into 0.
    g_UpdateMode = rbNoAutoUpdates->isChecked() ? umNoAutoUpdates : rbAutoPrompt->isChecked() ? umAutoPrompt : umAutoDownload;
    // Taken even while the box is disabled, so the interval survives a period without automatic
    // checks.
    g_UpdateInterval = seInterval->value();
}

void TfrmUpdateSettings::UpdateIntervalState()
{
    const bool automatic = !rbNoAutoUpdates->isChecked();
    lblInterval->setEnabled(automatic);
    seInterval->setEnabled(automatic);
}

bool ShowUpdateSettings(QWidget *parent)
{
    TfrmUpdateSettings dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog is closed but still exists, so its controls can be read. Cancel returns before
    // this and leaves the g_ values alone.
    dialog.StoreValues();
    return true;
}

} // namespace sk
