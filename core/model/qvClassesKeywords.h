#pragma once
// Keyword and identifier routines shared across the program.

#include <QString>
#include <QStringList>

#include <bitset>

// A new project identifier: a GUID in registry form, braces included (38 characters).
QString NewProjectID();

// Clears `strings` and adds the words of `text` in order. Words end at codes up to 32 and at
// the word delimiters of the settings; characters above 255 always belong to words.
void SplitKeywords(const QString &text, QStringList &strings);

// Lower case, delimiters and control characters as single blanks, German umlauts and sharp s
// spelled out ("Größe" gives "groesse").
QString NormalizeKeyword(const QString &text);
// The same with the given word delimiters in place of the settings' (for a thread other than
// the main one, which must not read the settings).
QString NormalizeKeyword(const QString &text, const std::bitset<256> &delimiters);

// The text as HTML with every occurrence of a keyword (letter case ignored) marked
// "<strong>keyword</strong>" in the keyword's own spelling, and line breaks (CR LF, LF or CR)
// as "<br />".
// Keywords are tried in list order; text already marked is not searched again.
QString HighlightKeywords(const QString &text, const QStringList &keywords);
