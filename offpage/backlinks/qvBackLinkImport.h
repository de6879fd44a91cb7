#pragma once
// Reading back links from files without a window: the splitting of a delimited line, the
// plain-text and delimited imports into a staging list, the hand-over into the back-link list,
// and the addresses of a webmaster-tools link file.
//
// Deliberate deviations: an address that occurs twice in one import file is taken once (the
// staged entries count as listed); a webmaster-tools line gives its first field only (the
// file's further columns, such as the date found, are no part of the address). Both kinds of
// file are read by their byte order mark (UTF-8, UTF-16), else as UTF-8 when they are valid
// UTF-8, else as Windows-1252; a line longer than kMaxImportLineLength is no back link and is
// skipped.

#include "engines/qvSiteMapTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qvBackLinks {

// Fields of one line: a field starting with the qualifier runs to the next single qualifier (a
// doubled one stands for one; without a closing one, to the end of the line); any other field
// ends before the delimiter or a character with code 32 or less. Blanks outside qualifiers
// separate fields as the delimiter does; two delimiters in a row give an empty field, and so
// does a delimiter at the end of the line.
QStringList SplitDelimitedLine(const QString &line, QChar delimiter, QChar qualifier);

// The longest line an import reads, in characters: an address with a few fields is far
// shorter, and a file of one line of a gigabyte became one back link of a gigabyte.
inline constexpr qsizetype kMaxImportLineLength = 65536;

// Whether an import can read the file as text: IsTextFile, or a byte order mark at its start
// (UTF-16 holds zero bytes that IsTextFile takes for binary).
bool IsImportTextFile(const QString &fileName);
// The lines of a text file as a list of lines reads them (a final line break starts no line),
// decoded as above; lines longer than kMaxImportLineLength are left out without being held.
// Raises std::runtime_error when the file cannot be read.
QStringList ReadTextLines(const QString &fileName);

// The target rows a delimited import fills; the others may be assigned but are not used.
enum TImportTarget { itBacklink = 0, itStatus = 1, itTargets = 2, itAnchorTexts = 3, itAttributes = 6,
                     itIPAddress = 7, itPageRank = 8, itServerLocation = 9 };

// What an import found.
struct TImportCount {
    int Staged = 0;    // entries staged
    int Addresses = 0; // web addresses found, listed or staged before included
};

// The result page's text for a file without a single web address: which encodings are read.
QString ImportNoAddressText();

// Plain text, one address a line: stages an entry (Source 1, Loc the trimmed line) for every
// web address not yet in the list nor staged.
TImportCount ImportTextLines(const QStringList &lines, const qvSiteMapTypes::TXMLUrlItems &list,
                             qvSiteMapTypes::TXMLUrlItems &staging);

struct TDelimitedFormat {
    QChar Delimiter = QLatin1Char(';');
    QChar Qualifier = QLatin1Char('"');
    int FirstDataLine = 0; // 1 when the first line holds the field names
};
// Delimited text: assignment[row] is the source field of target row `row` (-1: none). Lines
// without fields or without an address (row 0) are skipped.
TImportCount ImportDelimitedLines(const QStringList &lines, const TDelimitedFormat &format, const QList<int> &assignment,
                                  const qvSiteMapTypes::TXMLUrlItems &list, qvSiteMapTypes::TXMLUrlItems &staging);

// Moves every staged entry into the list, from the last staged to the first; the number moved.
// The entries themselves move, not copies of them: a copy and a delete per entry took minutes
// for a million.
int HandOverStaged(qvSiteMapTypes::TXMLUrlItems &staging, qvSiteMapTypes::TXMLUrlItems &list);

// The address of a line of a webmaster-tools link file: its first comma-separated field,
// double quotes removed, canonicalised (escapes decoded); empty when that is no web address.
QString WebmasterToolsAddress(const QString &line);
// The addresses of the lines that give one, in order.
QStringList WebmasterToolsAddresses(const QStringList &lines);

} // namespace qvBackLinks
