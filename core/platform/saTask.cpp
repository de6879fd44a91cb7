/*
 * Keeps scheduled work items as JSON .job files in one folder and works out when they run. The
 * scheduler holds a list of items sorted by name; Refresh fills it from the file names, and an
 * item reads its file when activated. Activate copies the triggers out of the record into a
 * separate list, where they are edited until Save folds them back. Record() throws while an item
 * is not activated, so the order is Activate, edit, Save, Deactivate. Rebuilding the list destroys
 * its items and ends the pointers handed out.
 */
#include "saTask.h"

#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace qv {

namespace {

const QString kSaTaskUnit = QStringLiteral("saTask");
QString SaTaskText(const char *key, const QStringList &args = {}) { return FormatText(qvText(kSaTaskUnit, QString::fromLatin1(key)), args); }

// Flag values in the member order of TTaskFlag.
constexpr uint32_t kFlagValues[] = {0x1, 0x2, 0x4, 0x200, 0x2000, 0x10, 0x1000, 0x20, 0x800, 0x40, 0x80, 0x400};

constexpr uint32_t kPriorityClasses[] = {64, 32, 128, 256};

QJsonObject TriggerToJson(const TTaskTriggerRecord &r)
{
    return QJsonObject{
        {"begin", QJsonArray{r.wBeginYear, r.wBeginMonth, r.wBeginDay}},
        {"end", QJsonArray{r.wEndYear, r.wEndMonth, r.wEndDay}},
        {"start", QJsonArray{r.wStartHour, r.wStartMinute}},
        {"duration", qint64(r.MinutesDuration)},
        {"interval", qint64(r.MinutesInterval)},
        {"flags", qint64(r.rgFlags)},
        {"type", int(r.TriggerType)},
        {"daysInterval", r.DaysInterval},
        {"weeksInterval", r.WeeksInterval},
        {"daysOfTheWeek", r.rgfDaysOfTheWeek},
        {"days", qint64(r.rgfDays)},
        {"months", r.rgfMonths},
        {"whichWeek", r.wWhichWeek},
    };
}

TTaskTriggerRecord TriggerFromJson(const QJsonObject &o)
{
    TTaskTriggerRecord r;
    // Missing or non-numeric values give 0, and larger numbers wrap to 16 bits: 70000 becomes
    // 4464. A date array that is too short therefore reads as zeros at its end.
    auto u16 = [](const QJsonValue &v) { return uint16_t(v.toInt()); };
    const QJsonArray b = o["begin"].toArray(), e = o["end"].toArray(), s = o["start"].toArray();
    r.wBeginYear = u16(b[0]), r.wBeginMonth = u16(b[1]), r.wBeginDay = u16(b[2]);
    r.wEndYear = u16(e[0]), r.wEndMonth = u16(e[1]), r.wEndDay = u16(e[2]);
    r.wStartHour = u16(s[0]), r.wStartMinute = u16(s[1]);
    r.MinutesDuration = uint32_t(o["duration"].toInteger());
    r.MinutesInterval = uint32_t(o["interval"].toInteger());
    r.rgFlags = uint32_t(o["flags"].toInteger());
    const int type = o["type"].toInt();
    // An unknown number would make an invalid enum value, so it becomes ttOnce.
    r.TriggerType = (type >= 0 && type <= int(TTriggerType::ttAtLogon)) ? TTriggerType(type) : TTriggerType::ttOnce;
    r.DaysInterval = u16(o["daysInterval"]);
    r.WeeksInterval = u16(o["weeksInterval"]);
    r.rgfDaysOfTheWeek = u16(o["daysOfTheWeek"]);
    r.rgfDays = uint32_t(o["days"].toInteger());
    r.rgfMonths = u16(o["months"]);
    r.wWhichWeek = u16(o["whichWeek"]);
    return r;
}

} // namespace

// The enum value is the index into the table: a set with members 0 and 3 gives 0x1 | 0x200 =
// 0x201.
uint32_t TaskFlagsToBits(const TTaskFlags &flags)
{
    uint32_t bits = 0;
    for (TTaskFlag f : flags)
        bits |= kFlagValues[int(f)];
    return bits;
}

// Bits outside the table are dropped, so reading the flags and setting them again clears such bits
// in the record.
TTaskFlags TaskFlagsFromBits(uint32_t bits)
{
    TTaskFlags flags;
    for (int i = 0; i < int(std::size(kFlagValues)); ++i)
        if (bits & kFlagValues[i])
            flags.insert(TTaskFlag(i));
    return flags;
}

uint32_t TaskPriorityToClass(TTaskPriority p) { return kPriorityClasses[int(p)]; }

// A class outside the table reads as tpNormal; StoredPriorityClass still returns the raw number.
TTaskPriority TaskPriorityFromClass(uint32_t priorityClass)
{
    for (int i = 0; i < 4; ++i)
        if (kPriorityClasses[i] == priorityClass)
            return TTaskPriority(i);
    return TTaskPriority::tpNormal;
}

// Works on the record alone: trigger edits reach it only after TTaskItem::Save has copied them
// back. The run time is written to the whole second, and an invalid one as an empty string, which
// FromJson turns back into an invalid time. Data goes out as base64 because JSON strings cannot
// carry arbitrary bytes.
QByteArray TWorkItemRecord::ToJson() const
{
    QJsonArray triggers;
    for (const TTaskTriggerRecord &t : Triggers)
        triggers.append(TriggerToJson(t));
    const QJsonObject o{
        {"applicationName", ApplicationName}, {"parameters", Parameters},
        {"workingDirectory", WorkingDirectory}, {"comment", Comment}, {"creator", Creator},
        {"accountName", AccountName}, {"flags", qint64(Flags)}, {"priorityClass", qint64(PriorityClass)},
        {"maxRunTime", qint64(MaxRunTime)}, {"idleMinutes", IdleTime.wIdleMinutes},
        {"deadlineMinutes", IdleTime.wDeadlineMinutes},
        {"mostRecentRunTime", MostRecentRunTime.isValid() ? MostRecentRunTime.toString(Qt::ISODate) : QString()},
        {"exitCode", ExitCode}, {"running", Running}, {"triggers", triggers},
        {"data", QString::fromLatin1(Data.toBase64())},
    };
    return QJsonDocument(o).toJson();
}

// Throws when the text is not JSON or its top level is not an object. Missing fields do not throw:
// they become zero or empty, except that the priority class falls back to 32 and the maximum run
// time to the record's own default.
TWorkItemRecord TWorkItemRecord::FromJson(const QByteArray &json, const QString &fileName)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (!doc.isObject())
        throw ESchedulerError(QStringLiteral("Damaged work item %1: %2").arg(fileName, error.errorString()));
    const QJsonObject o = doc.object();
    TWorkItemRecord r;
    r.ApplicationName = o["applicationName"].toString();
    r.Parameters = o["parameters"].toString();
    r.WorkingDirectory = o["workingDirectory"].toString();
    r.Comment = o["comment"].toString();
    r.Creator = o["creator"].toString();
    r.AccountName = o["accountName"].toString();
    r.Flags = uint32_t(o["flags"].toInteger());
    r.PriorityClass = uint32_t(o["priorityClass"].toInteger(32));
    r.MaxRunTime = uint32_t(o["maxRunTime"].toInteger(r.MaxRunTime));
    r.IdleTime = {uint16_t(o["idleMinutes"].toInt()), uint16_t(o["deadlineMinutes"].toInt())};
    r.MostRecentRunTime = QDateTime::fromString(o["mostRecentRunTime"].toString(), Qt::ISODate);
    r.ExitCode = o["exitCode"].toInt();
    r.Running = o["running"].toBool();
    for (const QJsonValue &t : o["triggers"].toArray())
        r.Triggers.append(TriggerFromJson(t.toObject()));
    r.Data = QByteArray::fromBase64(o["data"].toString().toLatin1());
    return r;
}

// Leaves an existing .job ending alone in any letter case, so applying it twice changes nothing:
// "Daily" gives "Daily.job", and "Daily.JOB" stays.
QString JobFileName(const QString &taskName)
{
    return taskName.endsWith(QLatin1String(".job"), Qt::CaseInsensitive) ? taskName : taskName + QStringLiteral(".job");
}

QString TaskNameOf(const QString &jobFileName)
{
    return jobFileName.endsWith(QLatin1String(".job"), Qt::CaseInsensitive) ? jobFileName.chopped(4) : jobFileName;
}

// The one ordering used by both the sort in Refresh and the search in Find; the two must agree or
// Find misses items.
int CompareTaskNames(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive); }

// ---- triggers

TTrigger &TTriggers::Add()
{
    FTaskItem->Record(); // raises while not activated
    // Each trigger has its own allocation, so a returned reference survives later calls of Add;
    // deleting that trigger, Clear or InitTriggers ends it.
    m_items.push_back(std::make_unique<TTrigger>());
    return *m_items.back();
}

void TTriggers::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw ETriggerError(SaTaskText("ErrTriggerIndex", {QString::number(index)}));
}

void TTriggers::Delete(int index)
{
    CheckIndex(index);
    m_items.erase(m_items.begin() + index);
}

void TTriggers::Clear() { m_items.clear(); }

TTrigger &TTriggers::GetItem(int index)
{
    CheckIndex(index);
    return *m_items[index];
}

QStringList TTriggers::GetTriggerStrings() const
{
    if (m_items.empty())
        return {SaTaskText("NotScheduledLine")};
    if (m_items.size() == 1)
        return {m_items[0]->AsString()};
    QStringList lines;
    for (size_t i = 0; i < m_items.size(); ++i)
        lines << QStringLiteral("%1. %2").arg(i + 1).arg(m_items[i]->AsString());
    return lines;
}

void TTriggers::InitTriggers(const QList<TTaskTriggerRecord> &records)
{
    m_items.clear();
    for (const TTaskTriggerRecord &r : records) {
        m_items.push_back(std::make_unique<TTrigger>());
        m_items.back()->FTaskTrigger = r;
    }
}

QList<TTaskTriggerRecord> TTriggers::Records() const
{
    QList<TTaskTriggerRecord> list;
    for (const auto &t : m_items)
        list << t->FTaskTrigger;
    return list;
}

// ---- work items

TTaskItem::TTaskItem(TTaskScheduler *manager, const QString &taskName)
    : FTaskManager(manager), FTaskName(JobFileName(taskName))
{
}

// Throws unless Activate or CreateNewItem has supplied a record, so callers need no check of their
// own.
TWorkItemRecord &TTaskItem::Record()
{
    if (!m_record)
        throw ETaskError(SaTaskText("ErrNotActivated", {Name()}));
    return *m_record;
}

const TWorkItemRecord &TTaskItem::Record() const
{
    if (!m_record)
        throw ETaskError(SaTaskText("ErrNotActivated", {Name()}));
    return *m_record;
}

// Reads the file anew each time, so unsaved edits and references to triggers are lost. If reading
// or parsing throws, the earlier record stays as it was, since nothing is assigned before that.
void TTaskItem::Activate()
{
    FTaskManager->CheckOpen();
    QFile file(CurFile());
    if (!file.open(QIODevice::ReadOnly))
        throw ESchedulerError(SaTaskText("ErrActivate", {Name()}));
    m_record = TWorkItemRecord::FromJson(file.readAll(), CurFile());
    FTriggers.InitTriggers(m_record->Triggers);
    m_dirty = false;
}

// With true, a throwing Save leaves the item activated with its edits. With false the record is
// not looked at, so RunDueTasks can call it even after a failed Activate.
void TTaskItem::Deactivate(bool saveChanges)
{
    if (saveChanges && IsDirty())
        Save();
    m_record.reset();
    m_dirty = false;
}

void TTaskItem::Save()
{
    TWorkItemRecord &r = Record();
    // The trigger list is the edited copy; without this step the file would keep the old triggers,
    // and IsDirty would stay true after an edit.
    r.Triggers = FTriggers.Records();
    QDir().mkpath(FTaskManager->Folder());
    QSaveFile file(CurFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(r.ToJson()) < 0 || !file.commit())
        throw ETaskError(SaTaskText("ErrSave", {Name()}));
    m_dirty = false;
}

// Switches the name first, since CurFile derives the path from it. The file under the former name
// is left on disk.
void TTaskItem::Save(const QString &newName)
{
    FTaskName = JobFileName(newName);
    Save();
}

#define QV_TASK_TEXT_PROPERTY(Prop)                                   \
    QString TTaskItem::Prop() const { return Record().Prop; }         \
    void TTaskItem::Set##Prop(const QString &v) { Record().Prop = v; Touch(); }
QV_TASK_TEXT_PROPERTY(ApplicationName)
QV_TASK_TEXT_PROPERTY(Parameters)
QV_TASK_TEXT_PROPERTY(WorkingDirectory)
QV_TASK_TEXT_PROPERTY(Comment)
QV_TASK_TEXT_PROPERTY(Creator)
#undef QV_TASK_TEXT_PROPERTY

QString TTaskItem::AccountName() const { return Record().AccountName; }
TTaskFlags TTaskItem::Flags() const { return TaskFlagsFromBits(Record().Flags); }
void TTaskItem::SetFlags(const TTaskFlags &v) { Record().Flags = TaskFlagsToBits(v); Touch(); }
TTaskPriority TTaskItem::Priority() const { return TaskPriorityFromClass(Record().PriorityClass); }
void TTaskItem::SetPriority(TTaskPriority v) { Record().PriorityClass = TaskPriorityToClass(v); Touch(); }
uint32_t TTaskItem::StoredPriorityClass() const { return Record().PriorityClass; }
uint32_t TTaskItem::MaxRunTime() const { return Record().MaxRunTime; }
void TTaskItem::SetMaxRunTime(uint32_t ms) { Record().MaxRunTime = ms; Touch(); }
TIdleTime TTaskItem::IdleTime() const { return Record().IdleTime; }
void TTaskItem::SetIdleTime(const TIdleTime &v) { Record().IdleTime = v; Touch(); }
int TTaskItem::ExitCode() const { return Record().ExitCode; }
QDateTime TTaskItem::MostRecentRunTime() const { return Record().MostRecentRunTime; }
// Trigger records are edited as local copies, so they count as changes until saved.
bool TTaskItem::IsDirty() const { return m_dirty || FTriggers.Records() != Record().Triggers; }
QString TTaskItem::CurFile() const { return FTaskManager->PathOf(FTaskName); }

TTriggers &TTaskItem::Triggers()
{
    // Called only for its exception: without it a deactivated item would hand out the triggers of
    // its last activation.
    Record();
    return FTriggers;
}

QString TTaskItem::TriggerString()
{
    const int count = Triggers().Count();
    if (count == 0)
        return SaTaskText("NotScheduled");
    return count == 1 ? FTriggers.GetItem(0).AsString() : SaTaskText("MultipleTimes");
}

// Merges the runs of the triggers, oldest first. Two triggers with runs 8:00, 9:00 and 8:00, 10:00
// and a maxCount of 2 give four times, then 8:00, 9:00, 10:00 once sorted and rid of duplicates,
// then the first two. A disabled item has no runs.
QList<QDateTime> TTaskItem::GetRunTimes(const QDateTime &begin, const QDateTime &end, int maxCount) const
{
    if (Record().Flags & kFlagValues[int(TTaskFlag::tfDisabled)])
        return {};
    QList<QDateTime> all;
    for (const TTaskTriggerRecord &r : FTriggers.Records())
        all += TriggerRunTimes(r, begin, end, maxCount);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all.mid(0, maxCount);
}

QDateTime TTaskItem::NextRunTime() const
{
    const QList<QDateTime> next = GetRunTimes(FTaskManager->Now(), QDateTime(), 1);
    return next.isEmpty() ? QDateTime() : next.first();
}

// The order of the tests matters. Disabled must be settled before NextRunTime, because a disabled
// item yields no runs and would otherwise be reported as finished or as having no valid triggers.
// A past run then separates tsNoMoreRuns from tsNoValidTriggers and tsReady from tsHasNotRun.
TTaskStatus TTaskItem::Status() const
{
    const TWorkItemRecord &r = Record();
    if (r.Running)
        return TTaskStatus::tsRunning;
    if (r.Flags & kFlagValues[int(TTaskFlag::tfDisabled)])
        return TTaskStatus::tsDisabled;
    if (FTriggers.Count() == 0)
        return TTaskStatus::tsNotScheduled;
    if (!NextRunTime().isValid())
        return r.MostRecentRunTime.isValid() ? TTaskStatus::tsNoMoreRuns : TTaskStatus::tsNoValidTriggers;
    return r.MostRecentRunTime.isValid() ? TTaskStatus::tsReady : TTaskStatus::tsHasNotRun;
}

void TTaskItem::SetAccountInformation(const QString &account, const QString & /*password*/)
{
    Record().AccountName = account;
    Touch();
}

// Changes the record in memory only; the caller must Save for the time to last.
void TTaskItem::RecordRun(const QDateTime &at)
{
    Record().MostRecentRunTime = at;
    Touch();
}

QByteArray TTaskItem::GetBinaryData() const { return Record().Data; }
void TTaskItem::SetBinaryData(const QByteArray &data) { Record().Data = data; Touch(); }

// ---- scheduler

TTaskScheduler::TTaskScheduler(const QString &folder) : m_folder(folder.isEmpty() ? TaskFolder() : folder)
{
    // File names are appended to the folder directly, as RunDueTasksNow does, so the slash must be
    // there.
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

TTaskScheduler::~TTaskScheduler() = default;

QString TTaskScheduler::TaskFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quorvane11/Tasks/");
}

void TTaskScheduler::CheckOpen() const
{
    if (!m_open)
        throw ESchedulerError(SaTaskText("ErrNotRunning"));
}

void TTaskScheduler::Open()
{
    m_open = false;
    if (!StartScheduler())
        throw ESchedulerError(SaTaskText("ErrNotRunning"));
    m_open = true;
}

void TTaskScheduler::Close() { m_open = false; }

bool TTaskScheduler::StartScheduler() { return QDir().mkpath(m_folder); }

void TTaskScheduler::Refresh()
{
    // Destroys the items even when CheckOpen then throws, along with their unsaved edits; pointers
    // from GetItem, ActivateTask or CreateNewItem are dead after this.
    Clear();
    CheckOpen();
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.job")}, QDir::Files);
    for (const QString &file : files) {
        // Only the name is known here: the callback gets an item that is not activated, and its
        // pointer dies if the item is refused.
        auto item = std::make_unique<TTaskItem>(this, file);
        bool canAdd = true;
        if (FOnBeforeTaskAdded)
            FOnBeforeTaskAdded(item.get(), canAdd);
        if (canAdd)
            m_items.push_back(std::move(item));
    }
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
        return CompareTaskNames(a->FTaskName, b->FTaskName) < 0;
    });
}

// Binary search, valid only while the list is sorted. On a miss, index is the place to insert:
// looking for b.job in a.job, c.job moves lo to 1, then hi to 0, and gives 1.
bool TTaskScheduler::Find(const QString &jobName, int &index) const
{
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareTaskNames(m_items[mid]->FTaskName, jobName);
        if (c == 0) {
            index = mid;
            return true;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    index = lo;
    return false;
}

bool TTaskScheduler::RecordExists(const QString &jobName) const { return QFile::exists(PathOf(jobName)); }

// Does not read the item's file, so the caller still has to call Activate on the result; null when
// no such task is found. With FAutoRefresh set, earlier item pointers die here.
TTaskItem *TTaskScheduler::ActivateTask(const QString &taskName)
{
    if (FAutoRefresh)
        Refresh();
    const QString job = JobFileName(taskName);
    int index = 0;
    if (Find(job, index))
        return m_items[index].get();
    if (!m_open || !RecordExists(job))
        return nullptr;
    m_items.insert(m_items.begin() + index, std::make_unique<TTaskItem>(this, job));
    return m_items[index].get();
}

TTaskItem *TTaskScheduler::CreateNewItem(const QString &taskName)
{
    if (FAutoRefresh)
        Refresh();
    CheckOpen();
    const QString job = JobFileName(taskName);
    int index = 0;
    if (Find(job, index)) {
        // tdActivateFirst hands back the listed item as it stands; a task found only on disk is
        // loaded first, further down.
        if (FDuplicate != TTaskDuplicate::tdActivateFirst)
            throw ETaskError(SaTaskText("ErrExists", {taskName}));
        return m_items[index].get();
    }
    auto item = std::make_unique<TTaskItem>(this, job);
    if (RecordExists(job)) {
        if (FDuplicate != TTaskDuplicate::tdActivateFirst)
            throw ETaskError(SaTaskText("ErrExists", {taskName}));
        item->Activate();
    } else {
        item->m_record = TWorkItemRecord{};
        item->m_record->Flags = TaskFlagsToBits({TTaskFlag::tfDontStartIfOnBatteries, TTaskFlag::tfKillIfGoingOnBatteries});
        item->m_dirty = true; // exists on disk only once saved
    }
    m_items.insert(m_items.begin() + index, std::move(item));
    return m_items[index].get();
}

// The list entry goes before the file is removed, so a pointer to the item is dead even when the
// removal fails and this throws.
void TTaskScheduler::DeleteTask(const QString &taskName)
{
    CheckOpen();
    const QString job = JobFileName(taskName);
    int index = 0;
    if (Find(job, index))
        m_items.erase(m_items.begin() + index);
    if (!QFile::remove(PathOf(job)))
        throw ETaskError(SaTaskText("ErrDelete", {taskName}));
}

// Drops the item from memory and leaves its file, so the next Refresh can list it again.
void TTaskScheduler::Forget(const QString &taskName)
{
    int index = 0;
    if (Find(JobFileName(taskName), index))
        m_items.erase(m_items.begin() + index);
}

void TTaskScheduler::Clear() { m_items.clear(); }

TTaskItem *TTaskScheduler::GetItem(int index)
{
    if (index < 0 || index >= Count())
        throw ESchedulerError(SaTaskText("ErrTaskIndex", {QString::number(index)}));
    return m_items[index].get();
}

void TTaskScheduler::SetTargetComputer(const QString &name)
{
    CheckOpen();
    if (!name.isEmpty())
        throw ESchedulerError(SaTaskText("ErrNotRunning")); // only this computer's tasks are reachable
}

} // namespace qv
