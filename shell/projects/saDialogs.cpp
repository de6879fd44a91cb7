/*
 * Edits the triggers and run settings of a scheduled task in a tabbed window.
 * TTaskPropertiesDialog::Execute activates the task, runs a TTaskPropertiesSheet on it and calls
 * ApplyToTask after OK. The sheet works on FTriggers, a copy of the task's trigger records, and
 * one set of editors shows the record at m_current. StoreTrigger reads the editors back into that
 * record, so it must run before ShowTrigger moves to another one. While m_loading is set, the
 * list's selection signal is ignored.
 */
#include "saDialogs.h"

#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace qv {

namespace {

const QString kSaDialogsUnit = QStringLiteral("saDialogs");
QString SaDialogsText(const char *key) { return qvText(kSaDialogsUnit, QString::fromLatin1(key)); }
// Reads from the text unit saTask instead of this window's own unit, and fills the placeholders
// with args.
QString TaskText(const char *key, const QStringList &args = {})
{
    return FormatText(qvText(QStringLiteral("saTask"), QString::fromLatin1(key)), args);
}

// Run times are kept in milliseconds and shown in hours: 72 hours are 259,200,000 ms. The largest
// entry, 999 hours, gives 3,596,400,000, which still fits in uint32_t.
constexpr uint32_t kHourMs = 3600 * 1000;

bool IsMonthly(TTriggerType t) { return t == TTriggerType::ttMonthlyDate || t == TTriggerType::ttMonthlyDow; }

} // namespace

// Both pages are built even if one is not wanted, because ShowTrigger, StoreTrigger and
// ApplyToTask use the controls of both. removeTab takes a page out of view without deleting it, so
// its controls go on holding the task's values.
TTaskPropertiesSheet::TTaskPropertiesSheet(TTaskItem *task, const TPageTypes &pages, QWidget *parent)
    : QDialog(parent), m_task(task)
{
    setWindowTitle(task->Name());
    Pages = new QTabWidget(this);
    FTriggers = task->Triggers().Records();
    BuildSchedulePage();
    BuildSettingsPage();
    if (!pages.contains(TPageType::ptSchedule))
        Pages->removeTab(0);
    // Settings is added last, so it is found from the end; its index is 1 or 0 depending on
    // whether Schedule was removed above.
    if (!pages.contains(TPageType::ptSettings))
        Pages->removeTab(Pages->count() - 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addWidget(buttons);
    // Edits to the trigger on display are still only in the editors, so they are stored before the
    // window closes.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        StoreTrigger();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    RefreshTriggerList();
    ShowTrigger(FTriggers.isEmpty() ? -1 : 0);
}

void TTaskPropertiesSheet::BuildSchedulePage()
{
    auto *page = new QWidget(Pages);
    lbTriggers = new QListWidget(page);
    lbTriggers->setMaximumHeight(80);
    btnNewTrigger = new QPushButton(SaDialogsText("btnNew"), page);
    btnDeleteTrigger = new QPushButton(SaDialogsText("btnDelete"), page);
    cbType = new QComboBox(page);
    // The order must match TTriggerType, because ShowTrigger and StoreTrigger cast between the
    // enum and the index of this box.
    for (const char *key : {"TypeOnce", "TypeDaily", "TypeWeekly", "TypeMonthlyDate", "TypeMonthlyDow",
                            "TypeIdle", "TypeStartup", "TypeLogon"})
        cbType->addItem(SaDialogsText(key));
    edtStartTime = new QTimeEdit(page);
    edtStartTime->setDisplayFormat(QStringLiteral("HH:mm"));
    edtBeginDate = new QDateEdit(page);
    edtBeginDate->setCalendarPopup(true);
    chkEndDate = new QCheckBox(SaDialogsText("chkEndDate"), page);
    edtEndDate = new QDateEdit(page);
    // The trigger texts in the list above write dates this way; the editors follow them.
    for (QDateEdit *date : {edtBeginDate, edtEndDate})
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    seInterval = new QSpinBox(page);
    seInterval->setRange(1, 365);
    seMonthDay = new QSpinBox(page);
    seMonthDay->setRange(1, 31);
    cbWhichWeek = new QComboBox(page);
    // Index 0 to 4 stands for wWhichWeek 1 to 5, so the order matters here too.
    for (const char *key : {"First", "Second", "Third", "Fourth", "Last"})
        cbWhichWeek->addItem(TaskText(key));
    auto *weekdays = new QHBoxLayout;
    // The position of a box is its bit in rgfDaysOfTheWeek: Sunday is bit 0 and Saturday bit 6.
    for (const char *key : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}) {
        chkWeekdays << new QCheckBox(TaskText(key), page);
        weekdays->addWidget(chkWeekdays.last());
    }
    auto *months = new QGridLayout;
    // The position is also the bit in rgfMonths, with January as bit 0. The grid has two rows of
    // six: July, index 6, lands in row 1, column 0.
    for (const char *key : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}) {
        chkMonths << new QCheckBox(TaskText(key), page);
        months->addWidget(chkMonths.last(), (chkMonths.size() - 1) / 6, (chkMonths.size() - 1) % 6);
    }

    auto *list = new QHBoxLayout;
    list->addWidget(lbTriggers, 1);
    auto *listButtons = new QVBoxLayout;
    listButtons->addWidget(btnNewTrigger);
    listButtons->addWidget(btnDeleteTrigger);
    listButtons->addStretch();
    list->addLayout(listButtons);
    auto *form = new QFormLayout;
    form->addRow(SaDialogsText("lblType"), cbType);
    form->addRow(SaDialogsText("lblStartTime"), edtStartTime);
    form->addRow(SaDialogsText("lblBeginDate"), edtBeginDate);
    form->addRow(chkEndDate, edtEndDate);
    form->addRow(SaDialogsText("lblInterval"), seInterval);
    form->addRow(SaDialogsText("lblWeekdays"), weekdays);
    form->addRow(SaDialogsText("lblMonthDay"), seMonthDay);
    form->addRow(SaDialogsText("lblWhichWeek"), cbWhichWeek);
    form->addRow(SaDialogsText("lblMonths"), months);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(list);
    layout->addLayout(form);
    Pages->addTab(page, SaDialogsText("tabSchedule"));

    // When this signal arrives m_current still names the old row, so its edits are stored first.
    // StoreTrigger rebuilds the list, which loses the selection; ShowTrigger then selects the new
    // row again.
    connect(lbTriggers, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_loading)
            return;
        StoreTrigger();
        ShowTrigger(row);
    });
    // Stores the edits of the trigger on display, then appends a daily one that starts today at
    // 9:00 and shows it.
    connect(btnNewTrigger, &QPushButton::clicked, this, [this] {
        StoreTrigger();
        TTaskTriggerRecord r;
        r.TriggerType = TTriggerType::ttDaily;
        r.DaysInterval = 1;
        SetTriggerBeginDate(r, QDate::currentDate());
        SetTriggerStartTime(r, QTime(9, 0));
        FTriggers << r;
        RefreshTriggerList();
        ShowTrigger(FTriggers.size() - 1);
    });
    // The editors are not stored here, since their record is being dropped. m_current is reset
    // because after removeAt the same index would name the next record. The first remaining
    // trigger is shown afterwards, or none.
    connect(btnDeleteTrigger, &QPushButton::clicked, this, [this] {
        if (m_current < 0)
            return;
        FTriggers.removeAt(m_current);
        m_current = -1;
        RefreshTriggerList();
        ShowTrigger(FTriggers.isEmpty() ? -1 : 0);
    });
}

void TTaskPropertiesSheet::BuildSettingsPage()
{
    auto *page = new QWidget(Pages);
    const TTaskFlags flags = m_task->Flags();
    chkDeleteWhenDone = new QCheckBox(SaDialogsText("chkDeleteWhenDone"), page);
    chkDeleteWhenDone->setChecked(flags.contains(TTaskFlag::tfDeleteWhenDone));
    chkStopAfter = new QCheckBox(SaDialogsText("chkStopAfter"), page);
    seStopHours = new QSpinBox(page);
    seStopHours->setRange(1, 999);
    const uint32_t maxRun = m_task->MaxRunTime();
    // 0xFFFFFFFF means no time limit. The division then gives 1193 hours, which the spin box cuts
    // to 999, a value that does not count while the box is unchecked.
    chkStopAfter->setChecked(maxRun != 0xFFFFFFFFu);
    // Whole hours only: 90 minutes show as 1, and qMax raises anything under an hour to 1 as well.
    seStopHours->setValue(int(qMax<uint32_t>(1, maxRun / kHourMs)));
    chkOnlyIfIdle = new QCheckBox(SaDialogsText("chkOnlyIfIdle"), page);
    chkOnlyIfIdle->setChecked(flags.contains(TTaskFlag::tfStartOnlyIfIdle));
    seIdleMinutes = new QSpinBox(page);
    seIdleMinutes->setRange(1, 999);
    seIdleMinutes->setValue(qMax<int>(1, m_task->IdleTime().wIdleMinutes));
    chkNoBatteries = new QCheckBox(SaDialogsText("chkNoBatteries"), page);
    chkNoBatteries->setChecked(flags.contains(TTaskFlag::tfDontStartIfOnBatteries));
    chkStopOnBatteries = new QCheckBox(SaDialogsText("chkStopOnBatteries"), page);
    chkStopOnBatteries->setChecked(flags.contains(TTaskFlag::tfKillIfGoingOnBatteries));
    chkDisabled = new QCheckBox(SaDialogsText("chkDisabled"), page);
    chkDisabled->setChecked(flags.contains(TTaskFlag::tfDisabled));
    auto *form = new QFormLayout(page);
    form->addRow(chkDeleteWhenDone);
    form->addRow(chkStopAfter, seStopHours);
    form->addRow(chkOnlyIfIdle, seIdleMinutes);
    form->addRow(chkNoBatteries);
    form->addRow(chkStopOnBatteries);
    form->addRow(chkDisabled);
    Pages->addTab(page, SaDialogsText("tabSettings"));
}

// Rebuilds the list from FTriggers and leaves the selection to the caller. Clearing the list can
// change the current row; without m_loading that signal would call StoreTrigger, which calls this
// method again.
void TTaskPropertiesSheet::RefreshTriggerList()
{
    m_loading = true;
    lbTriggers->clear();
    for (int i = 0; i < FTriggers.size(); ++i)
        lbTriggers->addItem(QStringLiteral("%1. %2").arg(i + 1).arg(TriggerText(FTriggers[i])));
    m_loading = false;
}

// Makes index the current record and fills the editors from it. An index outside the list, such as
// -1 for an empty one, disables the trigger editors and Delete and leaves their contents alone.
void TTaskPropertiesSheet::ShowTrigger(int index)
{
    m_current = index;
    const bool has = index >= 0 && index < FTriggers.size();
    for (QWidget *w : std::initializer_list<QWidget *>{cbType, edtStartTime, edtBeginDate, chkEndDate, edtEndDate,
                                                       seInterval, seMonthDay, cbWhichWeek, btnDeleteTrigger})
        w->setEnabled(has);
    if (!has)
        return;
    // Needed because setCurrentRow below emits the row change, whose handler would store
    // half-filled editors into this record.
    m_loading = true;
    lbTriggers->setCurrentRow(index);
    const TTaskTriggerRecord &r = FTriggers[index];
    cbType->setCurrentIndex(int(r.TriggerType));
    edtStartTime->setTime(TriggerStartTime(r).isValid() ? TriggerStartTime(r) : QTime(0, 0));
    edtBeginDate->setDate(TriggerBeginDate(r).isValid() ? TriggerBeginDate(r) : QDate::currentDate());
    chkEndDate->setChecked(r.rgFlags & TRIGGER_FLAG_HAS_END_DATE);
    // Without a valid end date the begin date is proposed, so edtBeginDate must be set before this
    // line.
    edtEndDate->setDate(TriggerEndDate(r).isValid() ? TriggerEndDate(r) : edtBeginDate->date());
    // One spin box serves days and weeks. Types that use neither may hold 0, which qMax raises to
    // the smallest value allowed.
    seInterval->setValue(qMax<int>(1, r.TriggerType == TTriggerType::ttWeekly ? r.WeeksInterval : r.DaysInterval));
    for (int i = 0; i < 7; ++i)
        chkWeekdays[i]->setChecked((r.rgfDaysOfTheWeek >> i) & 1);
    // Types without months show all twelve checked, so changing the type to a monthly one starts
    // with every month selected.
    for (int i = 0; i < 12; ++i)
        chkMonths[i]->setChecked(!IsMonthly(r.TriggerType) || ((r.rgfMonths >> i) & 1));
    // Finds the lowest day set, where bit 0 is day 1: rgfDays 0x4000 has bit 14 set and gives day
    // 15. With no bit set the loop runs to 31, so the line after it shows 1 instead.
    int day = 1;
    while (day < 31 && !((r.rgfDays >> (day - 1)) & 1))
        ++day;
    seMonthDay->setValue(r.rgfDays ? day : 1);
    // An unset week, 0, becomes index -1 and is raised to 0, "First".
    cbWhichWeek->setCurrentIndex(qBound(0, int(r.wWhichWeek) - 1, 4));
    m_loading = false;
}

// Builds the record at m_current anew from the editors and does nothing when no trigger is shown.
// The type decides which of the interval, month, day and week fields are written.
void TTaskPropertiesSheet::StoreTrigger()
{
    if (m_current < 0 || m_current >= FTriggers.size())
        return;
    TTaskTriggerRecord &r = FTriggers[m_current];
    // The end date flag follows its check box; the other flags have no control here and are
    // carried over the reset below.
    const uint32_t keepFlags = r.rgFlags & ~TRIGGER_FLAG_HAS_END_DATE;
    // Starting from an empty record keeps values of the former type from lingering, such as a week
    // interval after a change from weekly to daily.
    r = TTaskTriggerRecord{};
    r.TriggerType = TTriggerType(cbType->currentIndex());
    SetTriggerStartTime(r, edtStartTime->time());
    SetTriggerBeginDate(r, edtBeginDate->date());
    r.rgFlags = keepFlags | (chkEndDate->isChecked() ? TRIGGER_FLAG_HAS_END_DATE : 0);
    if (chkEndDate->isChecked())
        SetTriggerEndDate(r, edtEndDate->date());
    if (r.TriggerType == TTriggerType::ttDaily)
        r.DaysInterval = uint16_t(seInterval->value());
    if (r.TriggerType == TTriggerType::ttWeekly)
        r.WeeksInterval = uint16_t(seInterval->value());
    // Monday and Wednesday, for example, give 2 + 8 = 10.
    for (int i = 0; i < 7; ++i)
        if (chkWeekdays[i]->isChecked())
            r.rgfDaysOfTheWeek |= uint16_t(1u << i);
    // January and December, for example, give 1 + 2048 = 2049.
    if (IsMonthly(r.TriggerType))
        for (int i = 0; i < 12; ++i)
            if (chkMonths[i]->isChecked())
                r.rgfMonths |= uint16_t(1u << i);
    if (r.TriggerType == TTriggerType::ttMonthlyDate)
        r.rgfDays = 1u << (seMonthDay->value() - 1);
    if (r.TriggerType == TTriggerType::ttMonthlyDow)
        r.wWhichWeek = uint16_t(cbWhichWeek->currentIndex() + 1);
    RefreshTriggerList();
}

// Replaces all triggers of the task with the edited copies and writes the settings. It reads
// FTriggers, not the trigger editors, so StoreTrigger must have run, as the OK handler ensures.
void TTaskPropertiesSheet::ApplyToTask()
{
    TTriggers &triggers = m_task->Triggers();
    triggers.Clear();
    for (const TTaskTriggerRecord &r : FTriggers)
        triggers.Add().FTaskTrigger = r;
    // Starts from the task's present flags, so those without a check box here keep their state.
    TTaskFlags flags = m_task->Flags();
    // The casts to void give both branches of the conditional the same type, whatever insert and
    // remove return.
    auto set = [&flags](TTaskFlag f, bool on) { on ? (void)flags.insert(f) : (void)flags.remove(f); };
    set(TTaskFlag::tfDeleteWhenDone, chkDeleteWhenDone->isChecked());
    set(TTaskFlag::tfStartOnlyIfIdle, chkOnlyIfIdle->isChecked());
    set(TTaskFlag::tfDontStartIfOnBatteries, chkNoBatteries->isChecked());
    set(TTaskFlag::tfKillIfGoingOnBatteries, chkStopOnBatteries->isChecked());
    set(TTaskFlag::tfDisabled, chkDisabled->isChecked());
    m_task->SetFlags(flags);
    m_task->SetMaxRunTime(chkStopAfter->isChecked() ? uint32_t(seStopHours->value()) * kHourMs : 0xFFFFFFFFu);
    // Read first and written back whole, so that just the idle minutes change.
    TIdleTime idle = m_task->IdleTime();
    idle.wIdleMinutes = uint16_t(seIdleMinutes->value());
    m_task->SetIdleTime(idle);
}

// Throws before assigning, so a refused empty set leaves the earlier pages in place.
void TTaskPropertiesDialog::SetPages(const TPageTypes &pages)
{
    if (pages.isEmpty())
        throw ETaskDialogError(TaskText("ErrNoPage"));
    Pages = pages;
}

// Returns false on Cancel, while a missing scheduler or a task that cannot be activated throws
// ETaskDialogError.
bool TTaskPropertiesDialog::Execute(QWidget *parent)
{
    if (!TaskScheduler)
        throw ETaskDialogError(TaskText("ErrNoScheduler"));
    TTaskItem *task = TaskScheduler->ActivateTask(TaskName);
    if (!task)
        throw ETaskDialogError(TaskText("ErrActivateTask", {TaskName}));
    if (!task->IsActivated())
        task->Activate();
    TTaskPropertiesSheet sheet(task, Pages, parent);
    // Replaces the task's name, which the sheet's constructor set as the title.
    if (!Caption.isEmpty())
        sheet.setWindowTitle(Caption);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    sheet.ApplyToTask();
    // Called after ApplyToTask, so the handler sees the task with its new values.
    if (OnApply)
        OnApply(task);
    return true;
}

} // namespace qv
