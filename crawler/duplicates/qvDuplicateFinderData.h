#pragma once
// The duplicate content finder's logic without its window: the body text of a page, the
// all-pairs comparison taken one pair at a time (so the window yields and pauses between
// pairs), the colours and texts of the grid, the report table of similar pairs and the grid
// as CSV lines.
//
// Deliberate deviations from the classic finder: each page's body text is taken once per run,
// cut at the classic comparison's 16,384 characters, and one suffix automaton per row is walked
// over the later pages (linear per pair); pages whose whole texts are equal (length and digest)
// are 100 % however long they are, and no other pair reaches 100 %; a text is let go once its
// row is done; report texts are HTML-escaped and addresses attribute-escaped.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TCommonRunFinder;

namespace qvDuplicateFinder {

using TSimMatrix = std::vector<std::vector<double>>;

// The inner text of the page's first BODY element; empty when it has none.
QString BodyText(const QString &html);
// How much of a page's body text is compared: a page costs the comparison about 130 bytes a
// character, so whole pages of megabytes would need gigabytes.
inline constexpr qsizetype kComparedCharacters = 16384;
// What the comparison keeps of a page's body text: the part compared, and the whole text's
// length and digest, so that only texts equal as a whole count as identical.
struct TComparedText {
    QString Text; // the first kComparedCharacters
    qsizetype Length = 0;
    QByteArray Digest;
};
TComparedText CompareForm(const QString &bodyText);
// CompareForm of the page's BodyText.
TComparedText ComparedText(const QString &html);
// The similarity of two texts from the longest run their compared parts share: 100 for texts
// equal as a whole, else the run as a percentage of the longer whole text, below 100.
double ComparedSimilarity(const TComparedText &a, const TComparedText &b, int commonRun);

// "#0.00 %" of a similarity.
QString SimilarityText(double percent);

// Compares every pair (i, j), i before j, of the texts, one pair per Step.
class TSimilarityRun
{
public:
    explicit TSimilarityRun(QList<TComparedText> texts);
    // Whole body texts, cut here.
    explicit TSimilarityRun(const QStringList &texts);
    ~TSimilarityRun();
    bool Done() const { return FRow + 1 >= int(FTexts.size()); }
    // Compares the next pair, fills both cells of the matrix and returns the pair.
    std::pair<int, int> Step();
    // Characters of the texts still held: a row's text goes once its row is done.
    qsizetype HeldCharacters() const;
    // The row whose pairs come next.
    int Row() const { return FRow; }
    const TSimMatrix &Matrix() const { return FMatrix; }

private:
    QList<TComparedText> FTexts;
    TSimMatrix FMatrix;
    std::unique_ptr<TCommonRunFinder> FFinder; // of FTexts[FRow].Text
    int FRow = 0, FColumn = 1;
};

// Cell background: above 75 the strong mark, above 50 the light one, else the window colour.
QColor CellColour(double percent, const QColor &window);
// A pair of pages (First before Second in record order) of 50 % or more.
struct TSimilarPair {
    int First = 0, Second = 0;
    double Similarity = 0;
};
// The pairs of the first pages pages of 50 % or more, the most similar first (ties in record order).
QList<TSimilarPair> SimilarPairs(const TSimMatrix &matrix, int pages);
// The number of those pairs: the report's rows, so the status line and the report agree.
int CriticalCount(const TSimMatrix &matrix);

struct TDuplicatesFacts {
    QString Title, Summary, CreatedOn, ProjectURL, TotalURLs, Pairs, FirstURL, SecondURL, Similarity;
    QString BaseURL;
    QDateTime Now;
};
// The REPORTCONTENT: summary, then one row per pair of 50 % or more, in record order.
QString BuildDuplicatesTable(const TDuplicatesFacts &facts, const QStringList &addresses, const TSimMatrix &matrix);

// One line per grid column, its cells from the top row down, ";"-separated.
QStringList GridCSVLines(const QList<QStringList> &rows);

} // namespace qvDuplicateFinder
