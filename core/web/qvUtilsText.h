#pragma once
// Small text, keyword and format helpers shared by the analysis, keyword, sitemap, report
// and crawl views, and the string cipher for stored account passwords.

#include "model/qvClassesTypes.h"
#include "model/qvTypes.h"
#include "web/qvNormalizedText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <bitset>
#include <cstdint>

class TTagNode;

// Words of at least two characters between word delimiters (g_WordDelimiters) and white space.
int CountWords(const QString &Text);
// The same with the given word delimiters (for a thread other than the main one).
int CountWords(const QString &Text, const std::bitset<256> &Delimiters);
// Occurrences of each word of the normalised Keyword in the normalised Text (substrings,
// overlapping), summed.
int CountKeywordWords(const QString &Text, const QString &Keyword);

// Occurrences of the whole normalised Keyword in the normalised Text; 0 for an empty keyword.
int CountKeywordPhrase(const QString &Text, const QString &Keyword);
// Percentage of the keyword's distinct words found in Text (halves to even); Count gets
// the occurrences of the words found.
int KeywordCoverage(const QString &Keyword, const QString &Text, int &Count);

// The characters "%&'+.:<>?[\] and those below 32 as "%XX"; everything else copied.
QString PercentEncodeReserved(const QString &Text);
// "%XX" to its character, "+" to a blank. Throws std::invalid_argument for a "%" without
// two hexadecimal digits.
QString PercentDecode(const QString &Text);

// "YYYY-MM-DDThh:nn:ss" and the local offset from UTC at that date ("+02:00" in a summer, "+01:00"
// in a winter in Berlin). The classic text took today's offset for every date, which moved a
// winter date by an hour in the summer.
QString FormatW3CDateTime(double DateTime);
QString FormatW3CDate(double DateTime);
// Local day number of a W3C date or date and time ("YYYY", "YYYY-MM", "YYYY-MM-DD",
// "YYYY-MM-DDThh:mm", with ":ss" and ".s" and a zone "Z" or "+hh:mm"): a zone given is honoured,
// none means local time. Other texts are read from fixed positions (a part that is no number
// counts 0). 0 when invalid.
double ParseW3CDateTime(const QString &Text);

// A display form of about 80 characters at most.
QString ShortenURL(const QString &URL);
// The most characters a view lays out of one of the project's own texts (title, address,
// descriptions, keywords, the summary's texts): no title or description comes near it, and a
// file holding megabytes in one of them kept the program busy for minutes laying them out.
inline constexpr qsizetype kShownTextChars = 2000;
// Text as a view shows it: past MaxChars characters it is cut and ends in "…" (MaxChars in all),
// never between the halves of a surrogate pair; a shorter text stays as it is. The stored text
// keeps every character.
QString CutForDisplay(const QString &Text, qsizetype MaxChars = kShownTextChars);
// A page's title as a browser shows and counts it (document.title): every run of ASCII white
// space (blank, tab, line feed, form feed, carriage return) one blank, none at either end. A
// no-break space and other white space stay. Crawls keep the title as the page wrote it.
QString ShownPageTitle(QStringView Title);
// An element's text as a browser lays it out on one line (a link's text, a heading): every run of
// blanks, tabs and line breaks one blank, none at either end. A no-break space, a form feed and
// other white space stay: a browser shows them as characters of the text.
QString ShownElementText(QStringView Text);
// The title of a parsed page (its characters, not its bytes) as a browser shows it: its own
// TITLE element (FindPageTitle) read as HTML text, then as ShownPageTitle has it; empty for a
// page without one.
QString ShownTitleOfPage(const TTagNode *Tree);
// The characters HTML counts as white space: blank, tab, line feed, form feed, carriage return.
// A no-break space is none: a browser shows it as a character of the text.
bool IsASCIIWhiteSpace(QChar C);
// Text without the ASCII white space at either end; a no-break space stays.
QString TrimmedASCIIWhiteSpace(QStringView Text);
// The keywords of a keywords META's value as read (ReadHTMLText): one a comma or line break,
// each without the blanks around it, empty ones left out. No-break spaces are the page's text
// and stay.
QStringList KeywordsFromMetaContent(const QString &Content);
// What an edit field filled from Stored gives back: Stored while the field still holds Filled,
// what it held right after filling (a cut form, line ends and blanks as the widget made them),
// so that confirming a dialog loses nothing the user did not touch; else what the user made of it.
QString EditedOrStored(const QString &Now, const QString &Filled, const QString &Stored);
// The same for a field of one line per stored line (a keyword list): each line the user left
// as it was filled gives back its stored line, whatever other lines were changed, added or
// removed, and whatever it shows (a cut form, a twin of another line); the others are taken as
// they are, but for empty ones the user left at the end.
QStringList EditedOrStoredLines(const QStringList &Now, const QStringList &Filled, const QStringList &Stored);
// For each line of Now, the index of the line of Filled it still is, -1 for a line changed or
// added: lines are matched in order, as many as can be (their longest common subsequence).
QList<qsizetype> FilledLineIndexes(const QStringList &Now, const QStringList &Filled);
// Report image of a scored check: "ok.png" when optimised or excluded, else by its value
// (below 50 "error.png", below 75 "warning.png", else "ok.png"). The names are those under
// which the report folder holds the pictures: file names are case-sensitive here.
QString StatusIconName(TOptimizationStatus OptimizationStatus, int Value);
// Status text of a tested link from its state, status code and status text.
QString LinkStatusText(TThreadStatus Status, int StatusCode, const QString &StatusText);
// Size with the pattern ("0.##" when empty) and its unit: " B", " KB", " MB", " GB", " TB".
QString FormatFileSize(const QString &Pattern, int64_t Size);
// The URL's host as a file name: "." to "_", then ".jpg".
QString ScreenshotFileName(const QString &URL);

// Inner text and character data of an HTML fragment, trimmed, named entities decoded.
QString HTMLToText(const QString &HTML);
QString HTMLToPCData(const QString &HTML);

int CompareFloats(double A, double B);
int CompareInt64(int64_t A, int64_t B);

// The first 512 bytes hold no zero byte and mostly plain text characters. Throws
// std::runtime_error when the file can't be read.
bool IsTextFile(const QString &FileName);
// Size in bytes, -1 when there is no such file.
int64_t GetFileSizeByName(const QString &FileName);

// "{a|b|c}" groups replaced by one alternative chosen at random.
QString ExpandAlternatives(const QString &Text);
QString ExcludeTrailingSlash(const QString &Text);
QString IncludeTrailingSlash(const QString &Text);

// The 16-byte key of the string cipher, derived from the pass phrase setting.
QByteArray CipherKey();
// AES-128 of the single-byte text, as Base64; empty on failure.
QString EncryptString(const QString &Text);
// The clear text; empty for an empty or invalid cipher text.
QString DecryptString(const QString &Text);

// The check number every request to the site value service carries.
uint32_t SiteValueRequestCheck(const QString &Text);
