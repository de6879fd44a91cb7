/*
 * Converts the current local date and time to a day number.
 */
#include "qvClassesTypes.h"

#include "qvClientDataSet.h"

#include <QDateTime>

double NowAsDayNumber() { return qv::DateTimeToDayNumber(QDateTime::currentDateTime()); }
