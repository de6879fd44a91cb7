#include "html/HTMLCommonRuns.h"

#include <algorithm>
#include <vector>

namespace {

// The furthest x reached on each diagonal k = x - y after each number d of differences, for k in
// -d, -d + 2, ..., d: the frontier of d stands behind those before it (1, 2, 3, ... entries).
class TFrontiers {
public:
    void Open(qsizetype d) { FX.resize(std::size_t((d + 1) * (d + 2) / 2)); }
    int &At(qsizetype d, qsizetype k) { return FX[Index(d, k)]; }
    int At(qsizetype d, qsizetype k) const { return FX[Index(d, k)]; }
    // Whether the path to diagonal k after d differences comes down from diagonal k + 1 (a
    // character of the second text put in) rather than across from k - 1 (one of the first
    // left out).
    bool ComesDown(qsizetype d, qsizetype k) const { return k == -d || (k != d && At(d - 1, k - 1) < At(d - 1, k + 1)); }

private:
    static std::size_t Index(qsizetype d, qsizetype k) { return std::size_t(d * (d + 1) / 2 + (k + d) / 2); }
    std::vector<int> FX; // a value's length fits: its field holds far less
};

// The runs of the middle parts a and b, which differ at their first and last characters; none
// when the budget does not reach the end. The budget counts steps: one per diagonal tried and
// one per character matched, so the frontiers kept stay below it too.
QList<TCommonRun> MiddleRuns(QStringView a, QStringView b, qsizetype budget)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    TFrontiers frontiers;
    qsizetype spent = 0;
    qsizetype last = -1; // the number of differences that reached the end
    for (qsizetype d = 0; d <= n + m && last < 0; ++d) {
        if (spent > budget)
            return {};
        frontiers.Open(d);
        for (qsizetype k = -d; k <= d; k += 2) {
            qsizetype x = d == 0 ? 0 : frontiers.ComesDown(d, k) ? frontiers.At(d - 1, k + 1) : frontiers.At(d - 1, k - 1) + 1;
            const qsizetype snakeFrom = x;
            while (x < n && x - k < m && a[x] == b[x - k])
                ++x;
            frontiers.At(d, k) = int(x);
            spent += 1 + x - snakeFrom;
            // A path beyond either text never comes back to its end.
            if (x == n && x - k == m) {
                last = d;
                break;
            }
        }
    }
    // Back from the end: each difference's snake is a run.
    QList<TCommonRun> runs;
    qsizetype x = n;
    qsizetype y = m;
    for (qsizetype d = last; d >= 0; --d) {
        const qsizetype k = x - y;
        qsizetype startX = 0;
        qsizetype previousX = 0;
        qsizetype previousY = 0;
        if (d > 0) {
            const bool down = frontiers.ComesDown(d, k);
            const qsizetype previousK = down ? k + 1 : k - 1;
            previousX = frontiers.At(d - 1, previousK);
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
    const qsizetype start = CommonStart(a, b);
    const qsizetype end = CommonEnd(a, b, std::min(a.size(), b.size()) - start);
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

qsizetype CommonStart(QStringView a, QStringView b)
{
    const qsizetype most = std::min(a.size(), b.size());
    qsizetype n = 0;
    while (n < most && a[n] == b[n])
        ++n;
    return n;
}

qsizetype CommonEnd(QStringView a, QStringView b, qsizetype most)
{
    qsizetype n = 0;
    while (n < most && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}
