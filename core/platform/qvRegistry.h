#pragma once
// The settings store that stands in for the registry: a registry key becomes one INI file in
// the XDG config folder ("\Software\Kestrune\Quorvane 11" -> "Kestrune/Quorvane 11.ini"),
// shared by the program and the update service. Sections are sub-keys ("Tools\Scanner"); the
// section "" holds the key's own values ("DatabaseFolder"). Every value is a string: integers
// as decimal text, Booleans as "0"/"1". The file holds passwords, so it is kept at mode 0600.

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

inline const QString ProgramRegistryKey = QStringLiteral("\\Software\\Kestrune\\Quorvane 11");

class TRegistryIniFile
{
public:
    explicit TRegistryIniFile(const QString &key = ProgramRegistryKey);
    ~TRegistryIniFile();
    TRegistryIniFile(const TRegistryIniFile &) = delete;
    TRegistryIniFile &operator=(const TRegistryIniFile &) = delete;

    // The INI file that holds a key.
    static QString FileNameForKey(const QString &key);
    QString FileName() const;

    QString ReadString(const QString &section, const QString &name, const QString &defaultValue) const;
    // The decimal number of the text; the default where the text is no number or missing.
    int ReadInteger(const QString &section, const QString &name, int defaultValue) const;
    // Read as an integer; any non-zero number is true.
    bool ReadBool(const QString &section, const QString &name, bool defaultValue) const;

    void WriteString(const QString &section, const QString &name, const QString &value);
    void WriteInteger(const QString &section, const QString &name, int value);
    void WriteBool(const QString &section, const QString &name, bool value);

    bool ValueExists(const QString &section, const QString &name) const;
    bool SectionExists(const QString &section) const;
    // Value names of a section.
    QStringList ReadSection(const QString &section) const;
    // Sub-sections of a section ("" for the key's own).
    QStringList ReadSections(const QString &section = QString()) const;
    void DeleteKey(const QString &section, const QString &name);
    void EraseSection(const QString &section);

    // Writes pending changes to the file; false when the file cannot be written.
    bool UpdateFile();

private:
    std::unique_ptr<QSettings> FSettings;
};
