#include "html/HTMLCommonRuns.h"

#include <algorithm>
#include <vector>

namespace {

// The furthest x reached on each diagonal k = x - y after d differences, for k in -d..d.
class TFrontier {
public:
    explicit TFrontier(qsizetype d) : FD(d), FX(std::size_t(2 * d + 1), 0) {}
    int &operator[](qsizetype k) { return FX[std::size_t(k + FD)]; }
    int operator[](qsizetype k) const { return FX[std::size_t(k + FD)]; }

private:
    qsizetype FD;
    std::vector<int> FX; // a value's length fits: its field holds far less
};

// Whether the path to diagonal k after d differences comes down from diagonal k + 1 (a
// character of b put in) rather than across from k - 1 (one of a left out).
bool ComesDown(const TFrontier &previous, qsizetype k, qsizetype d)
{
    return k == -d || (k != d && previous[k - 1] < previous[k + 1]);
}

// The runs of the middle parts a and b, which differ at their first and last characters; none
// when the budget does not reach the end. The budget counts steps: one per diagonal tried and
// one per character matched, so the trace kept (one frontier per difference) stays below it too.
QList<TCommonRun> MiddleRuns(QStringView a, QStringView b, qsizetype budget)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    std::vector<TFrontier> trace;
    qsizetype spent = 0;
    for (qsizetype d = 0; d <= n + m; ++d) {
        TFrontier frontier(d);
        bool reached = false;
        for (qsizetype k = -d; k <= d && !reached; k += 2) {
            qsizetype x = d == 0 ? 0 : ComesDown(trace.back(), k, d) ? trace.back()[k + 1] : trace.back()[k - 1] + 1;
            const qsizetype snakeFrom = x;
            while (x < n && x - k < m && a[x] == b[x - k])
                ++x;
            frontier[k] = int(x);
            spent += 1 + x - snakeFrom;
            reached = x == n && x - k == m; // a path beyond either text never comes back to its end
        }
        trace.push_back(std::move(frontier));
        if (reached)
            break;
        if (spent > budget)
            return {};
    }
    // Back from the end: each difference's snake is a run.
    QList<TCommonRun> runs;
    qsizetype x = n;
    qsizetype y = m;
    for (qsizetype d = qsizetype(trace.size()) - 1; d >= 0; --d) {
        const qsizetype k = x - y;
        qsizetype startX = 0;
        qsizetype previousX = 0;
        qsizetype previousY = 0;
        if (d > 0) {
            const bool down = ComesDown(trace[std::size_t(d - 1)], k, d);
            const qsizetype previousK = down ? k + 1 : k - 1;
            previousX = trace[std::size_t(d - 1)][previousK];
            previousY = previousX - previousK;
            startX = down ? previousX : previousX + 1;
        }
        if (x > startX)
            runs.append({startX, startX - k, x - startX});
        x = previousX;
        y = previousY;
    }
    std::reverse(runs.begin(), runs.end());
    return runs;
}

} // namespace

QList<TCommonRun> CommonRuns(QStringView a, QStringView b, qsizetype budget)
{
    qsizetype start = 0;
    while (start < a.size() && start < b.size() && a[start] == b[start])
        ++start;
    qsizetype end = 0;
    while (end < a.size() - start && end < b.size() - start && a[a.size() - 1 - end] == b[b.size() - 1 - end])
        ++end;
    QList<TCommonRun> runs;
    if (start > 0)
        runs.append({0, 0, start});
    const QStringView middleA = a.mid(start, a.size() - start - end);
    const QStringView middleB = b.mid(start, b.size() - start - end);
    if (!middleA.isEmpty() && !middleB.isEmpty())
        for (const TCommonRun &run : MiddleRuns(middleA, middleB, budget))
            runs.append({start + run.From, start + run.To, run.Length});
    if (end > 0)
        runs.append({a.size() - end, b.size() - end, end});
    return runs;
}
