/*
 * Reads INI text into ordered lists of sections and entries, looks names up without regard to
 * letter case, and writes the whole back as UTF-8. The constructor loads and parses the file; the
 * read and write methods then work in memory, and changes reach the disk only through UpdateFile.
 * Sections are found through FSectionIndex, keys by a scan or, in larger sections, through
 * KeyIndex. Both indexes hold list positions, so they must be rebuilt after a removal. Comments
 * and skipped lines are not kept, so a save drops them.
 */
#include "persist/zbIniFile.h"

#include "persist/zbSafeSave.h"
#include "web/ThisAndThatText.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace zb {

namespace {

// A value is one line of the file.
QString OneLine(const QString &value)
{
    // The pair comes first in the pattern, so a Windows line break becomes one space and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\r\n]"));
    return QString(value).replace(lineBreak, QStringLiteral(" "));
}

bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Sections with no more keys than this are searched key by key: an index per section would
// cost more memory than it saves time.
constexpr qsizetype kIniKeysSearched = 8;

} // namespace

qsizetype TIniFile::TSection::IndexOf(const QString &AKey) const
{
    // An empty index means a short section: Append and Reindex fill it as soon as there are more
    // than kIniKeysSearched entries.
    if (!KeyIndex.isEmpty())
        return KeyIndex.value(AKey.toCaseFolded(), -1);
    for (qsizetype i = 0; i < Entries.size(); ++i)
        if (SameName(Entries[i].Key, AKey))
            return i;
    return -1;
}

void TIniFile::TSection::Append(const QString &AKey, const QString &AValue)
{
    Entries.append({AKey, AValue});
    // The ninth entry makes Reindex build the index over all nine; later ones are added to it
    // singly.
    if (!KeyIndex.isEmpty())
        KeyIndex.insert(AKey.toCaseFolded(), Entries.size() - 1);
    else if (Entries.size() > kIniKeysSearched)
        Reindex();
}

void TIniFile::TSection::Reindex()
{
    KeyIndex.clear();
    if (Entries.size() <= kIniKeysSearched)
        return;
    // Backwards: of two keys equal but for letter case the first one is found.
    for (qsizetype i = Entries.size() - 1; i >= 0; --i)
        KeyIndex.insert(Entries[i].Key.toCaseFolded(), i);
}

TIniFile::TIniFile(const QString &AFileName) : FFileName(AFileName)
{
    QFile file(AFileName);
    // A missing file counts as an empty one. A file that exists but cannot be opened throws
    // instead, so that a later UpdateFile does not replace its contents with an almost empty list.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileError(QStringLiteral("Cannot read %1: %2").arg(AFileName, file.errorString()));
    QByteArray bytes = file.readAll();
    // The byte order mark would otherwise stand before the first section's bracket in the
    // AnsiToString result, and that header would not be recognised.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // One invalid UTF-8 sequence is enough to have the entire file decoded again by AnsiToString;
    // the two decodings are not mixed.
    Parse(utf8.hasError() ? AnsiToString(bytes) : text);
}

void TIniFile::Parse(const QString &AText)
{
    TSection *current = nullptr;
    // Splitting at the line feed alone is enough, because trimmed() also takes off the carriage
    // return of a Windows line end.
    for (const QString &raw : AText.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A header that comes again, in whatever letter case, continues the earlier section.
            current = FindSection(name);
            if (!current)
                current = &AddSection(name);
            continue;
        }
        // Only the first equals sign divides the line: a=b=c gives the key a and the value b=c.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!current || equals <= 0)
            continue;  // keys before the first section and lines without a name mean nothing
        const QString key = line.left(equals).trimmed();
        if (current->IndexOf(key) < 0)  // the first of two equal keys is the one that counts
            current->Append(key, line.mid(equals + 1).trimmed());
    }
}

// The pointer leads into FSections, so it must not be used after a section is added or removed.
TIniFile::TSection *TIniFile::FindSection(const QString &ASection)
{
    const auto found = FSectionIndex.constFind(ASection.toCaseFolded());
    return found == FSectionIndex.cend() ? nullptr : &FSections[found.value()];
}

TIniFile::TSection &TIniFile::AddSection(const QString &AName)
{
    FSections.append({AName, {}, {}});
    FSectionIndex.insert(AName.toCaseFolded(), FSections.size() - 1);
    return FSections.last();
}

// Needed after a removal, which moves the later sections to lower positions.
void TIniFile::ReindexSections()
{
    FSectionIndex.clear();
    for (qsizetype i = FSections.size() - 1; i >= 0; --i)
        FSectionIndex.insert(FSections[i].Name.toCaseFolded(), i);
}

void TIniFile::Clear()
{
    FSections.clear();
    FSectionIndex.clear();
}

const TIniFile::TSection *TIniFile::FindSection(const QString &ASection) const
{
    return const_cast<TIniFile *>(this)->FindSection(ASection);
}

const TIniFile::TEntry *TIniFile::FindEntry(const QString &ASection, const QString &AKey) const
{
    const TSection *section = FindSection(ASection);
    const qsizetype at = section ? section->IndexOf(AKey) : -1;
    return at < 0 ? nullptr : &section->Entries[at];
}

QStringList TIniFile::Sections() const
{
    QStringList names;
    for (const TSection &section : FSections)
        names << section.Name;
    return names;
}

QStringList TIniFile::Keys(const QString &ASection) const
{
    QStringList keys;
    if (const TSection *section = FindSection(ASection))
        for (const TEntry &entry : section->Entries)
            keys << entry.Key;
    return keys;
}

bool TIniFile::SectionExists(const QString &ASection) const { return FindSection(ASection) != nullptr; }

bool TIniFile::ValueExists(const QString &ASection, const QString &AKey) const
{
    return FindEntry(ASection, AKey) != nullptr;
}

QString TIniFile::ReadString(const QString &ASection, const QString &AKey, const QString &ADefault) const
{
    const TEntry *entry = FindEntry(ASection, AKey);
    return entry ? entry->Value : ADefault;
}

int TIniFile::ReadInteger(const QString &ASection, const QString &AKey, int ADefault) const
{
    bool ok = false;
    // Text that is not wholly an integer in the range of int, such as 12px, gives ADefault.
    const int value = ReadString(ASection, AKey).toInt(&ok);
    return ok ? value : ADefault;
}

bool TIniFile::ReadBool(const QString &ASection, const QString &AKey, bool ADefault) const
{
    bool ok = false;
    // Only numbers count: 2 and -1 read as true, while the word true is no number and gives
    // ADefault.
    const int value = ReadString(ASection, AKey).toInt(&ok);
    return ok ? value != 0 : ADefault;
}

void TIniFile::WriteString(const QString &ASection, const QString &AKey, const QString &AValue)
{
    TSection *section = FindSection(ASection);
    if (!section)
        section = &AddSection(ASection.trimmed());
    // An existing key keeps its place and its spelling in the file; only the value is replaced.
    // OneLine keeps a line break in the value from starting a new line, which Parse would read as
    // a separate entry.
    if (const qsizetype at = section->IndexOf(AKey); at >= 0)
        section->Entries[at].Value = OneLine(AValue);
    else
        section->Append(AKey.trimmed(), OneLine(AValue));
}

void TIniFile::WriteInteger(const QString &ASection, const QString &AKey, int AValue)
{
    WriteString(ASection, AKey, QString::number(AValue));
}

void TIniFile::WriteBool(const QString &ASection, const QString &AKey, bool AValue)
{
    WriteString(ASection, AKey, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::EraseSection(const QString &ASection)
{
    if (FSections.removeIf([&](const TSection &section) { return SameName(section.Name, ASection); }) > 0)
        ReindexSections();
}

void TIniFile::DeleteKey(const QString &ASection, const QString &AKey)
{
    if (TSection *section = FindSection(ASection))
        if (section->Entries.removeIf([&](const TEntry &entry) { return SameName(entry.Key, AKey); }) > 0)
            section->Reindex();
}

QByteArray TIniFile::ToBytes() const
{
    QString text;
    for (const TSection &section : FSections) {
        // Puts an empty line between sections, none before the first; Parse skips it on reading.
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += QLatin1Char('[') + section.Name + QStringLiteral("]\r\n");
        for (const TEntry &entry : section.Entries)
            text += entry.Key + QLatin1Char('=') + entry.Value + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

void TIniFile::UpdateFile() const
{
    const QByteArray bytes = ToBytes();
    try {
        ReplaceFileSafely(FFileName, [&bytes](QIODevice &device) {
            if (device.write(bytes) != bytes.size())
                throw EIniFileError(device.errorString());
        });
    } catch (const std::exception &e) {
        // A short write and other standard exceptions from the save come out as one EIniFileError
        // that names the file.
        throw EIniFileError(QStringLiteral("Cannot write %1: %2").arg(FFileName, QString::fromUtf8(e.what())));
    }
}

} // namespace zb
