#pragma once
// Character references as a browser reads them: every named reference of HTML ("&amp;",
// "&ndash;", "&NotEqualTilde;"), the 106 old names that are read without their ";" too ("&copy
// 2024"), and numbers ("&#8211;", "&#x2013;") with the replacements browsers make. The readers
// of page texts share this one table.

#include <QString>
#include <QStringView>

// One reference read in a text.
struct TCharacterReference {
    qsizetype Length = 0; // its characters from the "&" on; 0 when none starts there
    QString Text;         // the characters it stands for
};

// The reference that starts at text[at] (an "&"), as a browser reads it in an element's text,
// or with inAttribute in an attribute's value, where an old name without ";" that a letter, a
// digit or "=" follows is none ("?a=1&copy=2" in an address). A name is read as long as the
// table has it ("&notit;" is "&not" and "it;").
TCharacterReference ReadCharacterReference(QStringView text, qsizetype at, bool inAttribute);

// A text of a page as a browser reads it: every reference read as ReadCharacterReference reads
// it, in an element's text or with inAttribute in an attribute's value; every other character,
// "+" and "%" among them, as itself. The one reading of the texts every page reader takes
// (titles, META values, headings, link texts, ALT texts, body texts); the text must already be
// characters, decoded from the page's bytes with its character set.
QString ReadHTMLText(const QString &text, bool inAttribute);

// The characters of a name written with its ";" ("ndash" for "&ndash;"); empty when HTML has no
// such name. Letter case counts: "&Eacute;" is not "&eacute;".
QString NamedReferenceText(QStringView name);
// The same for a name written without ";": one of the old names, empty for every other.
QString LegacyReferenceText(QStringView name);

// The characters of a numeric reference without its "&" and ";" ("#65", "#x41"): U+FFFD for 0,
// a surrogate or a value past U+10FFFF, and 0x80 to 0x9F as Windows-1252 reads those bytes.
// Empty when anything but digits follows the "#" (or "#x").
QString NumericReferenceText(QStringView reference);

// The character Windows-1252 gives a byte: browsers read numbers 0x80 to 0x9F so too. The
// five bytes it leaves unassigned give the control character of their number.
char16_t Windows1252Char(unsigned char byte);
