#pragma once
// An answer that the browser delivers later through a callback (a script result, the serialised
// document), and the wait for it. The wait ends as soon as the answer comes, not at the next
// poll: a caller that reads one document per page would otherwise lose a poll interval on each.

#include <QVariant>

#include <optional>

class QEventLoop;
class QObject;

// Hold it in a shared pointer that the callback keeps, so an answer that comes after the wait
// gave up lands harmlessly.
class TBrowserAnswer {
public:
    void Set(const QVariant &AValue);
    // Runs events until the answer came, the time ran out or AGuard was destroyed; true when the
    // answer came.
    bool Wait(QObject *AGuard, int ATimeoutMs);
    QVariant Value() const { return FValue.value_or(QVariant()); }

private:
    std::optional<QVariant> FValue;
    QEventLoop *FWait = nullptr; // the running Wait's loop, not owned
};
