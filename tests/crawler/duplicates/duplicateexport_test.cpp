// The duplicate grid as a workbook, read back by openpyxl: the transposed layout, merges,
// formats, column widths and column letters past Z.

#include "duplicates/qvDuplicateFinderExport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qvDuplicateFinder::WriteGridWorkbook;

namespace {

// Run by Debian's interpreter, where python3-openpyxl is installed; prints what the tests
// look at as one JSON object.
const char *const kReadBack = R"(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
def cell(ref):
    c = ws[ref]
    return {"value": c.value, "size": c.font.sz, "bold": bool(c.font.b),
            "align": c.alignment.horizontal, "border": c.border.left.style}
refs = sys.argv[2:]
print(json.dumps({
    "sheets": wb.sheetnames,
    "selection": ws.sheet_view.selection[0].activeCell,
    "merges": sorted(str(r) for r in ws.merged_cells.ranges),
    "lastColumn": get_column_letter(ws.max_column), "lastRow": ws.max_row,
    "images": len(ws._images),
    "widths": {k: v.width for k, v in ws.column_dimensions.items()},
    "cells": {r: cell(r) for r in refs},
}))
)";

// True only when the interpreter ran and the import succeeded. QProcess::execute gives a negative
// code when python3 can't be started, so a missing interpreter counts as missing openpyxl.
bool HaveOpenpyxl()
{
    return QProcess::execute("/usr/bin/python3", {"-c", "import openpyxl"}) == 0;
}

// Under "python3 -c", sys.argv[1] is the workbook and everything after it the cell references. A
// failed run gives an empty object, which the caller has to check.
QJsonObject ReadBack(const QString &file, const QStringList &refs)
{
    QProcess python;
    python.start("/usr/bin/python3", QStringList{"-c", kReadBack, file} + refs);
    python.waitForFinished(60000);
    const QByteArray out = python.readAllStandardOutput();
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return QJsonDocument::fromJson(out).object();
}

// The finder's grid for n pages: header row and column of paths, similarities elsewhere.
QList<QStringList> Grid(int pages)
{
    QList<QStringList> rows;
    // The empty corner takes index 0, so header[p] is the path of page p.
    QStringList header{QString()};
    for (int p = 1; p <= pages; ++p)
        header << QStringLiteral("/page-%1.html").arg(p);
    rows << header;
    for (int r = 1; r <= pages; ++r) {
        QStringList row{header[r]};
        // The figure depends on the order of r and c: row 1, column 2 gives 13.00 %, row 2, column
        // 1 gives 17.00 %.
        for (int c = 1; c <= pages; ++c)
            row << (r == c ? QString() : QStringLiteral("%1.00 %").arg((r * 7 + c * 3) % 100));
        rows << row;
    }
    return rows;
}

} // namespace

// Catches a grid written untransposed or shifted, merges or formats in the wrong place,
// a range that stops at Z, and widths that ignore the grid's column widths.
TEST(DuplicateGridWorkbook, LayoutReadBackBySpreadsheetReader)
{
    if (!HaveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps installs it)";
    QTemporaryDir dir;
    const QString logo = dir.filePath("logo.jpg");
    ASSERT_TRUE(QFile::copy(":/html/DEF_LOGO.JPG", logo));
    const QList<QStringList> rows = Grid(26);
    // One width per grid row, since grid rows become sheet columns: widths[0] belongs to column B,
    // widths[3] to column E.
    QList<int> widths(rows.size(), 64);
    widths[0] = 180;
    widths[3] = 12; // a narrow grid column keeps its fitted width
    const QString file = dir.filePath("grid.xlsx");
    WriteGridWorkbook(file, "Duplicated Pages Report", rows, widths,
                      {logo, "<b>Acme</b> &amp; Co", "<p>Footer</p>"});

    // Each cell looked up below must be requested here.
    const QJsonObject book = ReadBack(file, {"B5", "C5", "AB5", "B6", "C6", "D7", "AB31", "C4", "B3", "D1"});
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray({"Duplicated Pages Report"}));
    EXPECT_EQ(book["selection"].toString(), "B1");
    // The script sorts the ranges as text, so B3:F3 comes before D1:F1.
    EXPECT_EQ(book["merges"].toArray(), QJsonArray({"B1:C1", "B3:F3", "D1:F1"}));
    EXPECT_EQ(book["images"].toInt(), 1);
    // Grid row r lands in sheet column r + 2 and grid column c in sheet row c + 5. The last index,
    // 26, gives column 28, which is AB, and row 31.
    EXPECT_EQ(book["lastColumn"].toString(), "AB") << "27 grid rows from B";
    EXPECT_EQ(book["lastRow"].toInt(), 31) << "27 grid columns from row 5";

    const QJsonObject cells = book["cells"].toObject();
    // An empty cell arrives as JSON null and reads as "", and so does a reference that was not
    // requested.
    auto value = [&](const char *ref) { return cells[ref].toObject()["value"].toVariant().toString(); };
    // The company HTML arrives as plain text, with tags removed and the entity decoded.
    EXPECT_EQ(value("D1"), "Acme & Co");
    EXPECT_EQ(value("B3"), "Duplicated Pages Report");
    EXPECT_EQ(value("C5"), "/page-1.html") << "grid row 1, column 0";
    EXPECT_EQ(value("AB5"), "/page-26.html");
    EXPECT_EQ(value("B6"), "/page-1.html") << "grid row 0, column 1";
    EXPECT_EQ(value("D7"), rows[2][2]) << "grid (column 2, row 2)";
    EXPECT_EQ(value("C6"), "") << "diagonal";
    EXPECT_EQ(value("AB31"), rows[26][26]);
    EXPECT_EQ(value("C4"), "") << "nothing between title and grid";

    for (const char *ref : {"B5", "AB5", "B6", "AB31", "C6"}) {
        const QJsonObject c = cells[ref].toObject();
        EXPECT_EQ(c["size"].toDouble(), 8) << ref;
        EXPECT_EQ(c["align"].toString(), "left") << ref;
        EXPECT_EQ(c["border"].toString(), "thin") << ref << ": borders close round empty cells";
        // Only sheet row 5, which holds grid column 0, is bold: true for B5 and AB5, false for B6,
        // C6 and AB31.
        EXPECT_EQ(c["bold"].toBool(), QByteArray(ref).endsWith("5") && QByteArray(ref).size() <= 3) << ref;
    }
    const QJsonObject title = cells["B3"].toObject();
    EXPECT_EQ(title["size"].toDouble(), 10);
    EXPECT_TRUE(title["bold"].toBool());

    const QJsonObject columnWidths = book["widths"].toObject();
    // A column without a width entry reads as 0 and fails the checks below.
    auto width = [&](const char *column) { return columnWidths[column].toDouble(); };
    // Grid widths 180 (B) and 64 (AB) both end at the cap, read back about 0.7 above 20.
    EXPECT_NEAR(width("B"), 20.7, 0.1) << "capped at 20";
    EXPECT_NEAR(width("AB"), 20.7, 0.1);
    EXPECT_NEAR(width("E"), 13.7, 0.1) << "fitted to \"/page-3.html\"";
}

// Catches a failed save reported as success.
TEST(DuplicateGridWorkbook, UnwritableFileRaises)
{
    QTemporaryDir dir;
    // The parent folders don't exist, so the file can't be created. Grid(2) has three rows, hence
    // three widths.
    EXPECT_THROW(WriteGridWorkbook(dir.filePath("no/such/dir/grid.xlsx"), "Duplicated Pages Report", Grid(2),
                                   {64, 64, 64}, {}),
                 std::runtime_error);
}
