#include "model/qvClassesTypes.h"

#include "data/qvClientDataSet.h"

#include <QDateTime>

double NowAsDayNumber() { return qv::DateTimeToDayNumber(QDateTime::currentDateTime()); }

bool SameTextAscii(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    auto lower = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (lower(a.at(i)) != lower(b.at(i)))
            return false;
    return true;
}
