/*
 * Turns the text of a robots.txt file into an ordered list of elements and back. Loading passes
 * the bytes through decoding, line splitting and Parse; saving passes the list through Generate,
 * line joining and encoding. The file object carries its line break from a load to the next save,
 * while encoding and byte order mark travel only in TRobotsText, for callers that use the decode
 * and encode functions directly. Lists own their elements and records and hand out raw pointers,
 * which stay valid while other items are added or removed and end with Delete, Clear or a new
 * Parse.
 */
#include "qvRobots.h"

#include "data/qvSharedTexts.h"
#include "web/ThisAndThatURL.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <stdexcept>

namespace qvRobots {

namespace {

// Covers code units 0 to 32, so tabs and line breaks count as blanks, but a no-break space (160)
// does not.
bool IsBlankOrControl(QChar c) { return c.unicode() <= 32; }

// Leading and trailing blanks and control characters removed.
QString TrimLine(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && IsBlankOrControl(s[begin]))
        ++begin;
    // For a line of blanks only, begin has already reached end, so this loop does not run and the
    // result is empty.
    while (end > begin && IsBlankOrControl(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

// The text after the first ":" split at its first "#" into value and note, both trimmed.
void SplitValueAndNote(const QString &line, QString &value, QString &note)
{
    // "Disallow: /a # old" gives the value "/a" and the note "old". Only the first "#" splits, so
    // a later one stays in the note. Without a colon, indexOf gives -1 and the whole line is used.
    const QString rest = TrimLine(line.mid(line.indexOf(u':') + 1));
    const qsizetype hash = rest.indexOf(u'#');
    if (hash < 0) {
        value = rest;
        note.clear();
    } else {
        value = TrimLine(rest.left(hash));
        note = TrimLine(rest.mid(hash + 1));
    }
}

// Compares addresses, not contents: an equal copy is not found and gives -1.
template <class T>
int IndexOfItem(const std::vector<std::unique_ptr<T>> &items, const T *item)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == item)
            return int(i);
    return -1;
}

// "User-agent", "Disallow" or "Allow" when the upper-cased line starts with that field.
QString ExclusionField(const QString &upper)
{
    // The colon must follow the field name directly. The returned constant, not the text read,
    // becomes the record's type, so "DISALLOW:" is stored as "Disallow".
    for (const QString &field : {kUserAgentField, kDisallowField, kAllowField})
        if (upper.startsWith(field.toUpper() + u':'))
            return field;
    return {};
}

// The first line break of a text; CR LF when it has none.
QString FirstLineBreak(const QString &text)
{
    const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    if (at < 0)
        return QStringLiteral("\r\n");
    if (text[at] == u'\n')
        return QStringLiteral("\n");
    // A CR counts as CR LF only when LF is the very next character; a CR at the end of the text is
    // a lone CR.
    return at + 1 < text.size() && text[at + 1] == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
}

QString WithNote(const QString &line, const QString &note)
{
    return note.isEmpty() ? line : line + QStringLiteral(" # ") + note;
}

} // namespace

QString RobotsElementTypeName(TRobotsElementType type)
{
    switch (type) {
    case reExclusion: return strsExclusion;
    case reSitemap: return strsSitemap;
    case reComment: return strsComment;
    case reCustom: return strsCustom;
    }
    return {};
}

void TQVRobotsRecord::AssignTo(TQVRobotsRecord &dest) const
{
    dest.ItemType = ItemType;
    dest.Name = Name;
    dest.Comments = Comments;
}

TQVRobotsRecord *TQVRobotsRecords::Add()
{
    return Insert(Count());
}

// The index may run from 0 to Count(), where Count() appends. The vector moves only the owning
// pointers, so records handed out earlier keep their addresses.
TQVRobotsRecord *TQVRobotsRecords::Insert(int index)
{
    auto it = FItems.insert(FItems.begin() + index, std::make_unique<TQVRobotsRecord>());
    return it->get();
}

int TQVRobotsRecords::IndexOf(const TQVRobotsRecord *record) const
{
    return IndexOfItem(FItems, record);
}

void TQVRobotsRecords::Delete(int index)
{
    FItems.erase(FItems.begin() + index);
}

TQVRobotsRecord *TQVRobotsRecords::AddAgent()
{
    // With User-agent, User-agent, Disallow the new record goes to position 2; when the first
    // record is a rule, it goes to 0. Agents further down are not looked at.
    int position = 0;
    while (position < Count() && GetItem(position)->ItemType.compare(kUserAgentField, Qt::CaseInsensitive) == 0)
        ++position;
    TQVRobotsRecord *record = Insert(position);
    record->ItemType = kUserAgentField;
    return record;
}

TQVRobotsRecord *TQVRobotsRecords::AddDisallow()
{
    TQVRobotsRecord *record = Add();
    record->ItemType = kDisallowField;
    return record;
}

void TQVRobotsElement::AssignTo(TQVRobotsElement &dest) const
{
    // Without this check, assigning an element to itself would clear the records before they are
    // copied.
    if (&dest == this)
        return;
    dest.Records.Clear();
    for (int i = 0; i < Records.Count(); ++i)
        Records.GetItem(i)->AssignTo(*dest.Records.Add());
    dest.ElementType = ElementType;
    dest.Name = Name;
    dest.Comment = Comment;
    dest.Value = Value;
    dest.JoinsPrevious = JoinsPrevious;
}

TQVRobotsElement *TQVRobotsFile::Add()
{
    FItems.push_back(std::make_unique<TQVRobotsElement>());
    return FItems.back().get();
}

int TQVRobotsFile::IndexOf(const TQVRobotsElement *element) const
{
    return IndexOfItem(FItems, element);
}

void TQVRobotsFile::Delete(int index)
{
    FItems.erase(FItems.begin() + index);
}

void TQVRobotsFile::Parse(const QStringList &AList)
{
    // Clear empties the list only, so the error count is reset separately.
    Clear();
    FErrorCount = 0;
    TQVRobotsElement *block = nullptr; // the block the next exclusion line joins
    bool afterLine = false;            // the line before was no empty line
    for (const QString &line : AList) {
        const QString s = TrimLine(line);
        // Used for the prefix tests only; values are cut from s, which keeps the letter case of
        // paths.
        const QString upper = s.toUpper();
        const int countBefore = Count();
        if (s.isEmpty()) {
            block = nullptr;
        } else if (s.startsWith(u'#')) {
            TQVRobotsElement *e = Add();
            e->ElementType = reComment;
            e->Comment = TrimLine(s.mid(1));
            // Ending the block here makes a following rule start a new element, so Generate can
            // write the comment between the two parts.
            block = nullptr;
        } else if (upper.startsWith(QStringLiteral("SITEMAP:"))) {
            // This test and the exclusion test come before the custom one, which would otherwise
            // accept these lines as plain "Name: value" pairs.
            TQVRobotsElement *e = Add();
            e->ElementType = reSitemap;
            SplitValueAndNote(s, e->Value, e->Comment);
            // The element is kept even when its address counts as an error.
            if (!IsWebURL(e->Value))
                ++FErrorCount;
            block = nullptr;
        } else if (const QString field = ExclusionField(upper); !field.isEmpty()) {
            if (!block) {
                block = Add();
                block->ElementType = reExclusion;
            }
            TQVRobotsRecord *r = block->Records.Add();
            r->ItemType = field;
            SplitValueAndNote(s, r->Name, r->Comments);
        } else if (const qsizetype colon = s.indexOf(u':');
                   colon >= 1 && IsValidRobotsFieldName(TrimLine(s.left(colon)))) {
            // s is trimmed and the colon is not its first character, so the name cannot be empty.
            // That matters because an empty name marks a line kept as read.
            TQVRobotsElement *e = Add();
            e->ElementType = reCustom;
            e->Name = TrimLine(s.left(colon));
            SplitValueAndNote(s, e->Value, e->Comment);
            block = nullptr;
        } else if (block) {
            // Kept in its block, where it stood; the block goes on.
            ++FErrorCount;
            block->Records.Add()->Name = s;
        } else {
            ++FErrorCount;
            TQVRobotsElement *e = Add();
            e->ElementType = reCustom;
            e->Value = s;
        }
        // Only a new element raises Count(); a record joining an open block does not. The first
        // element has nothing before it and keeps the default. For "User-agent: *", "# x",
        // "Disallow: /a" there are three elements, the last two joined, so Generate puts no empty
        // line between them.
        if (Count() > countBefore && countBefore > 0)
            GetItem(countBefore)->JoinsPrevious = afterLine;
        afterLine = !s.isEmpty();
    }
}

void TQVRobotsFile::Generate(QStringList &AList) const
{
    AList.clear();
    for (std::size_t index = 0; index < FItems.size(); ++index) {
        const auto &e = FItems[index];
        switch (e->ElementType) {
        case reExclusion:
            for (int i = 0; i < e->Records.Count(); ++i) {
                const TQVRobotsRecord *r = e->Records.GetItem(i);
                if (r->IsUnparsedLine())
                    AList << r->Name;
                else
                    AList << WithNote(QStringLiteral("%1: %2").arg(r->ItemType, r->Name), r->Comments);
            }
            break;
        case reSitemap:
            AList << WithNote(QStringLiteral("Sitemap: ") + e->Value, e->Comment);
            break;
        case reComment:
            AList << QStringLiteral("# ") + e->Comment;
            break;
        case reCustom:
            if (e->IsUnparsedLine())
                AList << e->Value;
            else
                AList << WithNote(TrimLine(e->Name) + QStringLiteral(": ") + TrimLine(e->Value), e->Comment);
            break;
        }
        // The flag belongs to the following element, so it is read one ahead. The last element is
        // followed by an empty line in each case.
        if (index + 1 == FItems.size() || !FItems[index + 1]->JoinsPrevious)
            AList << QString();
    }
}

void TQVRobotsFile::LoadFromFile(const QString &AFileName)
{
    const TRobotsText text = DecodeRobotsText(ReadRobotsBytes(AFileName));
    Parse(SplitRobotsLines(text.Text));
    // Set after Parse, which does not touch it; lines parsed from an editor therefore keep the
    // break of the file loaded last.
    FLineBreak = text.LineBreak;
}

void TQVRobotsFile::SaveToFile(const QString &AFileName) const
{
    QStringList lines;
    Generate(lines);
    // Keeps the default encoding and no mark, so the file is written as plain UTF-8 whatever it
    // was loaded from.
    TRobotsText text;
    text.Text = JoinRobotsLines(lines, FLineBreak);
    WriteRobotsBytes(AFileName, EncodeRobotsText(text));
}

QByteArray ReadRobotsBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
    return file.readAll();
}

void WriteRobotsBytes(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    // Where no temporary file can be created beside the target, the target is written directly,
    // and a failed write can then leave it incomplete.
    file.setDirectWriteFallback(true);
    // The steps run in order and stop at the first failure. With a temporary file, the old
    // contents are replaced only by commit, so an incomplete write leaves them as they were.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
}

bool IsValidRobotsFieldName(const QString &name)
{
    for (QChar c : name)
        if (IsBlankOrControl(c) || c == u'#' || c == u'/' || c == u'\\')
            return false;
    return true;
}

TRobotsText DecodeRobotsText(const QByteArray &bytes)
{
    TRobotsText result;
    const auto marked = QStringConverter::encodingForData(bytes);
    if (marked == QStringConverter::Utf16LE || marked == QStringConverter::Utf16BE) {
        result.Encoding = marked == QStringConverter::Utf16LE ? "UTF-16LE" : "UTF-16BE";
        result.ByteOrderMark = true;
        QStringDecoder decoder(*marked, QStringConverter::Flag::Stateless);
        // Skips the two bytes of the mark, which is recorded in ByteOrderMark instead of the text.
        result.Text = decoder(bytes.mid(2));
        result.LineBreak = FirstLineBreak(result.Text);
        return result;
    }
    const bool mark = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray body = mark ? bytes.mid(3) : bytes;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The conversion happens in this assignment, so hasError has a meaning only after it.
    result.Text = decoder(body);
    result.ByteOrderMark = mark;
    // Bytes that are no UTF-8 are read one to one, so that a save gives every character back.
    if (decoder.hasError())
        result.Text = QString::fromLatin1(body);
    result.LineBreak = FirstLineBreak(result.Text);
    return result;
}

QByteArray EncodeRobotsText(const TRobotsText &text)
{
    if (text.Encoding.startsWith("UTF-16")) {
        const bool little = text.Encoding == "UTF-16LE";
        QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        // The encoder is created without the flag that writes a mark, so the mark is added by
        // hand. It is written for UTF-16 regardless of ByteOrderMark, because decoding recognises
        // UTF-16 by its mark alone.
        const QByteArray mark = little ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
        return mark + QByteArray(encoder(text.Text));
    }
    const QByteArray body = text.Text.toUtf8();
    return text.ByteOrderMark ? QByteArray("\xEF\xBB\xBF") + body : body;
}

QStringList SplitRobotsLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines << current;
            current.clear();
            // Skips the LF of a CR LF pair, which would otherwise add an empty line and so end a
            // block in Parse.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current += c;
        }
    }
    // Keeps a last line that has no break. A final break adds no extra line: "a", LF gives one
    // line, "a", LF, LF gives "a" and an empty one.
    if (!current.isEmpty())
        lines << current;
    return lines;
}

QString JoinRobotsLines(const QStringList &lines, const QString &lineBreak)
{
    QString text;
    // The last line gets a break too, which SplitRobotsLines takes back without an additional
    // line; an empty list gives an empty text.
    for (const QString &line : lines)
        text += line + lineBreak;
    return text;
}

} // namespace qvRobots
