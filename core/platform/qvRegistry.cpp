/*
 * Keeps registry-style settings in an INI file through QSettings. The key given to the constructor
 * selects the file; section and value names are then mapped to QSettings paths by GroupOf and
 * KeyOf, and the integer and Boolean calls go through the string ones. Writes stay pending in
 * QSettings until it syncs, at the latest in the destructor, which calls UpdateFile.
 */
#include "platform/qvRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Registry paths use "\"; QSettings groups use "/".
QString GroupOf(const QString &section)
{
    // Leading delimiters are dropped, so "\Tools\Scanner" and "Tools\Scanner" both give
    // "Tools/Scanner".
    QString group = section;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);
    return group;
}

QString KeyOf(const QString &section, const QString &name)
{
    const QString group = GroupOf(section);
    // With an empty section the bare name is the key; a "/" in front would be left over otherwise.
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}

// Creates the file empty and owner-only before QSettings first writes it, so the secrets in it
// are never readable by others, not even for a moment.
void CreateOwnerOnlyFile(const QString &fileName)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // O_EXCL makes the call fail when the file exists, so existing settings are left alone. A
    // failure is not reported here; it shows later in the status UpdateFile returns.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

TRegistryIniFile::TRegistryIniFile(const QString &key)
{
    const QString fileName = FileNameForKey(key);
    // Must come before the QSettings object, which would otherwise create the file itself with the
    // default permissions.
    CreateOwnerOnlyFile(fileName);
    FSettings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

TRegistryIniFile::~TRegistryIniFile()
{
    UpdateFile();
}

QString TRegistryIniFile::FileNameForKey(const QString &key)
{
    QString path = GroupOf(key);
    // Only a leading "Software/" is cut, in any letter case: "\Software\A\B 1" becomes "A/B 1.ini"
    // below the configuration folder.
    if (path.startsWith(QLatin1String("Software/"), Qt::CaseInsensitive))
        path.remove(0, int(qstrlen("Software/")));
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(configFolder).filePath(path + QStringLiteral(".ini"));
}

QString TRegistryIniFile::FileName() const
{
    return FSettings->fileName();
}

QString TRegistryIniFile::ReadString(const QString &section, const QString &name, const QString &defaultValue) const
{
    const QVariant value = FSettings->value(KeyOf(section, name));
    // Only a missing value gives the default; one that is present but empty is returned as an
    // empty string.
    if (!value.isValid())
        return defaultValue;
    // An unquoted comma in a hand-edited file makes QSettings read a list.
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

int TRegistryIniFile::ReadInteger(const QString &section, const QString &name, int defaultValue) const
{
    bool ok = false;
    // A missing value is read as empty text, which fails to convert just as "12x" does, so both
    // end at the default; " 12 " gives 12.
    const int number = ReadString(section, name, QString()).trimmed().toInt(&ok, 10);
    return ok ? number : defaultValue;
}

bool TRegistryIniFile::ReadBool(const QString &section, const QString &name, bool defaultValue) const
{
    // The default passes through as 1 or 0, so text that is no number, even "true", yields the
    // default.
    return ReadInteger(section, name, defaultValue ? 1 : 0) != 0;
}

void TRegistryIniFile::WriteString(const QString &section, const QString &name, const QString &value)
{
    FSettings->setValue(KeyOf(section, name), value);
}

void TRegistryIniFile::WriteInteger(const QString &section, const QString &name, int value)
{
    WriteString(section, name, QString::number(value));
}

void TRegistryIniFile::WriteBool(const QString &section, const QString &name, bool value)
{
    WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TRegistryIniFile::ValueExists(const QString &section, const QString &name) const
{
    return FSettings->contains(KeyOf(section, name));
}

bool TRegistryIniFile::SectionExists(const QString &section) const
{
    const QString group = GroupOf(section);
    // The key's own section counts as present even when it holds no values.
    if (group.isEmpty())
        return true;
    FSettings->beginGroup(group);
    // allKeys also looks into nested groups, so a section that has only sub-sections with values
    // exists too.
    const bool exists = !FSettings->allKeys().isEmpty();
    FSettings->endGroup();
    return exists;
}

QStringList TRegistryIniFile::ReadSection(const QString &section) const
{
    // The group is state of the shared QSettings object: each beginGroup needs its endGroup, or
    // later reads and writes would land below this section.
    FSettings->beginGroup(GroupOf(section));
    const QStringList names = FSettings->childKeys();
    FSettings->endGroup();
    return names;
}

QStringList TRegistryIniFile::ReadSections(const QString &section) const
{
    FSettings->beginGroup(GroupOf(section));
    const QStringList groups = FSettings->childGroups();
    FSettings->endGroup();
    return groups;
}

void TRegistryIniFile::DeleteKey(const QString &section, const QString &name)
{
    FSettings->remove(KeyOf(section, name));
}

void TRegistryIniFile::EraseSection(const QString &section)
{
    const QString group = GroupOf(section);
    // An empty section stands for the whole key, so every value and sub-section in the file goes.
    if (group.isEmpty())
        FSettings->clear();
    else
        FSettings->remove(group);
}

bool TRegistryIniFile::UpdateFile()
{
    FSettings->sync();
    const QString fileName = FSettings->fileName();
    constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                         | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Checked after the sync, which may have created or replaced the file; any group or other
    // permission bit brings it back to owner read and write.
    if (QFile::exists(fileName) && (QFile::permissions(fileName) & kOthers))
        QFile::setPermissions(fileName, kOwnerOnly);
    return FSettings->status() == QSettings::NoError;
}
