/*
 * Turns a callback's value into a blocking result: Set stores it and quits the loop that Wait
 * runs; a value already stored makes Wait skip the loop.
 */
#include "browser/qvBrowserAnswer.h"

#include <QEventLoop>
#include <QTimer>

void TBrowserAnswer::Set(const QVariant &AValue)
{
    FValue = AValue;
    if (FWait)
        FWait->quit();
}

bool TBrowserAnswer::Wait(QObject *AGuard, int ATimeoutMs)
{
    if (!FValue.has_value()) {
        QEventLoop loop;
        QTimer::singleShot(ATimeoutMs, &loop, &QEventLoop::quit);
        QObject::connect(AGuard, &QObject::destroyed, &loop, &QEventLoop::quit);
        FWait = &loop;
        loop.exec();
        FWait = nullptr;
    }
    return FValue.has_value();
}
