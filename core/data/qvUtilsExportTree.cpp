// The export commands of the result views: the Write* functions of qvUtilsExport with the
// report decoration, opening the result and showing failures and cut workbook cells.

#include "data/qvUtilsExport.h"

#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "app/qvInteraction.h"
#include "app/qvUtilsFolders.h"

#include <QCoreApplication>

#include <stdexcept>

namespace qv {
namespace {

// Runs one export's steps in order: write completes first, so a failure there skips opening the
// file. An exception derived from std::exception ends here as a warning box, and one of another
// type passes through to the caller.
template <typename Write>
void RunExport(const QString &fileName, Write write)
{
    try {
        write();
        OpenDocument(fileName);
    } catch (const std::exception &e) {
        AskUser(TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
    }
}

QString ExportText(const char *key)
{
    return TextTable::Text(QStringLiteral("qvDataModule"), QString::fromLatin1(key));
}

} // namespace

void TellCutCells(const QStringList &cells)
{
    if (cells.isEmpty())
        return;
    // An empty More means the message already names every cut cell, so the box gets no details
    // text.
    const TNamedStart named = NamedStart(cells);
    QString text = FormatText(ExportText("WorkbookCellsCut"), {QString::number(cells.size())}) + u'\n'
                   + named.Named.join(QStringLiteral(", "));
    if (!named.More.isEmpty())
        text += u' ' + named.More;
    AskUser(TAskKind::Warning, QString(), text, named.More.isEmpty() ? QString() : cells.join(u'\n'));
}

TExportDecoration ReportDecoration()
{
    if (!DM)
        return {};
    // Runs before the logo path is handed out, as the sheet writers read the picture from there.
    // Folder and name are joined without a separator, so one of them has to bring it.
    DM->PrepareReportFiles(TempFolder);
    return {TempFolder + DM->GetLogoFileName(), DM->GetHeaderString(), DM->GetFooterString()};
}

void ExportTreeToWorkbook(const QAbstractItemModel &tree, const QString &fileName, const QString &title, int level)
{
    // The tree is collected inside the lambda, so a failure there is shown too. The cut notice
    // comes after the file is saved and before it opens.
    RunExport(fileName, [&] { TellCutCells(WriteWorkbookFile(fileName, title, CollectTree(tree, level), ReportDecoration())); });
}

void ExportTreeToWorkbookFormat(const QAbstractItemModel &tree, const QString &fileName, const QString &title, int level)
{
    RunExport(fileName, [&] { WriteRtfFile(fileName, title, CollectTree(tree, level), ReportDecoration()); });
}

void ExportTreesToWorkbook(const QAbstractItemModel &tree, const QAbstractItemModel &detailTree, const QString &fileName,
                           int level, const QString &title, const std::function<void(const QModelIndex &)> &masterChanged)
{
    // masterChanged runs within this call, so its std::exception ends in the warning box as well.
    RunExport(fileName, [&] {
        TellCutCells(WriteWorkbookFile(fileName, title, CollectTrees(tree, detailTree, level, masterChanged), ReportDecoration()));
    });
}

void ExportTreeToCSV(const QAbstractItemModel &tree, const QString &fileName, int level)
{
    RunExport(fileName, [&] { WriteCsvFile(fileName, CollectTree(tree, level)); });
}

void ExportTreeToTextList(const QAbstractItemModel &tree, const QString &fileName, int level)
{
    // Without RunExport, a throw here leaves the function before the document is opened.
    WriteTextListFile(fileName, CollectTreeTextList(tree, level));
    OpenDocument(fileName);
}

} // namespace qv
