/*
 * Keeps a project's scheduled runs in step with its file and with the properties dialog. A work
 * item belongs to a project through the file named in its parameters; the retarget and remove
 * functions walk the scheduler's items and compare that file with a path. TProjectSchedules holds
 * pointers to the two runs being edited: Open fills them, Save and Discard set them back to null,
 * so a later Discard, also the destructor's, finds nothing left to do.
 */
#include "qvProjectSchedules.h"

#include "data/qvTextTable.h"
#include "platform/saActivationHook.h"
#include "platform/saTask.h"
#include "qvProjectNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace qv {

namespace {

// The path relation: the same file, or a file below the folder.
bool IsSameOrBelow(const QString &path, const QString &fileOrFolder)
{
    const QString a = QDir::cleanPath(path), b = QDir::cleanPath(fileOrFolder);
    // The added slash keeps siblings apart: for "/w/site", "/w/site/a" matches but "/w/site2" does
    // not.
    return a == b || a.startsWith(b + QLatin1Char('/'));
}

// Visits every work item that names a project at or below `path`.
template <typename Visit>
int ForEachRunOf(TTaskScheduler &scheduler, const QString &path, Visit visit)
{
    scheduler.Refresh();
    // Names are collected before the first visit, because a visitor may delete tasks and so shift
    // the indexes.
    QStringList names;
    for (int i = 0; i < scheduler.Count(); ++i)
        names << scheduler.GetItem(i)->Name();
    int count = 0;
    for (const QString &name : names) {
        TTaskItem *item = scheduler.ActivateTask(name);
        if (!item)
            continue;
        try {
            item->Activate();
            const QString project = ScheduledRunProject(item->Parameters());
            const bool matches = !project.isEmpty() && IsSameOrBelow(project, path);
            if (matches) {
                // The visitor has to deactivate the item itself. If it throws, the item is not
                // counted and the walk goes on.
                visit(item, project);
                ++count;
            } else {
                item->Deactivate(false);
            }
        } catch (const std::exception &) {
            // a damaged record belongs to nobody
        }
    }
    return count;
}

} // namespace

QString ScheduledRunParameters(const QString &runSwitch, const QString &projectFile)
{
    // Inside quotes, a literal quote is written as three (QProcess::splitCommand reads it back).
    return runSwitch + QStringLiteral(" \"") + QString(projectFile).replace(QLatin1String("\""), QLatin1String("\"\"\""))
           + QLatin1Char('"');
}

QString ScheduledRunProject(const QString &parameters)
{
    const QStringList args = QProcess::splitCommand(parameters);
    return args.size() >= 2 ? args[1] : QString();
}

int RetargetScheduledRuns(TTaskScheduler &scheduler, const QString &oldPath, const QString &newPath)
{
    const QString oldClean = QDir::cleanPath(oldPath);
    return ForEachRunOf(scheduler, oldPath, [&](TTaskItem *item, const QString &project) {
        const QString runSwitch = QProcess::splitCommand(item->Parameters()).value(0);
        // The part below the old path is carried over: from "/w/old" to "/w/new", "/w/old/sub/a"
        // keeps "/sub/a" and becomes "/w/new/sub/a". For the project file itself that part is
        // empty.
        const QString moved = QDir::cleanPath(newPath) + QDir::cleanPath(project).mid(oldClean.size());
        item->SetParameters(ScheduledRunParameters(runSwitch, moved));
        item->Deactivate(true);
    });
}

int RemoveScheduledRuns(TTaskScheduler &scheduler, const QString &path)
{
    return ForEachRunOf(scheduler, path, [&](TTaskItem *item, const QString &) {
        const QString name = item->Name();
        item->Deactivate(false);
        scheduler.DeleteTask(name);
    });
}

namespace {
// Indexed by Kind, so the order must follow the enum.
const char *const kSwitches[] = {"-ranking", "-submit"};
} // namespace

TProjectSchedules::TProjectSchedules(TTaskScheduler &scheduler, const QString &projectID, const QString &projectFile,
                                     const QString &program, const QString &creator)
    : m_scheduler(scheduler), m_projectID(projectID), m_projectFile(projectFile), m_program(program), m_creator(creator)
{
}

TProjectSchedules::~TProjectSchedules() { Discard(); }

QString TProjectSchedules::TaskName(Kind kind) const
{
    return ProjectTaskName(m_projectID, QString::fromLatin1(kSwitches[kind]));
}

void TProjectSchedules::Open()
{
    for (Kind kind : {Ranking, Submission}) {
        try {
            TTaskItem *item = m_scheduler.ActivateTask(TaskName(kind));
            if (item) {
                item->Activate();
            } else {
                item = m_scheduler.CreateNewItem(TaskName(kind));
                item->SetApplicationName(m_program);
            }
            m_items[kind] = item;
        } catch (const std::exception &e) {
            // The item stays null after a failure; Label then returns this text and Save skips the
            // run.
            m_errors[kind] = QString::fromUtf8(e.what());
        }
        m_openedLabels[kind] = Label(kind);
    }
}

QString TProjectSchedules::Label(Kind kind) const
{
    if (!m_items[kind])
        return m_errors[kind];
    try {
        if (m_items[kind]->Triggers().Count() == 0)
            return qvText(QStringLiteral("qvProjectProperties"), QStringLiteral("IDS_21"));
        return m_items[kind]->TriggerString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

bool TProjectSchedules::Save()
{
    bool starts = true;
    for (Kind kind : {Ranking, Submission}) {
        TTaskItem *item = m_items[kind];
        if (!item)
            continue;
        // Compared before the pointer is cleared, because Label reads the item through it.
        const bool changed = Label(kind) != m_openedLabels[kind];
        // Cleared before the calls below, so that if one throws, Discard does not touch this item
        // again.
        m_items[kind] = nullptr;
        if (item->Triggers().Count() == 0) {
            // A run without triggers is not kept: one that has a file is deleted, one that was
            // only created in memory is forgotten.
            const bool stored = QFile::exists(item->CurFile());
            item->Deactivate(false);
            if (stored)
                m_scheduler.DeleteTask(TaskName(kind));
            else
                m_scheduler.Forget(TaskName(kind));
            continue;
        }
        item->SetApplicationName(m_program);
        item->SetCreator(m_creator);
        item->SetParameters(ScheduledRunParameters(QString::fromLatin1(kSwitches[kind]), m_projectFile));
        item->Save();
        item->Deactivate(false);
        const bool timer = EnsureActivationHook(); // the timer that starts scheduled runs
        // A missing timer counts only for a run whose trigger text changed: no timer and an
        // unchanged text leave the result as it was, no timer and a new text make it false. The
        // last operand keeps a false from the first run.
        starts = (timer || !changed) && starts;
    }
    return starts;
}

void TProjectSchedules::Discard()
{
    for (Kind kind : {Ranking, Submission}) {
        TTaskItem *item = m_items[kind];
        m_items[kind] = nullptr;
        if (!item)
            continue;
        const bool stored = QFile::exists(item->CurFile());
        item->Deactivate(false);
        if (!stored)
            m_scheduler.Forget(TaskName(kind)); // a new run that was never saved
    }
}

} // namespace qv
