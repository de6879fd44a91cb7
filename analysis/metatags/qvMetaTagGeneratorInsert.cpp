// The meta-tag generator's insert page: the list of files and folders, the HTML editor on a
// listed file, and the insertion with its log.

#include "qvLogInsert.h"
#include "qvMetaTagGenerator.h"

#include "data/qvSharedTexts.h"
#include "editor/qvHTMLEditor.h"
#include "persist/zbStorageError.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStyle>
#include <QTreeWidget>

namespace qvMetaTags {

namespace {

constexpr int kKindRole = Qt::UserRole; // 1 for a folder row, 0 for a file row
constexpr int kEditorMetatagsPage = 5;  // the HTML editor's mode that opens its "Metatags" page

QString RowPath(const QTreeWidgetItem *row) { return row->text(1) + row->text(0); }

bool IsFolderRow(const QTreeWidgetItem *row) { return row->data(0, kKindRole).toInt() == 1; }

// The log's text of an outcome of TMetaProj::InsertInHTMLFile.
const char *OutcomeKey(int result)
{
    switch (result) {
    case 0:
        return "IDS_109";
    case 2:
        return "IDS_111";
    case 3:
        return "IDS_112";
    case 4:
        return "IDS_CannotWriteBack";
    default:
        return "IDS_110";
    }
}

// Inserts the project's tags into one file; gives the log's line for its outcome, one for each
// META that the page's server writes and that therefore stayed where it is, and one for each
// generated tag not written beside such a META of its name.
QStringList InsertAndLog(TMetaProj &project, const QString &path)
{
    TInsertNotes notes;
    const int result = project.InsertInHTMLFile(path, &notes);
    const QString file = QDir::toNativeSeparators(path);
    QStringList lines{qv::FormatText(MetaTagGeneratorText(OutcomeKey(result)), {file})};
    for (const QString &meta : notes.Kept)
        lines.append(qv::FormatText(MetaTagGeneratorText("IDS_KeptInServerCode"), {file, meta}));
    for (const QString &tag : notes.NotWritten)
        lines.append(qv::FormatText(MetaTagGeneratorText("IDS_NotWrittenBesideServers"), {file, tag}));
    return lines;
}

} // namespace

bool TfrmMetaTagGenerator::IsListed(const QString &name, const QString &location) const
{
    for (int i = 0; i < lvInsertList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = lvInsertList->topLevelItem(i);
        if (row->text(0).compare(name, Qt::CaseInsensitive) == 0 && row->text(1) == location)
            return true;
    }
    return false;
}

void TfrmMetaTagGenerator::AddInsertRow(const QString &path, bool folder)
{
    const QFileInfo info(path);
    auto *row = new QTreeWidgetItem(lvInsertList);
    row->setText(0, info.fileName());
    row->setText(1, info.absolutePath() + u'/');
    row->setIcon(0, style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    row->setData(0, kKindRole, folder ? 1 : 0);
}

void TfrmMetaTagGenerator::AddFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    const QFileInfo first(files.first());
    if (IsListed(first.fileName(), first.absolutePath() + u'/'))
        return;
    for (const QString &file : files)
        AddInsertRow(file, false);
    UpdateActions();
}

void TfrmMetaTagGenerator::AddFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QFileInfo info(QDir::cleanPath(folder));
    if (IsListed(info.fileName(), info.absolutePath() + u'/'))
        return;
    AddInsertRow(info.absoluteFilePath(), true);
    UpdateActions();
}

QString TfrmMetaTagGenerator::SelectedFile() const
{
    const QTreeWidgetItem *row = lvInsertList->currentItem();
    if (!row || !row->isSelected() || IsFolderRow(row))
        return {};
    const QString path = RowPath(row);
    return QFileInfo(path).isFile() ? path : QString();
}

void TfrmMetaTagGenerator::EditHTML()
{
    const QString file = SelectedFile();
    if (!file.isEmpty())
        qv::EditHTMLFile(file, {}, nullptr, {}, {}, 0, 0, kEditorMetatagsPage, false);
}

void TfrmMetaTagGenerator::DeleteSelected()
{
    qDeleteAll(lvInsertList->selectedItems());
    UpdateActions();
}

QString TfrmMetaTagGenerator::InsertProjectIntoList(TMetaProj &project)
{
    QStringList log;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int i = 0; i < lvInsertList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = lvInsertList->topLevelItem(i);
        if (!IsFolderRow(row)) {
            log.append(InsertAndLog(project, RowPath(row)));
            continue;
        }
        const QDir folder(RowPath(row));
        for (const QString &name : folder.entryList({QStringLiteral("*.*htm*")}, QDir::Files, QDir::Name))
            log.append(InsertAndLog(project, folder.filePath(name)));
    }
    QApplication::restoreOverrideCursor();
    return log.join(u'\n');
}

void TfrmMetaTagGenerator::InsertIntoList() { ShowInsertLog(InsertProjectIntoList(*MetaProject)); }

void TfrmMetaTagGenerator::InsertFromFile(const QString &fileName)
{
    TMetaProj source;
    source.SetUseDC(false);
    try {
        source.LoadFromFile(fileName);
    } catch (const EStorageError &e) {
        QMessageBox::warning(this, windowTitle(), e.Message());
        return;
    }
    ShowInsertLog(InsertProjectIntoList(source));
}

} // namespace qvMetaTags
