#pragma once
// The property sheet of a scheduled work item: our own Schedule and Settings pages. Edits go
// into the activated work item in memory; the caller saves or discards them (so Cancel of the
// project properties undoes them).

#include "platform/saTask.h"

#include <QDialog>
#include <QSet>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimeEdit;

namespace qv {

enum class TPageType { ptTask, ptSchedule, ptSettings };
using TPageTypes = QSet<TPageType>;

// The pages of one work item: edits a copy of its triggers and settings.
class TTaskPropertiesSheet : public QDialog {
    Q_OBJECT
public:
    TTaskPropertiesSheet(TTaskItem *task, const TPageTypes &pages, QWidget *parent = nullptr);

    QTabWidget *Pages = nullptr;
    // Schedule page
    QListWidget *lbTriggers = nullptr;
    QPushButton *btnNewTrigger = nullptr;
    QPushButton *btnDeleteTrigger = nullptr;
    QComboBox *cbType = nullptr;     // Once, Daily, Weekly, Monthly (day), Monthly (weekday), idle, start-up, logon
    QTimeEdit *edtStartTime = nullptr;
    QDateEdit *edtBeginDate = nullptr;
    QCheckBox *chkEndDate = nullptr;
    QDateEdit *edtEndDate = nullptr;
    QSpinBox *seInterval = nullptr;  // days or weeks
    QList<QCheckBox *> chkWeekdays;  // Sunday .. Saturday
    QSpinBox *seMonthDay = nullptr;
    QComboBox *cbWhichWeek = nullptr;
    QList<QCheckBox *> chkMonths;    // January .. December
    // Settings page
    QCheckBox *chkDeleteWhenDone = nullptr;
    QCheckBox *chkStopAfter = nullptr;
    QSpinBox *seStopHours = nullptr;
    QCheckBox *chkOnlyIfIdle = nullptr;
    QSpinBox *seIdleMinutes = nullptr;
    QCheckBox *chkNoBatteries = nullptr;
    QCheckBox *chkStopOnBatteries = nullptr;
    QCheckBox *chkDisabled = nullptr;

    QList<TTaskTriggerRecord> FTriggers; // the edited copy
    // Writes the edited copy into the work item (in memory).
    void ApplyToTask();

private:
    void BuildSchedulePage();
    void BuildSettingsPage();
    void ShowTrigger(int index);
    void StoreTrigger();
    void RefreshTriggerList();
    TTaskItem *m_task; // not owned
    int m_current = -1;
    bool m_loading = false;
};

class TTaskPropertiesDialog {
public:
    TTaskScheduler *TaskScheduler = nullptr; // not owned
    QString TaskName;
    QString Caption;
    TPageTypes Pages{TPageType::ptSchedule, TPageType::ptSettings};
    std::function<void(TTaskItem *)> OnApply;

    void SetPages(const TPageTypes &pages);
    // True when the user confirmed; the item then holds the edits, unsaved.
    bool Execute(QWidget *parent = nullptr);
};

} // namespace qv
