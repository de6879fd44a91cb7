#pragma once
// Reading back links from files without a window: the splitting of a delimited line, the
// plain-text and delimited imports into a staging list, the hand-over into the back-link list,
// and the addresses of a webmaster-tools link file.
//
// Deliberate deviations: an address that occurs twice in one import file is taken once (the
// staged entries count as listed); a webmaster-tools line gives its first field only (the
// file's further columns, such as the date found, are no part of the address).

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

// The lines of a text file as a list of lines reads them (a final line break starts no line).
// Raises std::runtime_error when the file cannot be read.
QStringList ReadTextLines(const QString &fileName);
// The lines of a text: CR LF or LF end a line, a final line break starts none.
QStringList SplitTextLines(QString text);

// The target rows a delimited import fills; the others may be assigned but are not used.
enum TImportTarget { itBacklink = 0, itStatus = 1, itTargets = 2, itAnchorTexts = 3, itAttributes = 6,
                     itIPAddress = 7, itPageRank = 8, itServerLocation = 9 };

// Plain text, one address a line: stages an entry (Source 1, Loc the trimmed line) for every
// web address not yet in the list nor staged. The number staged.
int ImportTextLines(const QStringList &lines, const qvSiteMapTypes::TXMLUrlItems &list,
                    qvSiteMapTypes::TXMLUrlItems &staging);

struct TDelimitedFormat {
    QChar Delimiter = QLatin1Char(';');
    QChar Qualifier = QLatin1Char('"');
    int FirstDataLine = 0; // 1 when the first line holds the field names
};
// Delimited text: assignment[row] is the source field of target row `row` (-1: none). Lines
// without fields or without an address (row 0) are skipped; the number staged.
int ImportDelimitedLines(const QStringList &lines, const TDelimitedFormat &format, const QList<int> &assignment,
                         const qvSiteMapTypes::TXMLUrlItems &list, qvSiteMapTypes::TXMLUrlItems &staging);

// Moves every staged entry into the list, from the last staged to the first; the number moved.
int HandOverStaged(qvSiteMapTypes::TXMLUrlItems &staging, qvSiteMapTypes::TXMLUrlItems &list);

// The address of each line of a webmaster-tools link file: its first comma-separated field,
// double quotes removed, canonicalised (escapes decoded); lines that give no web address are
// left out.
QStringList WebmasterToolsAddresses(const QStringList &lines);

} // namespace qvBackLinks
