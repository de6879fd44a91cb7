/*
 * Turns crawl records into the texts, the sort order and the status line of the four tools.
 * CellText hands a node to the tool's own text function, and LessThan compares those texts unless
 * the record has a better value to sort by; both rely on the column order set in ToolColumns. The
 * depth of a node decides what it stands for: a top-level one is a page, a deeper one is a link, a
 * validation message or a resource, depending on the tool. No result is kept, so each call reads
 * the record as it is at that moment.
 */
#include "qvSiteCheckerColumns.h"

#include "engines/qvLinkCheckManager.h"

#include "data/qvClientDataSet.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "web/qvUtilsText.h"
#include "web/ThisAndThatHttp.h"

#include <QCollator>
#include <QLocale>

namespace qvSiteChecker {

using namespace qvSiteMapTypes;

QString Text(const char *key) { return qv::qvText(QStringLiteral("qvSiteChecker"), QString::fromLatin1(key)); }

QVector<TToolColumn> ToolColumns(TSiteTool tool)
{
    switch (tool) {
    case stLinkValidator:
        return {{Text("colURL"), 300}, {Text("colStatus"), 100}, {Text("colTitle"), 150},
                {Text("colType"), 100}, {Text("colSize"), 100},  {Text("colModified"), 150}};
    case stHTMLValidator:
        return {{Text("colURL"), 300}, {Text("colStatus"), 150}, {Text("colDetails"), 400}};
    // A kilobit counts as 1024 bits here: 64 * 1024 / 8 gives the 8192 bytes per second of the
    // first speed. LoadTimeCellText reads the speed back by column number, so the speeds have to
    // stay behind the five text columns.
    case stLoadTime:
        // Speeds in bytes per second, named in bits per second.
        return {{Text("colURL"), 300},
                {Text("colState"), 100},
                {Text("colTitle"), 150},
                {Text("colType"), 100},
                {Text("colSize"), 100},
                {QStringLiteral("64 Kbps"), 100, 8192, true},
                {QStringLiteral("256 Kbps"), 120, 32768, true},
                {QStringLiteral("1 Mbps"), 120, 131072, true},
                {QStringLiteral("16 Mbps"), 100, 2097152, true},
                {QStringLiteral("50 Mbps"), 100, 6553600, true}};
    case stShrinker:
        return {{Text("colURL"), 300},
                {Text("colStatus"), 150},
                {Text("colOriginal"), 120, 0, true},
                {Text("colCompressed"), 120, 0, true},
                {Text("colRatio"), 160, 0, true}};
    }
    return {};
}

// A width outside 20 to 1000 becomes 200, not the nearest limit: 0 and 1200 both give 200, while
// 20 and 1000 are kept. A damaged setting thus cannot leave a column too narrow to see.
int CheckedColumnWidth(int width) { return width < 20 || width > 1000 ? 200 : width; }

// The root has no parent, so a page is a node with a parent but no grandparent. Null and the root
// itself give false.
bool IsTopLevel(const TTreeNode *node) { return node && node->Parent && !node->Parent->Parent; }

// Waiting time plus transfer time: 81920 bytes at 8192 bytes per second after a wait of 500 ms
// give 0.5 + 10, shown as "10.50 s". Without a speed the text is empty, which also avoids a
// division by zero.
QString LoadTimeText(qint64 size, qint64 waitMs, qint64 bytesPerSecond)
{
    if (bytesPerSecond <= 0)
        return {};
    return QStringLiteral("%1 s").arg(double(waitMs) / 1000 + double(size) / double(bytesPerSecond), 0, 'f', 2);
}

qint64 PageLoadSize(const TXMLUrlItem &r) { return r.GetFullSize() > 0 ? r.GetFullSize() : r.DocSize; }

// Shows the share saved, not the share left: 1000 bytes shrunk to 750 give "25.0 %". A copy larger
// than its original gives a negative figure, and an original without a size gives empty text.
QString CompressionRatioText(qint64 size, qint64 compressedSize)
{
    if (size <= 0)
        return {};
    return QStringLiteral("%1 %").arg(double(size - compressedSize) / double(size) * 100.0, 0, 'f', 1);
}

namespace {

bool StatusOK(const TXMLUrlItem &r) { return IsHttpStatusOK(r.StatusCode); }

QString StatusText(const TXMLUrlItem &r) { return LinkStatusText(r.Status, r.StatusCode, r.StatusDesc); }

QString SizeText(qint64 size) { return size > 0 ? FormatFileSize(QString(), size) : QString(); }

QString DateText(double lastmod)
{
    // Day numbers up to 1 count as "no date" and leave the cell empty.
    return lastmod > 1 ? QLocale().toString(qv::DayNumberToDateTime(lastmod), QLocale::ShortFormat) : QString();
}

const TValidationInfo *ValidationOf(const TXMLUrlItem &r)
{
    // Null when the record has no extra data or data of another type, so callers have to test it.
    return qobject_cast<const TValidationInfo *>(r.GetExtraData());
}

// Reads the parent without a test, so the root must not be passed. The search is linear and runs
// again for each cell of a message row.
int RowOf(const TTreeNode *node)
{
    const auto &siblings = node->Parent->Children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == node)
            return int(i);
    return -1;
}

QString LinkValidatorText(const TXMLUrlItem &r, bool child, int column)
{
    switch (column) {
    case 0:
        return child ? Text("IDS_75") + QLatin1Char(' ') + r.Loc : r.Loc;
    case 1:
        return StatusText(r);
    case 2:
        return r.ShownTitle();
    case 3:
        return r.ContentType;
    case 4:
        return SizeText(r.DocSize);
    case 5:
        return DateText(r.Lastmod);
    }
    return {};
}

QString ValidatorText(const TXMLUrlItem &r, const TTreeNode *node, int column)
{
    const TValidationInfo *info = ValidationOf(r);
    if (!IsTopLevel(node)) {
        // A message row is tied to its detail by position alone: the third child shows detail 2.
        // The children in the model must therefore keep the order of the details.
        const TValidationDetail *detail = info ? info->Details()->GetItems(RowOf(node)) : nullptr;
        if (!detail)
            return {};
        switch (column) {
        case 0:
            return qv::FormatText(Text("IDS_71"), {QString::number(detail->LineNum), QString::number(detail->ColNum)});
        case 1:
            return Text(detail->DetailType == vtWarning ? "IDS_126" : "IDS_125");
        case 2:
            return detail->ErrorText;
        }
        return {};
    }
    switch (column) {
    case 0:
        return r.Loc;
    case 1:
        return StatusText(r);
    case 2:
        if (!info)
            return {};
        // A page tidy never judged has no counts to show: its failure is the result.
        if (!info->FailureText.isEmpty())
            return qv::FormatText(Text("ID_ValidationFailed"), {info->FailureText});
        if (info->FileIsEmpty)
            return Text("ID_HTMLFileEmpty");
        return qv::FormatText(Text("IDS_69"), {QString::number(info->GetErrorCount()),
                                               QString::number(info->GetWarningCount())});
    }
    return {};
}

// The first five columns are the Link Validator's; the rest are download times. A page
// weighs what the report says it does: itself with its resources; a resource itself.
QString LoadTimeCellText(const TXMLUrlItem &r, bool page, int column)
{
    const qint64 size = page ? PageLoadSize(r) : r.DocSize;
    if (column == 4)
        return SizeText(size);
    if (column < 5)
        return LinkValidatorText(r, false, column);
    const QVector<TToolColumn> columns = ToolColumns(stLoadTime);
    // Column 5 is the first speed, so it divides by 8192. The column number is checked against the
    // list because the speed is taken from there.
    return column < columns.size() ? LoadTimeText(size, r.GetServerWaitMs(), columns[column].BytesPerSecond) : QString();
}

bool IsShrunkPage(const TXMLUrlItem &r)
{
    // The type is searched, not compared, so "text/html; charset=utf-8" counts as well.
    return StatusOK(r) && r.ContentType->contains(QLatin1String("text/html"), Qt::CaseInsensitive) && r.DocSize > 0;
}

QString ShrinkerText(const TXMLUrlItem &r, int column)
{
    switch (column) {
    case 0:
        return r.Loc;
    case 1:
        return StatusText(r);
    case 2:
        return IsShrunkPage(r) ? SizeText(r.DocSize) : QString();
    case 3:
        // Formatted directly, because SizeText would leave the cell empty for a size of 0.
        return IsShrunkPage(r) ? FormatFileSize(QString(), r.GetCompressedFileSize()) : QString();
    case 4:
        return CompressionRatioText(r.DocSize, r.GetCompressedFileSize());
    }
    return {};
}

} // namespace

QString CellText(TSiteTool tool, const TTreeNode *node, int column)
{
    // A node without a record shows its caption in whatever column is asked for, and a null node
    // shows nothing.
    const TXMLUrlItem *r = node ? node->Record.data() : nullptr;
    if (!r)
        return node ? node->Caption.Text() : QString();
    switch (tool) {
    case stLinkValidator:
        return LinkValidatorText(*r, !IsTopLevel(node), column);
    case stHTMLValidator:
        return ValidatorText(*r, node, column);
    case stLoadTime:
        return LoadTimeCellText(*r, IsTopLevel(node), column);
    case stShrinker:
        return ShrinkerText(*r, column);
    }
    return {};
}

bool LessThan(TSiteTool tool, const TTreeNode *a, const TTreeNode *b, int column)
{
    const TXMLUrlItem *ra = a ? a->Record.data() : nullptr;
    const TXMLUrlItem *rb = b ? b->Record.data() : nullptr;
    // False whichever way round the two are passed, so a row without a record is never placed
    // before another by this test.
    if (!ra || !rb)
        return false;
    // Built once and shared by all calls, since a sort calls this function for many pairs.
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    if (column == 0)
        return collator.compare(ra->Loc, rb->Loc) < 0;
    if (tool == stLoadTime && column == 2)
        return collator.compare(ra->ShownTitle(), rb->ShownTitle()) < 0;
    if (tool == stLoadTime && column == 3)
        return collator.compare(ra->ContentType.Text(), rb->ContentType.Text()) < 0;
    // Sizes and times grow with the document, so they sort by its size, not by their text.
    if ((tool == stLoadTime && column >= 4) || (tool == stShrinker && column == 2))
        return ra->DocSize < rb->DocSize;
    return collator.compare(CellText(tool, a, column), CellText(tool, b, column)) < 0;
}

QString StatusLine(TSiteTool tool, const TLinkCheckManager &manager)
{
    const TCrawlTreeModel *tree = manager.VirtualTree();
    // Without a tree the count is 0, so the loop below never touches the null pointer.
    const int nodes = tree ? tree->TopLevelCount() : 0;
    // Averages over the pages that have a size: skipped and failed rows weigh nothing.
    qint64 size = 0, compressed = 0;
    int sized = 0;
    for (int i = 0; i < nodes; ++i)
        if (const TXMLUrlItem *r = tree->TopLevel(i)->Record.data(); r && r->DocSize > 0) {
            ++sized;
            size += r->DocSize;
            compressed += r->GetCompressedFileSize();
        }
    const auto average = [sized](qint64 total) {
        // Sizes of 1024 and 3072 bytes give 4096 / (2 * 1024), shown as "2.00". With no sized page
        // the result is "0.00" and not a division by zero. The compressed total uses the same
        // divisor, so the two averages can be compared.
        return QString::number(sized ? double(total) / (sized * 1024.0) : 0.0, 'f', 2);
    };
    switch (tool) {
    case stLinkValidator:
        return qv::FormatText(Text("IDS_267"), {QString::number(manager.AnalyzedURLs()),
                                                QString::number(CountBroken(*manager.GetXMLUrlItems()))});
    case stHTMLValidator: {
        int warnings = 0;
        // Sums over the manager's whole list, not over the rows of the tree.
        for (int i = 0; i < manager.GetXMLUrlItems()->Count(); ++i)
            warnings += manager.GetXMLUrlItems()->GetItem(i)->GetErrorsCount();
        return qv::FormatText(Text("IDS_268"), {QString::number(manager.AnalyzedURLs()), QString::number(warnings)});
    }
    case stLoadTime:
        return qv::FormatText(Text("IDS_269"), {QString::number(nodes), average(size)});
    case stShrinker:
        return qv::FormatText(Text("IDS_270"), {QString::number(nodes), average(size), average(compressed)});
    }
    return {};
}

} // namespace qvSiteChecker
