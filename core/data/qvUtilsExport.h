#pragma once
// Exports of the result trees: workbook (xlsx), RTF document, ";"-separated file and a
// plain list. A tree is any item model: the horizontal header gives the column captions,
// the display text of each node its cells (its whole text where a cell shows it cut, see
// kWholeTextRole); nodes are walked in tree order. A node that
// answers false to kNodeHasDataRole (folder and host nodes) is left out of the tables.
//
// The Write* functions only write the file and raise std::runtime_error on failure; the
// ExportTree* functions also decorate the sheet with the report header, footer and logo,
// open the result and show failures to the user.

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;

namespace qv {

constexpr int kNodeHasDataRole = 0x0100 + 0x7f00; // Qt::UserRole + 0x7f00
// A model whose cells show long texts cut gives each cell's whole text under this role: the
// exports and reports write what the cell holds, never the cut.
constexpr int kWholeTextRole = kNodeHasDataRole + 1;
// The whole text of a cell: kWholeTextRole where the model answers it, else its display text.
QString WholeText(const QModelIndex &cell);

struct TExportRow {
    QStringList Cells;
    QStringList DetailCaptions;     // empty: no detail block
    QList<QStringList> DetailRows;
};

struct TExportTable {
    QStringList Captions;
    QList<TExportRow> Rows;
};

// Report decoration of a sheet: logo picture file, header and footer as HTML fragments.
struct TExportDecoration {
    QString LogoFile;
    QString HeaderHtml;
    QString FooterHtml;
};

// Level -1: every node; otherwise only nodes at that depth (0 = top level).
TExportTable CollectTree(const QAbstractItemModel &tree, int level);
// Master rows, each followed by the rows that masterChanged puts into detail for it.
TExportTable CollectTrees(const QAbstractItemModel &tree, const QAbstractItemModel &detail, int level,
                          const std::function<void(const QModelIndex &)> &masterChanged);
// First-column text of every node at the level, nodes without data included.
QStringList CollectTreeTextList(const QAbstractItemModel &tree, int level);

// Returns the cells written cut, by name ("C7"): a workbook cell holds at most 32,767 characters.
QStringList WriteWorkbookFile(const QString &fileName, const QString &title, const TExportTable &table,
                              const TExportDecoration &decoration);
void WriteRtfFile(const QString &fileName, const QString &title, const TExportTable &table,
                  const TExportDecoration &decoration);
void WriteCsvFile(const QString &fileName, const TExportTable &table);
void WriteTextListFile(const QString &fileName, const QStringList &lines);

// The exports of the result views: write the file, open it, and show any failure in a
// warning box (the plain list lets its failure reach the caller). The workbook and RTF
// sheets carry the report logo, header and footer of the data module.
void ExportTreeToWorkbook(const QAbstractItemModel &tree, const QString &fileName, const QString &title, int level);
void ExportTreeToWorkbookFormat(const QAbstractItemModel &tree, const QString &fileName, const QString &title, int level);
void ExportTreesToWorkbook(const QAbstractItemModel &tree, const QAbstractItemModel &detailTree, const QString &fileName,
                           int level, const QString &title, const std::function<void(const QModelIndex &)> &masterChanged);
void ExportTreeToCSV(const QAbstractItemModel &tree, const QString &fileName, int level);
void ExportTreeToTextList(const QAbstractItemModel &tree, const QString &fileName, int level);
// Tells the user, once after an export, which workbook cells were written cut (the names
// the workbook writers return): the first ten in the message, all of them in its details.
// Nothing when none was.
void TellCutCells(const QStringList &cells);
// The report decoration of the data module (support files written to the temporary folder).
TExportDecoration ReportDecoration();

// One CSV field: quoted when it holds a blank, ";", ",", a double quote or a line break; a text
// that a spreadsheet would take for a formula (starting "=", "+", "-", "@") is quoted behind "'".
QString CsvField(const QString &text);
// Column width in characters fitted to the longest line, at most maxWidth.
int FittedColumnWidth(const QStringList &texts, int maxWidth = 20);

} // namespace qv
