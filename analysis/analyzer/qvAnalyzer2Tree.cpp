/*
 * Turns the page engine's records into what the tree view shows: headers, cell texts, icons and
 * sort order. The free functions read a node through its record and treat a node without one as a
 * folder. TPageTreeSorter lays them over the crawl tree as a proxy, so the indexes a view holds
 * must be mapped to the source before a node can be looked up. Sorting compares record values
 * rather than cell texts where both nodes have records, so sizes, dates and ratings order as
 * numbers.
 */
#include "qvAnalyzer2Tree.h"

#include "qvAnalyzer2Reports.h"

#include "data/qvClientDataSet.h"
#include "engines/qvSiteCheckerTypes.h"

#include <QFileIconProvider>
#include <QIcon>
#include <QLocale>
#include <QMimeDatabase>
#include <QUrl>

#include <exception>

namespace qvAnalyzer {

namespace {

const TXMLUrlItem *RecordOf(const TTreeNode *node) { return node ? node->Record.As<TXMLUrlItem>() : nullptr; }

// The node must not be null here, unlike in RecordOf. An address-path level that was never fetched
// has no record and counts as a folder even when empty.
bool IsFolderNode(const TTreeNode *node) { return !node->Children.empty() || !RecordOf(node); }

// Needs only operator<, and avoids the overflow a subtraction could bring: Sign(3, 5) gives -1,
// Sign(5, 5) gives 0.
template <class T>
int Sign(T a, T b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

QIcon FileTypeIcon(const QString &address)
{
    static QFileIconProvider provider;
    // The URL's path leaves out query and fragment, so "/docs/a.pdf?x=1" is judged by the name
    // "a.pdf".
    const QString path = QUrl(address).path();
    const QString name = path.section(u'/', -1);
    if (!name.contains(u'.'))
        return provider.icon(QFileIconProvider::File);
    // Matching by extension alone keeps the lookup off the disk; the name belongs to a web page,
    // not to a local file.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    const QIcon icon = QIcon::fromTheme(type.iconName());
    // An icon theme may lack the type's icon, and the null icon it then gives would leave the row
    // blank.
    return icon.isNull() ? provider.icon(QFileIconProvider::File) : icon;
}

QIcon NodeIcon(const TTreeNode *node)
{
    static QFileIconProvider provider;
    // Level 0 is the site itself (its parent is the model's hidden root).
    if (!node->Parent || !node->Parent->Parent)
        return provider.icon(QFileIconProvider::Network);
    const TXMLUrlItem *record = RecordOf(node);
    // A page whose address ends in a slash looks like a folder even without children, though
    // ComparePageNodes still sorts it among the pages.
    if (!node->Children.empty() || (record && (record->Loc.endsWith(u'/') || record->Loc.endsWith(u'\\'))))
        return provider.icon(QFileIconProvider::Folder);
    return record ? FileTypeIcon(record->Loc) : provider.icon(QFileIconProvider::File);
}

} // namespace

QStringList PageTreeHeaders()
{
    return {WindowText("colURL"),   WindowText("colStatus"), WindowText("colTitle"),    WindowText("colKeywords"),
            WindowText("colType"),  WindowText("colSize"),   WindowText("colModified"), WindowText("colRating")};
}

int PageTreeColumnWidth(int column)
{
    static const int widths[kPageColumns] = {300, 100, 150, 150, 90, 90, 120, 100};
    return column >= 0 && column < kPageColumns ? widths[column] : 100;
}

bool PageColumnRightAligned(int column) { return column == 5 || column == 7; }

QString PageCellText(const TTreeNode *node, int column)
{
    try {
        if (!node)
            return {};
        const TXMLUrlItem *r = RecordOf(node);
        if (!r)
            return column == 0 ? node->Caption.Text() : QString();
        switch (column) {
        case 0: return node->Caption.isEmpty() ? r->Loc : node->Caption.Text();
        case 1: return PageStatusText(*r);
        case 2: return r->ShownTitle();
        case 3: return r->OptimKeywordsUsed;
        case 4: return r->ContentType;
        case 5: return r->DocSize > 0 ? QString::number(r->DocSize) : QString();
        case 6:
            return r->Lastmod > 1 ? QLocale().toString(qv::DayNumberToDateTime(r->Lastmod), QLocale::ShortFormat) : QString();
        case 7: return QStringLiteral("%1 %").arg(r->Rating);
        default: return {};
        }
    } catch (const std::exception &) {
        return {};
    }
}

int ComparePageNodes(const TTreeNode *a, const TTreeNode *b, int column)
{
    try {
        // A folder against a page gives 1, so folders follow the pages in ascending order and lead
        // them in descending order, whatever the column.
        const int folders = int(IsFolderNode(a)) - int(IsFolderNode(b));
        if (folders != 0)
            return folders;
        const TXMLUrlItem *x = RecordOf(a);
        const TXMLUrlItem *y = RecordOf(b);
        // Without two records there are no values to compare, so the order falls back to the text
        // of column 0 on every column.
        if (!x || !y)
            return QString::localeAwareCompare(PageCellText(a, 0), PageCellText(b, 0));
        switch (column) {
        case 0: return QString::localeAwareCompare(x->Loc, y->Loc);
        case 2: return QString::localeAwareCompare(x->ShownTitle(), y->ShownTitle());
        case 3: return QString::localeAwareCompare(x->OptimKeywordsUsed, y->OptimKeywordsUsed);
        case 4: return QString::localeAwareCompare(x->ContentType, y->ContentType);
        case 5: return Sign(x->DocSize, y->DocSize);
        case 6: return Sign(y->Lastmod, x->Lastmod); // newer first
        case 7: return Sign(x->Rating, y->Rating);
        default: return 0;
        }
    } catch (const std::exception &) {
        return 0;
    }
}

TPageTreeSorter::TPageTreeSorter(qvSiteMapTypes::TCrawlTreeModel *tree, QObject *parent)
    : QSortFilterProxyModel(parent), FTree(tree)
{
    setSourceModel(tree);
    // Scoring changes records while a run goes on; with dynamic sorting, rows would move at each
    // change. The order is now renewed only by an explicit sort.
    setDynamicSortFilter(false);
}

// Takes an index of this proxy, as the view hands out; an index of the crawl tree itself must not
// be passed.
TTreeNode *TPageTreeSorter::NodeAt(const QModelIndex &index) const { return FTree->NodeAt(mapToSource(index)); }

QModelIndex TPageTreeSorter::IndexOf(const TTreeNode *node) const { return mapFromSource(FTree->IndexOf(node)); }

QVariant TPageTreeSorter::data(const QModelIndex &index, int role) const
{
    // The shared crawl tree gives its pages check boxes; here they would select nothing.
    if (role == Qt::CheckStateRole)
        return {};
    if (role == Qt::DecorationRole && index.column() == 0)
        if (const TTreeNode *node = NodeAt(index))
            return NodeIcon(node);
    return QSortFilterProxyModel::data(index, role);
}

Qt::ItemFlags TPageTreeSorter::flags(const QModelIndex &index) const
{
    return QSortFilterProxyModel::flags(index) & ~Qt::ItemIsUserCheckable;
}

bool TPageTreeSorter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Qt passes source indexes here, so they go to the crawl tree directly, without the mapping
    // NodeAt does.
    return ComparePageNodes(FTree->NodeAt(left), FTree->NodeAt(right), left.column()) < 0;
}

} // namespace qvAnalyzer
