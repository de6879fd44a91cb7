#pragma once
// Small HTML helpers shared by the tree parser and the web utilities: escaping (a page's texts
// are read back by ReadHTMLText, HTMLEntities.h), and splitting a start tag into name and
// attribute lines ("name=value", or the name alone) and building it back.

#include <QList>
#include <QString>
#include <QStringList>

// Value of a hexadecimal digit, -1 for any other character.
int HexDigitValue(char16_t c);

// Escapes &, <, >, ' and " (in that order) as entity references.
QString HTMLEscape(const QString &text);

// Escapes a value for a double-quoted attribute: &, <, > and ". Apostrophes stay as written.
QString HTMLEscapeAttribute(const QString &text);

// Splits the text of a start tag ("<a href=x>" or "a href=x") into its name, which it returns,
// and one line per attribute, appended to params, as a browser's tokenizer reads the tag
// (HTMLStartTag_p.h): quotes around values dropped, a NUL read as U+FFFD, server code between
// attributes one line. A quoted value ends as TTagPartReader::ValueEnd reads it: a tag or code in
// it may hold its quotes.
QString ParseTagText(const QString &text, QStringList &params);

// Whether a start tag's whole text ("<meta ...>") reads as a browser reads it, every character
// in its place (TStartTagReading::Whole), and without NUL: a writer may change one value and leave
// the rest as it stands. False where a value that may be the server's was cut at a quote
// ("content="{{ a ~ "x" > b }}""), or a quote stands where no value opens.
bool StartTagReadsWhole(const QString &tag);
// The value of attribute `name` in a start tag's whole text as the text holds it, whatever quotes
// cut it: from behind the quote that opens it to the last quote of that kind before the tag's end
// ("{{ i18n "d" }" of content="{{ i18n "d" }""), or the unquoted value; empty where the tag has
// no such attribute. What a value that does not read whole stands for.
QString ValueAsWritten(const QString &tag, QStringView name);

// Builds a start tag from a name and attribute lines: values in double quotes, in single
// quotes when they hold a double quote.
QString BuildTagText(const QString &name, const QStringList &params);

// The start tag's text with the value of its attribute `name` (letter case ignored; the first,
// as a browser reads it) set to `value`, which is written for a double-quoted value (&quot;
// escaped): the value keeps its quotes (an apostrophe outside code written "&#39;" between
// apostrophes; an unquoted value stays so while nothing in it would end it), and every other
// character of the tag stays as written. An attribute without value gets it, a tag without the
// attribute gets it behind its last one, in double quotes.
QString WithAttributeValue(const QString &tag, QStringView name, const QString &value);

// Text without leading and trailing characters up to U+0020 (blanks and control characters).
QString TrimText(QStringView text);
// The same as a view into text, nothing copied.
QStringView TrimmedView(QStringView text);
// Control characters U+0001 to U+001F (line breaks, tabs) become blanks, as a page shows them.
void BlankControlCharacters(QString &text);

// The value of attribute `name` (letter case ignored) in attribute lines; empty when absent.
QString ParamValue(const QStringList &params, QStringView name);
