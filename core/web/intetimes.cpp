/*
 * Turns the date text of HTTP headers and feeds into a day number by eating it from the left. Each
 * token is cut off the text at the next blank, and further blanks are trimmed before the month,
 * the year and the time. The order of the steps is the format itself: an optional weekday, day,
 * month, year, an optional time. DecodeInternetDate shortens the caller's text, while
 * ParseInternetDate works on a copy.
 */
#include "web/intetimes.h"

#include "data/qvClientDataSet.h"

#include <QDate>
#include <QStringList>
#include <QTime>

namespace {

const QStringList kDayNames = {QStringLiteral("SUN"), QStringLiteral("MON"), QStringLiteral("TUE"),
                               QStringLiteral("WED"), QStringLiteral("THU"), QStringLiteral("FRI"),
                               QStringLiteral("SAT")};
const QStringList kMonthNames = {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                 QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                 QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
                                 QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};

int NumberOr(const QString &text, int fallback)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

void TrimLeft(QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    text.remove(0, i);
}

} // namespace

int DayNameIndex(const QString &Name)
{
    // indexOf gives -1 for an unknown name, so the added 1 turns "not found" into 0 and "TUE" into
    // 3.
    return int(kDayNames.indexOf(Name.toUpper())) + 1;
}

int MonthNameIndex(const QString &Name)
{
    return int(kMonthNames.indexOf(Name.toUpper())) + 1;
}

QString FetchToken(QString &Text, const QString &Delimiter, bool Remove)
{
    const qsizetype at = Text.indexOf(Delimiter);
    const QString token = at < 0 ? Text : Text.left(at);
    if (Remove) {
        if (at < 0)
            Text.clear();
        else
            Text.remove(0, at + Delimiter.size());
    }
    return token;
}

double DecodeInternetDate(QString &Text)
{
    const QString blank = QStringLiteral(" ");
    Text = Text.trimmed();
    if (Text.isEmpty())
        return 0;
    // Three letters are compared, so "Sun," is recognised with its comma. The weekday is not
    // checked against the date.
    if (DayNameIndex(Text.left(3)) > 0)
        FetchToken(Text, blank, true);
    const int day = NumberOr(FetchToken(Text, blank, true), 1);
    TrimLeft(Text);
    // An unknown month gives 0, which makes the QDate below invalid and the result 0.
    const int month = MonthNameIndex(FetchToken(Text, blank, true));
    TrimLeft(Text);
    int year = NumberOr(FetchToken(Text, blank, true), 1900);
    // Two-digit years turn at 80: "79" becomes 2079 and "80" becomes 1980.
    if (year >= 0 && year < 80)
        year += 2000;
    else if (year >= 80 && year < 100)
        year += 1900;
    const QDate date(year, month, day);
    if (!date.isValid())
        return 0;
    QTime time(0, 0);
    TrimLeft(Text);
    // Without a colon in the rest the time stays midnight. Missing parts count as 0, so "08:49" is
    // 08:49:00.
    if (Text.contains(u':')) {
        const QStringList parts = FetchToken(Text, blank, true).split(u':');
        time = QTime(NumberOr(parts.value(0), 0), NumberOr(parts.value(1), 0), NumberOr(parts.value(2), 0));
        if (!time.isValid())
            return 0;
    }
    TrimLeft(Text);
    return qv::DateTimeToDayNumber(QDateTime(date, time));
}

double ParseInternetDate(const QString &Text)
{
    QString rest = Text;
    return DecodeInternetDate(rest);
}
