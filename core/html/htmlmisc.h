#pragma once
// Small HTML helpers shared by the tree parser and the web utilities: escaping (a page's texts
// are read back by ReadHTMLText, HTMLEntities.h), and splitting a start tag into name and
// attribute lines ("name=value", or the name alone) and building it back.

#include <QList>
#include <QString>
#include <QStringList>

struct TValueExtent;

// Value of a hexadecimal digit, -1 for any other character.
int HexDigitValue(char16_t c);

// Escapes &, <, >, ' and " (in that order) as entity references.
QString HTMLEscape(const QString &text);

// Escapes a value for a double-quoted attribute: &, <, > and ". Apostrophes stay as written.
QString HTMLEscapeAttribute(const QString &text);

// Splits the text of a start tag ("<a href=x>" or "a href=x") into its name, which it returns,
// and one line per attribute, appended to params. Quotes around values are dropped. A quoted
// value ends as TTagPartReader::ValueEnd reads it: a tag or code in it may hold its quotes.
QString ParseTagText(const QString &text, QStringList &params);
// The same for a start tag that a parse read at `at` of its page, with the values it read past
// their first quote (ascending): its attributes end where that parse ended them.
QString ParseTagText(const QString &text, QStringList &params, qsizetype at, const QList<TValueExtent> &valuesPastQuotes);

// Whether the text of a start tag between "<" and ">" (a node's InnerHTML) is its name and
// attribute lines as ParseTagText read them, every character in its place: blanks between the
// attributes, each value whole in its own quotes or in none, server code between them. False
// where a value that a quote cut ran on into what followed it ("content="@d["x"]"" read as
// "content=@d[x]"), or a quote stands where no value opens: the lines miss how the tag stands.
bool TagTextHoldsItsLines(QStringView text, const QString &name, const QStringList &params);

// The same for a start tag's whole text ("<meta ...>"), read alone by ParseTagText.
bool StartTagReadsWhole(const QString &tag);
// The value of attribute `name` in a start tag's whole text as the text holds it, whatever quotes
// cut it: from behind the quote that opens it to the last quote of that kind before the tag's end
// ("{{ i18n "d" }" of content="{{ i18n "d" }""), or to the next blank where no quote opens it;
// empty where the tag has no such attribute. What a value that does not read whole stands for.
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
