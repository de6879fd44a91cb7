#pragma once
// What the four site checker tools show of a crawl: their columns, the text of each cell, the
// order of a sorted column and the status line. Kept apart from the window so it is tested
// without one.

#include "engines/qvCrawlTreeModel.h"

#include <QString>
#include <QVector>

namespace qvSiteMapTypes {
class TLinkCheckManager;
}

namespace qvSiteChecker {

using qvSiteMapTypes::TLinkCheckManager;
using qvSiteMapTypes::TTreeNode;
using qvSiteMapTypes::TXMLUrlItem;

enum TSiteTool { stLinkValidator, stHTMLValidator, stLoadTime, stShrinker };
inline constexpr int kToolCount = 4;

struct TToolColumn {
    QString Caption;
    int Width = 100;
    qint64 BytesPerSecond = 0; // the line speed of a load time column
    bool RightAligned = false;
};

// The window's text in the current language.
QString Text(const char *key);

QVector<TToolColumn> ToolColumns(TSiteTool tool);
// A stored column width; widths outside 20..1000 pixels come back as 200.
int CheckedColumnWidth(int width);

bool IsTopLevel(const TTreeNode *node);
// The text a tree shows in a cell; empty where the cell has nothing or its record is gone.
QString CellText(TSiteTool tool, const TTreeNode *node, int column);
// Download time of a size at a line speed, "1.00 s".
// The time to load size bytes at a line speed after the server took waitMs to answer.
QString LoadTimeText(qint64 size, qint64 waitMs, qint64 bytesPerSecond);
// What a page of the Load Time Checker weighs: with its resources once they are known.
qint64 PageLoadSize(const TXMLUrlItem &r);
// "25.0 %" for 10,000 bytes compressed to 7,500; empty for an empty page.
QString CompressionRatioText(qint64 size, qint64 compressedSize);
// Whether top-level node a comes before b on the column (ascending).
bool LessThan(TSiteTool tool, const TTreeNode *a, const TTreeNode *b, int column);

// Panel 1 of the main window's status bar after a crawl of the tool.
QString StatusLine(TSiteTool tool, const TLinkCheckManager &manager);

} // namespace qvSiteChecker
