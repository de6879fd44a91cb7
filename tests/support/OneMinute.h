#pragma once
// Steps that must fall within one minute of the clock: dated reports and analysis snapshots are
// named by their minute, so two of them meant to share a name are made again should the minute
// turn between them.

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace qv::test {

// Runs `step` until a run of it begins and ends in one minute of the local clock, and returns
// the time that run began. A step first clears what an earlier run of it left. Empty when every
// try saw the minute turn, which takes a step of over 40 seconds.
inline std::optional<QDateTime> InOneMinute(const std::function<void()> &step)
{
    constexpr int kTries = 3;
    const auto minuteOf = [](const QDateTime &when) { return when.toString(QStringLiteral("yyyyMMddhhmm")); };
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const QDateTime began = QDateTime::currentDateTime();
        step();
        if (minuteOf(QDateTime::currentDateTime()) == minuteOf(began))
            return began;
    }
    return std::nullopt;
}

} // namespace qv::test
