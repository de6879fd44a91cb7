/*
 * Turns page HTML into comparable texts, measures how much each two of them share, and renders the
 * result as colours, report rows and CSV lines. A page passes through BodyText and CompareForm
 * into a TSimilarityRun, whose Step fills a symmetric matrix one pair at a time until Done. The
 * report, the count and the sorted pair list all read that matrix through SimilarPairs, so they
 * apply one threshold. Page numbers are positions in the list of texts, and the addresses given to
 * the report must stand in the same order.
 */
#include "qvDuplicateFinderData.h"

#include "engines/qvTextSimilarity.h"

#include "data/qvUtilsExport.h"
#include "html/HTMLEntities.h"
#include "html/HTMLParser.h"
#include "html/HTMLTree.h"
#include "web/qvUtilsText.h"
#include "web/ThisAndThatText.h"

#include <QCryptographicHash>
#include <QLocale>

#include <algorithm>

namespace qvDuplicateFinder {

namespace {

constexpr double kCritical = 50;
constexpr double kBelowIdentical = 99.99; // the most that "#0.00 %" shows below "100.00 %"
constexpr double kStrong = 75;
const QColor kStrongColour(255, 228, 181); // 11920639 as the classic colour value
const QColor kLightColour(255, 255, 224);  // 14745599

} // namespace

// Further BODY elements are ignored. A page without one gives an empty text, which
// ComparedSimilarity rates 0 against every other page.
QString BodyText(const QString &html)
{
    THTMLParser parser;
    parser.Parse(html);
    TTagNodeList bodies;
    parser.GetTree()->GetTags(QStringLiteral("BODY"), &bodies);
    return bodies.GetCount() > 0 ? ReadHTMLText(bodies.GetItem(0)->InnerText(), false) : QString();
}

TComparedText CompareForm(const QString &bodyText)
{
    // The digest covers the whole text before it is cut, as raw UTF-16: 20,000 characters are
    // hashed as 40,000 bytes, through a view that copies nothing.
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char *>(bodyText.constData()),
                                                                      bodyText.size() * qsizetype(sizeof(QChar))),
                                                       QCryptographicHash::Sha1);
    // A copy of its own: the long text goes.
    return {bodyText.size() > kComparedCharacters ? QStringView(bodyText).left(kComparedCharacters).toString() : bodyText,
            bodyText.size(), digest};
}

TComparedText ComparedText(const QString &html)
{
    return CompareForm(BodyText(html));
}

double ComparedSimilarity(const TComparedText &a, const TComparedText &b, int commonRun)
{
    // Tested before equality: two empty texts have the same length and digest and would otherwise
    // count as 100 % alike.
    if (a.Length == 0 || b.Length == 0)
        return 0;
    // Needed for long texts: two equal ones of 40,000 characters share a run of only 16,384 in
    // their compared parts, which alone would make 40.96 %.
    if (a.Length == b.Length && a.Digest == b.Digest)
        return 100;
    // The run found in the compared parts is all that is known to be shared: over the whole
    // length, and never shown as "100.00 %" for texts that differ.
    return std::min(SimilarityPercent(commonRun, a.Length, b.Length), kBelowIdentical);
}

QString SimilarityText(double percent)
{
    // QString::number writes a decimal point whatever the user's locale: 66.6667 becomes "66.67
    // %".
    return QString::number(percent, 'f', 2) + QStringLiteral(" %");
}

// FTexts is declared before FMatrix and so is filled first; the matrix takes its size from the
// member, not from the moved-from argument. The cells start at 0 and the diagonal stays so. Memory
// grows with the square of the pages: 1,000 of them take 8 MB of doubles.
TSimilarityRun::TSimilarityRun(QList<TComparedText> texts)
    : FTexts(std::move(texts)), FMatrix(size_t(FTexts.size()), std::vector<double>(size_t(FTexts.size()), 0.0))
{
}

TSimilarityRun::TSimilarityRun(const QStringList &texts) : TSimilarityRun([&texts] {
    QList<TComparedText> forms;
    for (const QString &text : texts)
        forms << CompareForm(text);
    return forms;
}())
{
}

// Counts capacity, not size, so that room a text has reserved but does not use is included.
qsizetype TSimilarityRun::HeldCharacters() const
{
    qsizetype held = 0;
    for (const TComparedText &text : FTexts)
        held += text.Text.capacity();
    return held;
}

// Defined here because the header only declares TCommonRunFinder, and unique_ptr needs the
// complete type to delete it.
TSimilarityRun::~TSimilarityRun() = default;

// Call it only while Done() is false; the indices are not checked. Three texts give (0, 1), (0,
// 2), (1, 2): after column 2 the row becomes 1 and the column restarts at 2, right of the
// diagonal. In all, n texts take n(n-1)/2 steps, so 100 pages take 4,950.
std::pair<int, int> TSimilarityRun::Step()
{
    // Built at the first pair of a row and kept for the rest of it, so the cost of preparing the
    // row's text is paid once, not per pair.
    if (!FFinder)
        FFinder = std::make_unique<TCommonRunFinder>(FTexts[FRow].Text);
    const int i = FRow, j = FColumn;
    const TComparedText &a = FTexts[i], &b = FTexts[j];
    const int run = a.Text.isEmpty() || b.Text.isEmpty() ? 0 : FFinder->LongestCommonRun(b.Text);
    FMatrix[size_t(i)][size_t(j)] = FMatrix[size_t(j)][size_t(i)] = ComparedSimilarity(a, b, run);
    if (++FColumn >= int(FTexts.size())) {
        FTexts[FRow].Text = QString(); // compared with every later page: no longer needed
        ++FRow;
        FColumn = FRow + 1;
        FFinder.reset();
        if (Done() && FRow < int(FTexts.size()))
            FTexts[FRow].Text = QString(); // the last page has been compared with every other
    }
    return {i, j};
}

QColor CellColour(double percent, const QColor &window)
{
    // Both limits are exclusive: exactly 75 gets the light colour and exactly 50 the window's own,
    // while SimilarPairs does list a pair at 50.
    if (percent > kStrong)
        return kStrongColour;
    return percent > kCritical ? kLightColour : window;
}

QList<TSimilarPair> SimilarPairs(const TSimMatrix &matrix, int pages)
{
    QList<TSimilarPair> pairs;
    // Never reads past the matrix, even when more pages are named than it has rows.
    const int n = std::min(int(matrix.size()), pages);
    // Only cells right of the diagonal are visited, so each pair appears once and no page is
    // paired with itself.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (matrix[size_t(i)][size_t(j)] >= kCritical)
                pairs.append({i, j, matrix[size_t(i)][size_t(j)]});
    // The pairs were gathered in record order, and a stable sort keeps that order among equal
    // similarities.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const TSimilarPair &a, const TSimilarPair &b) { return a.Similarity > b.Similarity; });
    return pairs;
}

int CriticalCount(const TSimMatrix &matrix)
{
    return int(SimilarPairs(matrix, int(matrix.size())).size());
}

QString BuildDuplicatesTable(const TDuplicatesFacts &f, const QStringList &addresses, const TSimMatrix &matrix)
{
    // Both values go in with one arg call, which fills the places in a single pass. In chained
    // calls an address holding "%2F" would have its "%2" taken for the second place.
    const auto link = [](const QString &address) {
        return QStringLiteral("<td><a href=\"%1\" target=\"_blank\">%2</a></td>")
            .arg(HTMLEncode(address), HTMLEncode(ShortenURL(address)));
    };
    QStringList lines;
    lines << QStringLiteral("<h1>%1</h1>").arg(HTMLEncode(f.Title)) << QStringLiteral("<h2>%1</h2>").arg(HTMLEncode(f.Summary))
          << QStringLiteral("<table class=\"summary\">")
          << QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td>%2</td></tr>")
                 .arg(HTMLEncode(f.CreatedOn), QLocale().toString(f.Now, QLocale::ShortFormat))
          << QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td><a href=\"%2\" target=\"_blank\">%2</a></td></tr>")
                 .arg(HTMLEncode(f.ProjectURL), HTMLEncode(f.BaseURL))
          << QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td>%2</td></tr>").arg(HTMLEncode(f.TotalURLs)).arg(addresses.size())
          << QStringLiteral("</table>") << QStringLiteral("<h2>%1</h2>").arg(HTMLEncode(f.Pairs))
          << QStringLiteral("<div id=\"report_content\">") << QStringLiteral("<table class=\"datatbl\" id=\"STATUS_TABLE\">")
          << QStringLiteral("<thead><tr>");
    for (const QString &header : {f.FirstURL, f.SecondURL, f.Similarity})
        lines << QStringLiteral("<td class=\"title-cell\">%1</td>").arg(HTMLEncode(header));
    lines << QStringLiteral("</tr></thead><tbody>");
    int written = 0;
    // The rows follow SimilarPairs, most similar first. Passing the number of addresses keeps both
    // indices of a pair inside the list. The count is raised before the test, so the first row is
    // plain and the second gets the "odd" class.
    for (const TSimilarPair &pair : SimilarPairs(matrix, int(addresses.size())))
        lines << (++written % 2 == 1 ? QStringLiteral("<tr>") : QStringLiteral("<tr class=\"odd\">"))
              << link(addresses[pair.First]) << link(addresses[pair.Second])
              << QStringLiteral("<td>%1</td>").arg(SimilarityText(pair.Similarity)) << QStringLiteral("</tr>");
    lines << QStringLiteral("</tbody></table>") << QStringLiteral("</div>");
    return lines.join(u'\n');
}

// Swaps rows and columns: the rows {A, B} and {C, D, E} give three lines, A with C, B with D, and
// an empty cell with E. The longest row sets the number of lines, and value() supplies an empty
// string where a row is shorter.
QStringList GridCSVLines(const QList<QStringList> &rows)
{
    qsizetype columns = 0;
    for (const QStringList &row : rows)
        columns = std::max(columns, row.size());
    QStringList lines;
    for (qsizetype c = 0; c < columns; ++c) {
        QStringList cells;
        for (const QStringList &row : rows)
            cells << qv::CsvField(row.value(c));
        lines << cells.join(u';');
    }
    return lines;
}

} // namespace qvDuplicateFinder
