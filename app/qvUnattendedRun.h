#pragma once
// The unattended job: runs one action (ranking check, submission, website analysis) for one
// project file or for every project of a list file, and writes a log next to the input.
// The window supplies the steps (open, close, run), so the job itself needs no window.
//
// Log (UTF-8): per entry its path as listed, then the success text or the failure's message;
// then an empty line and "0" (no failure) or "-1" (at least one), without a line end.

#include "app/qvRunMode.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qv {

inline constexpr char kUnattendedSuccessText[] = "The operation completed successfully.";

struct UnattendedSteps {
    std::function<bool()> hasProject;
    std::function<void()> closeProject;                 // without saving
    std::function<void(const QString &)> openProject;   // raises on failure
    std::function<void()> settle;                       // lets the views settle
    std::function<void(TUnattendedAction)> runAction;   // raises on failure
};

// Argument 2 + argument 3 + ".log".
QString UnattendedLogFileName(const QString &projectOrList, const QString &suffix);

// The projects to run: the file itself when it ends in ".sit" (any letter case), else the
// lines of the list file. Blank lines are skipped, so that a list ending in a line break
// gives no empty entry. Raises when the list cannot be read.
QStringList UnattendedProjectList(const QString &projectOrList);

// Runs the job and writes its log; true when every entry succeeded.
bool RunUnattendedJob(TUnattendedAction action, const QString &projectOrList,
                      const QString &suffix, const UnattendedSteps &steps);

} // namespace qv
