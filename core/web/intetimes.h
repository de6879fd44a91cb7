#pragma once
// Reads the date format of HTTP headers and feeds ("Sun, 06 Nov 1994 08:49:37 GMT", or only
// "06 Nov 1994"). Dates are day numbers (days since 1899-12-30, fraction = time of day);
// the zone is read past but not applied.

#include <QString>

// The date-time of the text, 0 when it can't be read.
double ParseInternetDate(const QString &Text);
// The same; Text keeps what was not read (such as the zone name).
double DecodeInternetDate(QString &Text);
// 1 to 7 for "SUN" to "SAT", 1 to 12 for "JAN" to "DEC" (any letter case); 0 otherwise.
int DayNameIndex(const QString &Name);
int MonthNameIndex(const QString &Name);
// The text before the first Delimiter (all of it when there is none); with Remove set, the
// token and its delimiter are taken off Text.
QString FetchToken(QString &Text, const QString &Delimiter, bool Remove);
