#pragma once
// Helpers shared by the units of the projects window.

#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "model/qvClasses.h"
#include "projects/qvProjectFiles.h"

#include <QFileInfo>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>

#include <functional>

namespace qv::projects {

// Tree nodes and the name cell of list rows carry the entry's full path.
inline constexpr int kPathRole = Qt::UserRole + 1;
inline QString Unit() { return QStringLiteral("qvProjects"); }

inline QString Text(const QString &key) { return qvText(Unit(), key); }

inline QString T(const char *key, const QStringList &args = {})
{
    return FormatText(qvText(Unit(), QString::fromLatin1(key)), args);
}

inline bool SamePath(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty()
        && QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

// "Could not load project "x"." + line break + "Error:" + blank + reason.
inline QString LoadFailure(const char *key, const QString &subject, const QString &reason)
{
    return T(key, {subject}) + QLatin1Char('\n') + T("IDS_3") + QLatin1Char(' ') + reason;
}

// Empty for a file that is no project: it has no data folder, and may still be deleted.
inline QString ProjectIDOf(const QString &file)
{
    TQVProject project;
    try {
        project.LoadFromFile(file);
    } catch (const EStorageError &) {
        return QString();
    }
    return project.GetProjectID();
}

inline TProjectFileContext FileContext(const QString &openFile)
{
    TProjectFileContext context;
    context.openProjectFile = openFile;
    context.projectIDOf = ProjectIDOf;
    return context;
}

// The models of tree and list: entries are dragged as file URLs; a drop hands the paths and the
// index under the cursor to the window, which decides the target folder and moves them.
class TProjectsItemModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    std::function<void(const QStringList &paths, const QModelIndex &target)> OnDrop;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
};

} // namespace qv::projects
