/*
 * Turns item models into plain export tables and writes those as workbook, RTF, CSV or text files.
 * The Collect functions walk a tree depth first and copy cell texts into a TExportTable or a list
 * of lines, so the writers never touch a model. A row with detail captions carries a nested block,
 * which the workbook and RTF writers put beneath it and the CSV writer leaves out. Column widths
 * for both rich formats come from ColumnWidths. The RTF, CSV and text writers report a failed save
 * by raising std::runtime_error.
 */
#include "data/qvUtilsExport.h"

#include "data/qvRtfWriter.h"
#include "data/qvWorkbookParts.h"
#include "web/qvUtilsText.h"

#include <QRegularExpression>
#include <QAbstractItemModel>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace qv {
namespace {

constexpr uint32_t kDetailColour = 0xFFFFCC; // colour 19 of the classic workbook palette

[[noreturn]] void Fail(const QString &message) { throw std::runtime_error(message.toStdString()); }

// A node counts as having data unless its model says otherwise: a model that does not supply
// kNodeHasDataRole has all its nodes exported.
bool HasData(const QModelIndex &index)
{
    const QVariant flag = index.data(kNodeHasDataRole);
    return !flag.isValid() || flag.toBool();
}

QStringList Captions(const QAbstractItemModel &tree)
{
    QStringList captions;
    for (int c = 0; c < tree.columnCount(); ++c)
        captions << tree.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return captions;
}

QStringList Cells(const QAbstractItemModel &tree, const QModelIndex &node)
{
    QStringList cells;
    for (int c = 0; c < tree.columnCount(node.parent()); ++c)
        cells << WholeText(tree.index(node.row(), c, node.parent()));
    return cells;
}

// Calls visit(node) for every node in tree order with its depth.
void Walk(const QAbstractItemModel &tree, const QModelIndex &parent, int depth,
          const std::function<void(const QModelIndex &, int)> &visit)
{
    for (int r = 0; r < tree.rowCount(parent); ++r) {
        const QModelIndex node = tree.index(r, 0, parent);
        visit(node, depth);
        // Children come right after their parent and before its next sibling. Top-level nodes have
        // depth 0, which is what the level arguments of the Collect functions count from.
        Walk(tree, node, depth + 1, visit);
    }
}

// Measures the captions and the main rows only. Detail rows share these columns but do not widen
// them.
QList<int> ColumnWidths(const TExportTable &table)
{
    QList<int> widths;
    for (int c = 0; c < table.Captions.size(); ++c) {
        QStringList texts{table.Captions[c]};
        for (const TExportRow &row : table.Rows)
            texts << row.Cells.value(c);
        widths << FittedColumnWidth(texts);
    }
    return widths;
}

} // namespace

QString WholeText(const QModelIndex &cell)
{
    const QVariant whole = cell.data(kWholeTextRole);
    // A whole text that is set but empty still wins; the display text is used only when the role
    // has no value.
    return (whole.isValid() ? whole : cell.data(Qt::DisplayRole)).toString();
}

// Examples: "=1+1" becomes "'=1+1" inside quotes, as does "-5 kg" with its apostrophe, while "-5"
// is returned bare. A number with a decimal comma gets quotes but no apostrophe.
QString CsvField(const QString &text)
{
    // A spreadsheet runs a cell that starts like a formula; page texts and addresses come
    // from outside. A plain number ("-5", "+3.2") stays a number.
    static const QString formulaStart = QStringLiteral("=+-@\t\r");
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+([.,][0-9]+)?$"));
    // The empty check comes first because front() needs at least one character.
    const bool formula = !text.isEmpty() && formulaStart.contains(text.front()) && !number.match(text).hasMatch();
    // Blanks and control characters, the delimiter and the quote need quotes; so does the
    // comma, the delimiter of a spreadsheet that reads the file comma-separated, where
    // "x,=1+1" would give the formula cell "=1+1".
    const auto special = [](QChar c) {
        return c.unicode() <= 0x20 || c == QLatin1Char(';') || c == QLatin1Char(',') || c == QLatin1Char('"');
    };
    if (!formula && std::none_of(text.begin(), text.end(), special))
        return text;
    QString quoted = formula ? QLatin1Char('\'') + text : text;
    // Inner quotes are doubled before the outer ones are added; the other way round would double
    // the enclosing quotes too.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Takes the longest single line, not the longest text, plus one character of room. "Page" and
// "one\nlonger" have lines of 4, 3 and 6 characters and give 7, unless maxWidth is smaller. An
// empty list gives 1.
int FittedColumnWidth(const QStringList &texts, int maxWidth)
{
    qsizetype longest = 0;
    for (const QString &text : texts)
        for (const QString &line : text.split(QLatin1Char('\n')))
            longest = std::max(longest, line.size());
    return int(std::min<qsizetype>(longest + 1, maxWidth));
}

TExportTable CollectTree(const QAbstractItemModel &tree, int level)
{
    TExportTable table;
    table.Captions = Captions(tree);
    Walk(tree, {}, 0, [&](const QModelIndex &node, int depth) {
        // A node that is left out does not hide its children, as Walk descends regardless. Level
        // -1 takes every depth.
        if ((level == -1 || depth == level) && HasData(node))
            table.Rows.append({Cells(tree, node), {}, {}});
    });
    return table;
}

// For each exported node, masterChanged has to bring the detail model to that node's rows before
// it returns, since the rows are read straight after. It must not restructure the main tree,
// because Walk goes on using the same index.
TExportTable CollectTrees(const QAbstractItemModel &tree, const QAbstractItemModel &detail, int level,
                          const std::function<void(const QModelIndex &)> &masterChanged)
{
    TExportTable table;
    table.Captions = Captions(tree);
    Walk(tree, {}, 0, [&](const QModelIndex &node, int depth) {
        if ((level != -1 && depth != level) || !HasData(node))
            return;
        // An empty masterChanged leaves the detail lists empty, and the result then matches that
        // of CollectTree.
        TExportRow row{Cells(tree, node), {}, {}};
        if (masterChanged) {
            masterChanged(node);
            Walk(detail, {}, 0, [&](const QModelIndex &d, int) {
                if (HasData(d))
                    row.DetailRows.append(Cells(detail, d));
            });
            // The writers take non-empty captions as the sign of a detail block. They are set when
            // the detail model has top-level rows, even if HasData turned all of them down.
            if (detail.rowCount() > 0)
                row.DetailCaptions = Captions(detail);
        }
        table.Rows.append(row);
    });
    return table;
}

QStringList CollectTreeTextList(const QAbstractItemModel &tree, int level)
{
    QStringList lines;
    Walk(tree, {}, 0, [&](const QModelIndex &node, int depth) {
        // Takes the first column only and, unlike CollectTree, does not ask HasData.
        if (level == -1 || depth == level)
            lines << WholeText(node);
    });
    return lines;
}

// Rows and columns count from 0 and column 0 stays free. Row 0 holds logo and header, row 2 the
// title, row 4 the captions, and the data starts at row 5.
QStringList WriteWorkbookFile(const QString &fileName, const QString &title, const TExportTable &table,
                              const TExportDecoration &decoration)
{
    TWorkbook wb(fileName);
    lxw_workbook *book = wb.Book();
    lxw_worksheet *sheet = wb.AddSheet(title);
    const int n = int(table.Captions.size());

    lxw_format *left = workbook_add_format(book);
    format_set_align(left, LXW_ALIGN_LEFT);
    lxw_format *right = workbook_add_format(book);
    format_set_align(right, LXW_ALIGN_RIGHT);
    format_set_text_wrap(right);
    lxw_format *titleFormat = AddTitleFormat(book);
    lxw_format *captionFormat = AddTableFormat(book, true);
    lxw_format *cellFormat = AddTableFormat(book, false);
    lxw_format *detailCaptionFormat = AddTableFormat(book, true, true, kDetailColour);
    lxw_format *detailFormat = AddTableFormat(book, false, true, kDetailColour);

    // Row 1: logo at B1, left half merged around it, report header in the right half.
    InsertLogo(sheet, decoration.LogoFile);
    wb.MergeCells(sheet, 0, 1, n / 2, QString(), left);
    // With five columns the left part covers columns 1 to 2 and this one 3 to 5. The max keeps the
    // start at column 1 when n is 0.
    wb.MergeCells(sheet, 0, std::max(1, n / 2 + 1), n, HTMLToPCData(decoration.HeaderHtml), right);
    wb.MergeCells(sheet, 2, 1, n, title, titleFormat);

    for (int c = 0; c < n; ++c)
        wb.WriteText(sheet, 4, c + 1, table.Captions[c], captionFormat);
    // The next free row. writeRow captures it by reference and advances it, so the grouping and
    // the footer below depend on its current value.
    int row = 5;
    auto writeRow = [&](const QStringList &cells, lxw_format *format) {
        for (int c = 0; c < cells.size(); ++c)
            wb.WriteText(sheet, row, c + 1, cells[c], format);
        ++row;
    };
    for (const TExportRow &r : table.Rows) {
        writeRow(r.Cells, cellFormat);
        if (r.DetailCaptions.isEmpty())
            continue;
        const int first = row;
        writeRow(r.DetailCaptions, detailCaptionFormat);
        for (const QStringList &detail : r.DetailRows)
            writeRow(detail, detailFormat);
        // Not hidden, outline level 1, not collapsed: the detail rows can be folded away under
        // their main row but start out visible. The group includes the detail captions.
        lxw_row_col_options grouped{0, 1, 0};
        for (int g = first; g < row; ++g)
            worksheet_set_row_opt(sheet, g, LXW_DEF_ROW_HEIGHT, nullptr, &grouped);
    }
    const QList<int> widths = ColumnWidths(table);
    for (int c = 0; c < n; ++c)
        worksheet_set_column(sheet, c + 1, c + 1, widths[c], nullptr);
    // "row" is already the first free row, so the + 1 leaves a blank one before the footer.
    wb.MergeCells(sheet, row + 1, 1, n, HTMLToText(decoration.FooterHtml), left);
    wb.Close();
    return wb.CutCells();
}

void WriteRtfFile(const QString &fileName, const QString &title, const TExportTable &table,
                  const TExportDecoration &decoration)
{
    TRtfWriter rtf;
    // The result of AddPicture is ignored on purpose of the flow here: a logo that is neither PNG
    // nor JPEG just leaves the document without a picture.
    if (!decoration.LogoFile.isEmpty())
        rtf.AddPicture(decoration.LogoFile);
    rtf.AddParagraph(HTMLToPCData(decoration.HeaderHtml), 8, false, TRtfWriter::TAlign::Right);
    rtf.AddParagraph(title, 10, true);
    // Captions, main rows and detail rows all get the same widths, which keeps their cell borders
    // in line.
    const QList<int> widths = ColumnWidths(table);
    rtf.AddTableRow(table.Captions, widths, 8, {true, false, false});
    for (const TExportRow &row : table.Rows) {
        rtf.AddTableRow(row.Cells, widths, 8);
        if (row.DetailCaptions.isEmpty())
            continue;
        // The style flags are bold, italic, shaded. Detail captions set all three, and detail rows
        // drop only the bold.
        rtf.AddTableRow(row.DetailCaptions, widths, 8, {true, true, true});
        for (const QStringList &detail : row.DetailRows)
            rtf.AddTableRow(detail, widths, 8, {false, true, true});
    }
    // An empty paragraph that sets the footer apart from the table.
    rtf.AddParagraph(QString());
    rtf.AddParagraph(HTMLToText(decoration.FooterHtml), 8);
    rtf.SaveToFile(fileName);
}

void WriteCsvFile(const QString &fileName, const TExportTable &table)
{
    QStringList lines;
    // Each field is quoted on its own before joining, so the semicolons added here are the only
    // ones outside quotes.
    auto line = [](const QStringList &fields) {
        QStringList quoted;
        for (const QString &f : fields)
            quoted << CsvField(f);
        return quoted.join(QLatin1Char(';'));
    };
    lines << line(table.Captions);
    for (const TExportRow &row : table.Rows)
        lines << line(row.Cells);
    WriteTextListFile(fileName, lines);
}

// Each line, the last one included, ends with "\n", and an empty list gives an empty file. The
// bytes follow the system's local 8-bit encoding.
void WriteTextListFile(const QString &fileName, const QStringList &lines)
{
    QSaveFile file(fileName);
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += l.toLocal8Bit() + '\n';
    // The checks run in order and stop at the first failure, so commit is reached only after a
    // complete write and an existing file survives an error.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        Fail(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

} // namespace qv
