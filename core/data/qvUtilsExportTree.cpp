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
    // A list of thousands of cells would make a box taller than the screen: its details scroll.
    constexpr qsizetype kNamed = 10;
    QString text = FormatText(ExportText("WorkbookCellsCut"), {QString::number(cells.size())}) + u'\n'
                   + cells.mid(0, kNamed).join(QStringLiteral(", "));
    if (cells.size() > kNamed)
        text += u' ' + FormatText(ExportText("WorkbookCellsMore"), {QString::number(cells.size() - kNamed)});
    AskUser(TAskKind::Warning, QString(), text, cells.size() > kNamed ? cells.join(u'\n') : QString());
}

TExportDecoration ReportDecoration()
{
    if (!DM)
        return {};
    DM->PrepareReportFiles(TempFolder);
    return {TempFolder + DM->GetLogoFileName(), DM->GetHeaderString(), DM->GetFooterString()};
}

void ExportTreeToWorkbook(const QAbstractItemModel &tree, const QString &fileName, const QString &title, int level)
{
    RunExport(fileName, [&] { TellCutCells(WriteWorkbookFile(fileName, title, CollectTree(tree, level), ReportDecoration())); });
}

void ExportTreeToWorkbookFormat(const QAbstractItemModel &tree, const QString &fileName, const QString &title, int level)
{
    RunExport(fileName, [&] { WriteRtfFile(fileName, title, CollectTree(tree, level), ReportDecoration()); });
}

void ExportTreesToWorkbook(const QAbstractItemModel &tree, const QAbstractItemModel &detailTree, const QString &fileName,
                           int level, const QString &title, const std::function<void(const QModelIndex &)> &masterChanged)
{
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
    WriteTextListFile(fileName, CollectTreeTextList(tree, level));
    OpenDocument(fileName);
}

} // namespace qv
