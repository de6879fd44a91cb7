#pragma once
// A robots.txt file as a list of elements: exclusion blocks ("User-agent" and "Disallow"
// lines), "Sitemap" lines, comment lines and custom lines ("Name: value"). Parse reads lines
// into the list, Generate writes it back; the editors keep their text and tree views in step
// through the two, and the website analysis reads ErrorCount and the sitemap values.
//
// Deliberate choices:
// - No line is lost and none moves. A line that fits none of the kinds still counts as an
//   error, but it is kept as read and Generate writes it back unchanged where it stood (dropping
//   it would delete lines whenever a file passes through the editor): inside an open block as a
//   record without a type, which leaves the block open, elsewhere as a custom element without
//   a name.
// - A custom line closes the open block, so a later "User-agent" or "Disallow" starts a new
//   block after it: Generate then writes every line where it was read.
// - "Allow" lines are rules of their block like "Disallow" lines, so a group keeps them.
// - An empty line ends a group for many crawlers, so Generate writes one only where the file
//   had one (an element read right after the line before it keeps that place) and after
//   elements added by the user. A group split by a comment or a custom line stays whole.
// - A file keeps its line breaks (CR LF, LF or CR) through a save; a new one gets CR LF.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace qvRobots {

// The order is part of what the analysis reads.
enum TRobotsElementType : std::uint8_t { reExclusion, reSitemap, reComment, reCustom };

// The kind's name in the interface language ("Robots Exclusion", "Sitemap"...).
QString RobotsElementTypeName(TRobotsElementType type);

inline const QString kUserAgentField = QStringLiteral("User-agent");
inline const QString kDisallowField = QStringLiteral("Disallow");
inline const QString kAllowField = QStringLiteral("Allow");

// One line of an exclusion block.
class TQVRobotsRecord {
public:
    QString ItemType; // "User-agent", "Disallow" or "Allow", always in this spelling; empty for a line kept as read
    QString Name;     // the robot name or the path (may be empty); a line kept as read
    QString Comments; // the trimmed text after "#"
    void AssignTo(TQVRobotsRecord &dest) const;
    // A line inside a block that fits no kind, kept as it was read.
    bool IsUnparsedLine() const { return ItemType.isEmpty(); }
};

class TQVRobotsRecords {
public:
    int Count() const { return int(FItems.size()); }
    TQVRobotsRecord *GetItem(int index) const { return FItems.at(std::size_t(index)).get(); }
    void SetItem(int index, const TQVRobotsRecord &value) { value.AssignTo(*GetItem(index)); }
    TQVRobotsRecord *Add();
    TQVRobotsRecord *Insert(int index);
    int IndexOf(const TQVRobotsRecord *record) const;
    void Delete(int index);
    void Clear() { FItems.clear(); }

    // A "User-agent" record placed right after the leading run of "User-agent" records.
    TQVRobotsRecord *AddAgent();
    // A "Disallow" record at the end.
    TQVRobotsRecord *AddDisallow();

private:
    std::vector<std::unique_ptr<TQVRobotsRecord>> FItems;
};

class TQVRobotsElement {
public:
    TRobotsElementType ElementType = reExclusion;
    TQVRobotsRecords Records; // reExclusion only
    QString Comment;          // reComment: the text; reSitemap, reCustom: the note after "#"
    QString Name;             // reCustom: the field name; empty for a line kept as read
    QString Value;            // reSitemap: the address; reCustom: the value (or the whole line)
    // Read right after the element before it, with no empty line between: Generate writes
    // none there either, so that a group the element stands in stays one group.
    bool JoinsPrevious = false;

    void AssignTo(TQVRobotsElement &dest) const;
    // A line that fits no kind, kept as it was read.
    bool IsUnparsedLine() const { return ElementType == reCustom && Name.isEmpty(); }
};

class TQVRobotsFile {
public:
    int Count() const { return int(FItems.size()); }
    TQVRobotsElement *GetItem(int index) const { return FItems.at(std::size_t(index)).get(); }
    void SetItem(int index, const TQVRobotsElement &value) { value.AssignTo(*GetItem(index)); }
    TQVRobotsElement *Add();
    int IndexOf(const TQVRobotsElement *element) const;
    void Delete(int index);
    void Clear() { FItems.clear(); }

    // Lines that fit no kind in the last Parse.
    int ErrorCount() const { return FErrorCount; }

    void Parse(const QStringList &AList);
    void Generate(QStringList &AList) const;
    // A byte order mark selects UTF-8 or UTF-16; without one the text is UTF-8. Throws
    // std::runtime_error when the file cannot be read or written.
    void LoadFromFile(const QString &AFileName);
    // UTF-8, every line ended by the line break of the file loaded last (CR LF for a new one).
    void SaveToFile(const QString &AFileName) const;

private:
    std::vector<std::unique_ptr<TQVRobotsElement>> FItems;
    int FErrorCount = 0;
    QString FLineBreak = QStringLiteral("\r\n");
};

// No control character, blank, "#", "/" or "\"; an empty name passes.
bool IsValidRobotsFieldName(const QString &name);

// The text of a robots.txt file and how it was stored, so that a save keeps the encoding.
struct TRobotsText {
    QString Text;
    QByteArray Encoding = "UTF-8"; // "UTF-8", "UTF-16LE" or "UTF-16BE"
    bool ByteOrderMark = false;
    QString LineBreak = QStringLiteral("\r\n"); // the text's first line break; CR LF without one
};
TRobotsText DecodeRobotsText(const QByteArray &bytes);
QByteArray EncodeRobotsText(const TRobotsText &text);
// Lines split at CR LF, LF or CR.
QStringList SplitRobotsLines(const QString &text);
// A file's bytes, written through a temporary file; both throw std::runtime_error with the
// file name and the system's reason.
QByteArray ReadRobotsBytes(const QString &fileName);
void WriteRobotsBytes(const QString &fileName, const QByteArray &bytes);
// The lines joined with a line break after each.
QString JoinRobotsLines(const QStringList &lines, const QString &lineBreak = QStringLiteral("\r\n"));

} // namespace qvRobots
