#pragma once
// Steps that must fall within one minute of the clock: dated reports and analysis snapshots are
// named by their minute, so two of them meant to share a name are made again should the minute
// turn between them.

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace qv::test {

// Runs `step` until a run of it begins and ends in one period of the local clock (one text of
// the clock by `format`), and returns the time that run began. A step first clears what an
// earlier run of it left. Empty when every try saw the period turn.
inline std::optional<QDateTime> InOnePeriod(const QString &format, const std::function<void()> &step)
{
    constexpr int kTries = 3;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const QDateTime began = QDateTime::currentDateTime();
        step();
        if (QDateTime::currentDateTime().toString(format) == began.toString(format))
            return began;
    }
    return std::nullopt;
}

// One minute: empty only when every try took over 40 seconds.
inline std::optional<QDateTime> InOneMinute(const std::function<void()> &step)
{
    return InOnePeriod(QStringLiteral("yyyyMMddhhmm"), step);
}

} // namespace qv::test
