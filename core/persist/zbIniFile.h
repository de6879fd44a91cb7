#pragma once
// An INI text file held in memory that keeps its sections and keys in the order they were read
// or first written, for files whose layout other programs read in order (the ".filter" files
// of the list filters). QSettings sorts keys and writes Booleans as true/false; this class
// writes "1"/"0" and never reorders.
//
// Reading follows the platform's INI rules: section and key names ignore letter case, blanks
// around names and values are dropped, lines starting with ";" are comments, and a section
// named twice continues the first one. Files are written as UTF-8 with CR LF line ends and
// read as UTF-8, or as Windows-1252 when they are not valid UTF-8. A value holds one line: a
// line break in a written value becomes a blank.
//
// Sections, and the keys of a section with many keys, are found through an index of their
// case-folded names, so reading or writing a file costs the same per line however many
// sections it has (a filter of 200,000 rows once took minutes).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zb {

class EIniFileError : public std::runtime_error {
public:
    explicit EIniFileError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

class TIniFile {
public:
    // Reads the file when it exists; raises EIniFileError when it exists but cannot be read.
    explicit TIniFile(const QString &AFileName);

    QString FileName() const { return FFileName; }

    QStringList Sections() const;
    QStringList Keys(const QString &ASection) const;
    bool SectionExists(const QString &ASection) const;
    bool ValueExists(const QString &ASection, const QString &AKey) const;

    QString ReadString(const QString &ASection, const QString &AKey, const QString &ADefault = QString()) const;
    // A value that is no whole number gives ADefault.
    int ReadInteger(const QString &ASection, const QString &AKey, int ADefault = 0) const;
    // "0" is false, any other whole number true; anything else gives ADefault.
    bool ReadBool(const QString &ASection, const QString &AKey, bool ADefault = false) const;

    // A new section goes after the others, a new key after its section's keys; a key that is
    // there already keeps its place.
    void WriteString(const QString &ASection, const QString &AKey, const QString &AValue);
    void WriteInteger(const QString &ASection, const QString &AKey, int AValue);
    void WriteBool(const QString &ASection, const QString &AKey, bool AValue);

    void EraseSection(const QString &ASection);
    void DeleteKey(const QString &ASection, const QString &AKey);
    void Clear();

    // The whole file as it would be written.
    QByteArray ToBytes() const;
    // Writes the file in one step (the old file stays when writing fails); raises EIniFileError.
    void UpdateFile() const;

private:
    struct TEntry {
        QString Key;
        QString Value;
    };
    struct TSection {
        QString Name;
        QList<TEntry> Entries;
        // Case-folded key: its entry; built once the section has more than a few keys.
        QHash<QString, qsizetype> KeyIndex;

        // The key's entry in Entries, or -1.
        qsizetype IndexOf(const QString &AKey) const;
        // Appends the entry; its key must not be there yet.
        void Append(const QString &AKey, const QString &AValue);
        void Reindex();
    };

    void Parse(const QString &AText);
    TSection *FindSection(const QString &ASection);
    const TSection *FindSection(const QString &ASection) const;
    TSection &AddSection(const QString &AName);
    const TEntry *FindEntry(const QString &ASection, const QString &AKey) const;
    void ReindexSections();

    QString FFileName;
    QList<TSection> FSections;
    QHash<QString, qsizetype> FSectionIndex; // case-folded name: position in FSections
};

} // namespace zb
