/*
 * Turns text files into back-link entries in steps. ReadTextLines decodes a file and cuts it into
 * lines, one of the two Import functions puts entries into a staging list, and HandOverStaged
 * moves them into the real list. The Import functions only look into the real list, so it stays as
 * it was until the hand-over. The webmaster-tools functions use the same line splitter but return
 * plain addresses and stage nothing.
 */
#include "qvBackLinkImport.h"

#include "data/qvTextTable.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>

#include <stdexcept>

namespace qvBackLinks {

using namespace qvSiteMapTypes;

namespace {

bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

// The qualified field starting at pos (on the qualifier); pos ends after the closing one.
QString QualifiedField(const QString &line, qsizetype &pos, QChar qualifier)
{
    QString field;
    // The first ++pos steps over the opening qualifier. For "a""b";c the loop takes a, turns the
    // doubled quote into one, takes b, and the closing quote leaves pos on the semicolon.
    for (++pos; pos < line.size(); ++pos) {
        if (line[pos] != qualifier) {
            field += line[pos];
            continue;
        }
        if (pos + 1 < line.size() && line[pos + 1] == qualifier) {
            field += qualifier;
            ++pos;
            continue;
        }
        ++pos;
        break;
    }
    return field;
}

// Counts a web address and tells whether it is new: neither listed nor staged.
bool IsNewAddress(const QString &url, const TXMLUrlItems &list, const TXMLUrlItems &staging, TImportCount &count)
{
    if (url.isEmpty() || !IsWebURL(url))
        return false;
    // Counted before the duplicate check: a file whose addresses are all listed already gives
    // Addresses above 0 and Staged 0, which tells it from a file without addresses.
    ++count.Addresses;
    return list.IndexOfURL(url) < 0 && staging.IndexOfURL(url) < 0;
}

// Cuts decoded text into lines as it arrives: CR LF or LF end a line, a final line break starts
// none, and a line longer than kMaxImportLineLength is dropped without being held.
class TImportLines
{
public:
    void Add(QStringView text)
    {
        while (!text.isEmpty()) {
            const qsizetype end = text.indexOf(u'\n');
            const QStringView piece = end < 0 ? text : text.first(end);
            FStarted = true;
            // One character more than the limit: the CR of a CR LF.
            if (!FOverlong && FLine.size() + piece.size() > kMaxImportLineLength + 1) {
                // The flag stays set until EndLine, so later pieces of the same line are ignored
                // however many chunks they fill.
                FOverlong = true;
                FLine = QString();
            }
            if (!FOverlong)
                FLine += piece;
            // Without a line feed the line may go on in the next chunk, so FLine and the flags
            // must be kept.
            if (end < 0)
                return;
            EndLine();
            text = text.sliced(end + 1);
        }
    }
    QStringList Finish()
    {
        // Both "a\nb" and "a\nb\n" give two lines: after a final line feed FStarted is false and
        // no empty line is added.
        if (FStarted)
            EndLine();
        return std::move(FLines);
    }

private:
    void EndLine()
    {
        // Done here and not in Add because a chunk can end between CR and LF. The length is tested
        // after the CR is gone, so a line of exactly the limit plus CR is kept.
        if (FLine.endsWith(u'\r'))
            FLine.chop(1);
        if (!FOverlong && FLine.size() <= kMaxImportLineLength)
            FLines << FLine;
        FLine.clear();
        FOverlong = false;
        FStarted = false;
    }

    QStringList FLines;
    QString FLine;
    bool FOverlong = false;
    bool FStarted = false; // characters since the last line end
};

// The file's lines, its bytes decoded chunk by chunk by decode(bytes, text); nothing when decode
// gives up (returns false).
template <typename Decode>
QStringList ReadLinesDecoded(QFile &file, Decode &&decode)
{
    constexpr qint64 kChunkBytes = 1 << 20;
    TImportLines lines;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kChunkBytes);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            throw std::runtime_error(
                QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()).toStdString());
        QString text;
        // The lines gathered so far are dropped. An empty file gives the same empty list, so the
        // caller has to ask its decoder which of the two it was.
        if (!decode(chunk, text))
            return {};
        lines.Add(text);
    }
    return lines.Finish();
}

TXMLUrlItem *Stage(TXMLUrlItems &staging, const QString &url)
{
    TXMLUrlItem *item = staging.Add();
    item->SetSource(1); // added by hand or by an import
    item->SetLoc(url);
    return item;
}

void CopyField(TXMLUrlItem &item, int row, const QString &value)
{
    switch (row) {
    case itStatus: item.StatusDesc = value; break;
    case itTargets: item.SetTarget(value); break;
    case itAnchorTexts: item.SetAncorText(value); break;
    case itAttributes: item.Robots = value; break;
    case itIPAddress: item.SetIPAddress(value); break;
    case itPageRank: {
        bool ok = false;
        // Read by the application's default locale: where the comma is the decimal sign, "3,5"
        // gives 3.5. Text that is no number gives 0.
        const double rank = QLocale().toDouble(value, &ok);
        item.PageRank = ok ? rank : 0;
        break;
    }
    case itServerLocation: item.SetCountryCode(value); break;
    default: break; // shown in the list of targets, not imported
    }
}

} // namespace

QStringList SplitDelimitedLine(const QString &line, QChar delimiter, QChar qualifier)
{
    // With semicolon and double quote, a;;"b c" d; gives five fields: a, an empty one, b c, d and
    // an empty one.
    QStringList fields;
    qsizetype pos = 0;
    const qsizetype end = line.size();
    const auto skipBlanks = [&] {
        while (pos < end && IsBlank(line[pos]))
            ++pos;
    };
    skipBlanks();
    while (pos < end) {
        if (line[pos] == qualifier) {
            fields << QualifiedField(line, pos, qualifier);
        } else {
            // On a delimiter the inner loop stops at once and adds an empty field; the delimiter
            // step below then moves pos on.
            const qsizetype start = pos;
            while (pos < end && line[pos].unicode() > 32 && line[pos] != delimiter)
                ++pos;
            fields << line.mid(start, pos - start);
        }
        skipBlanks();
        if (pos < end && line[pos] == delimiter) {
            // The outer loop ends after a delimiter in last place, so the empty field behind it
            // has to be added here.
            if (pos + 1 == end)
                fields << QString();
            ++pos;
            skipBlanks();
        }
    }
    return fields;
}

bool IsImportTextFile(const QString &fileName)
{
    QFile file(fileName);
    // peek reads without moving the position; four bytes are enough for the longest byte order
    // mark, that of UTF-32.
    if (file.open(QIODevice::ReadOnly) && QStringConverter::encodingForData(file.peek(4)))
        return true;
    return IsTextFile(fileName);
}

QStringList ReadTextLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()).toStdString());
    if (const auto marked = QStringConverter::encodingForData(file.peek(4))) {
        // One decoder serves the whole file, because it carries a character split between two
        // chunks over to the next call.
        QStringDecoder decoder(*marked); // drops the mark
        return ReadLinesDecoded(file, [&decoder](const QByteArray &bytes, QString &text) {
            text = decoder.decode(bytes);
            return true;
        });
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QStringList lines = ReadLinesDecoded(file, [&utf8](const QByteArray &bytes, QString &text) {
        text = utf8.decode(bytes);
        return !utf8.hasError();
    });
    // Asks the decoder and not the list, so an empty file is not read a second time.
    if (!utf8.hasError())
        return lines;
    // Not UTF-8: read again, each byte a character of Windows-1252.
    file.seek(0);
    // One byte is one character here, so a chunk border cannot split one and no state is needed
    // between chunks.
    return ReadLinesDecoded(file, [](const QByteArray &bytes, QString &text) {
        text = AnsiToString(bytes);
        return true;
    });
}

QString ImportNoAddressText()
{
    return qv::qvText(QStringLiteral("qvImportBacklinks"), QStringLiteral("txtNoAddress"));
}

TImportCount ImportTextLines(const QStringList &lines, const TXMLUrlItems &list, TXMLUrlItems &staging)
{
    TImportCount count;
    for (const QString &line : lines) {
        const QString url = line.trimmed();
        if (IsNewAddress(url, list, staging, count)) {
            Stage(staging, url);
            ++count.Staged;
        }
    }
    return count;
}

TImportCount ImportDelimitedLines(const QStringList &lines, const TDelimitedFormat &format, const QList<int> &assignment,
                                  const TXMLUrlItems &list, TXMLUrlItems &staging)
{
    TImportCount count;
    for (qsizetype i = format.FirstDataLine; i < lines.size(); ++i) {
        const QStringList fields = SplitDelimitedLine(lines[i], format.Delimiter, format.Qualifier);
        if (fields.isEmpty())
            continue;
        // A missing or -1 assignment, or a line with too few fields, gives an empty address, which
        // IsNewAddress refuses without counting it.
        const QString url = fields.value(assignment.value(itBacklink, -1));
        if (!IsNewAddress(url, list, staging, count))
            continue;
        TXMLUrlItem *item = Stage(staging, url);
        ++count.Staged;
        // The assignment {2, -1, 0} takes the address from field 2, leaves the status alone and
        // fills the targets from field 0. A field number beyond the end of a short line leaves
        // that part of the entry as Stage made it.
        for (int row = itStatus; row < assignment.size(); ++row)
            if (assignment[row] >= 0 && assignment[row] < fields.size())
                CopyField(*item, row, fields[assignment[row]]);
    }
    return count;
}

int HandOverStaged(TXMLUrlItems &staging, TXMLUrlItems &list)
{
    // Read before TakeOver, which moves the entries out of staging.
    const int count = staging.Count();
    list.TakeOver(staging, true);
    return count;
}

QString WebmasterToolsAddress(const QString &line)
{
    QString address = SplitDelimitedLine(line, QLatin1Char(','), QLatin1Char('"')).value(0);
    // Quotes can still be inside: a field that does not start with one keeps those it holds, and a
    // doubled one leaves one behind.
    address.remove(QLatin1Char('"'));
    address = CanonicalizeURL(address, ICU_NO_ENCODE | ICU_DECODE);
    return IsWebURL(address) ? address : QString();
}

QStringList WebmasterToolsAddresses(const QStringList &lines)
{
    // Duplicates are not filtered: an address on two lines is returned twice.
    QStringList addresses;
    for (const QString &line : lines)
        if (QString address = WebmasterToolsAddress(line); !address.isEmpty())
            addresses << std::move(address);
    return addresses;
}

} // namespace qvBackLinks
