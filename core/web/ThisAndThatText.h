#pragma once
// Text helpers of the web utility library: the single-byte ("ANSI") code page, entity and
// URL escapes, e-mail syntax, longest common substring and the text checksum. Free of shared
// writable state; safe on any thread. A page's character set is DetectHTMLCharset's to tell.

#include "html/htmlmisc.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// The program's single-byte code page is Windows-1252 (Latin-1 with printable 0x80-0x9F),
// which is what pages without a charset are written in. Characters outside it become "?".
QByteArray ToAnsiString(const QString &Text);
QString AnsiToString(const QByteArray &Bytes);

// Named entities written with their ";" (every name of HTML, nbsp as a plain blank), decoded
// in one pass so that an escaped entity ("&amp;lt;") stays escaped once ("&lt;").
// With UTF8 set the text is first re-read as UTF-8 (a page decoded as ANSI by mistake).
QString DecodeEntities(const QString &Text, bool UTF8);
// "&#N;" and "&#xN;" as browsers read them: every value, U+FFFD for 0, a surrogate or one
// beyond U+10FFFF, the codes 0x80 to 0x9F as Windows-1252 reads them.
QString DecodeNumericEntities(const QString &Text);
QString XMLEncode(const QString &Text);
QString HTMLEncode(const QString &Text);

// Form encoding: letters, digits and !$'()*-.@_ stay, blank is "+", the rest "%xx" (lower
// case). A zero byte ends the input.
QByteArray URLEncode(const QByteArray &Bytes);
QByteArray URLEncodeText(const QString &Text, bool UTF8);
// "%%" and "%xx" give one byte, "+" a blank; a "%" without two hex digits stays.
QByteArray URLDecode(const QByteArray &Bytes);
// Percent escapes of a text of characters: "+" is a blank, "%%" one "%", a "%" without two hex
// digits stays, and a run of escaped bytes reads as UTF-8 when it is UTF-8 (as browsers show an
// address), else in Charset (Windows-1252 when none is named).
QString PercentDecodeText(QStringView Text, QByteArrayView Charset = {});
// An address of a page for reading: percent escapes as PercentDecodeText, then named and
// numeric references (as DecodeNumericEntities).
QString URLDecodeText(const QString &Text, QByteArrayView Charset = {});

// Fills Strings with a page file's lines, decoded as a browser decodes it (served with
// ContentType, when it is known); empty on failure.
void LoadTextFile(QStringList &Strings, const QString &FileName, QByteArrayView ContentType = {});

bool IsValidEmail(const QString &Text);

// Length of the longest common run of UTF-16 units; each text is cut to 16,384 units.
int LongestCommonSubstring(const QString &S1, const QString &S2);

// CRC-32 of a text. Page-cache and task names are derived from it, so the polynomial and the
// byte order below must never change. Each unit's low byte takes part, and its high byte
// too when that is not zero: Latin-1 text keeps the classic single-byte value while texts
// that differ only above Latin-1 no longer collide.
uint32_t StrCRC32(const QString &Text);
