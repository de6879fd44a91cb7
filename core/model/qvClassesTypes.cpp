/*
 * Supplies the clock value and the name comparison that the model shares.
 */
#include "model/qvClassesTypes.h"

#include "data/qvClientDataSet.h"

#include <QDateTime>

double NowAsDayNumber() { return qv::DateTimeToDayNumber(QDateTime::currentDateTime()); }

bool SameTextAscii(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    // Only A to Z are folded, by adding 32: "FTP" equals "ftp", but "Ä" differs from "ä".
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x != y && lower(x) != lower(y))
            return false;
    }
    return true;
}
