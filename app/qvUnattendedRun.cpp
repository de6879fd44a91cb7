/*
 * Runs one action over a project or a list of them and logs as it goes. The log is opened first,
 * then the input is resolved to paths, and for each path the supplied steps close the former
 * project, open the new one, let it settle and run the action. Failures travel as exceptions up to
 * the job, which turns them into log lines and a final code.
 */
#include "qvUnattendedRun.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace qv {

QString UnattendedLogFileName(const QString &projectOrList, const QString &suffix)
{
    return projectOrList + suffix + QStringLiteral(".log");
}

QStringList UnattendedProjectList(const QString &projectOrList)
{
    if (QFileInfo(projectOrList).suffix().compare(QLatin1String("sit"), Qt::CaseInsensitive) == 0)
        return {projectOrList};
    QFile list(projectOrList);
    if (!list.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read the project list \"%1\": %2")
                                     .arg(projectOrList, list.errorString()).toStdString());
    QStringList projects;
    for (QString line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only the test trims: a path with blanks around it is passed on unchanged.
        if (!line.trimmed().isEmpty())
            projects << line;
    }
    return projects;
}

namespace {

class LogWriter {
public:
    explicit LogWriter(const QString &fileName) : FFile(fileName)
    {
        if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(QStringLiteral("Cannot write the log \"%1\": %2")
                                         .arg(fileName, FFile.errorString()).toStdString());
    }
    void Line(const QString &text)
    {
        FFile.write(text.toUtf8() + '\n');
        // Flushed per line, so the log shows how far a run came that ends early.
        FFile.flush();
    }
    void Last(const QString &text)
    {
        FFile.write(text.toUtf8());
        FFile.close();
    }

private:
    QFile FFile;
};

QString MessageOf(const std::exception &e) { return QString::fromUtf8(e.what()); }

void RunEntry(TUnattendedAction action, const QString &project, const UnattendedSteps &steps)
{
    // A project left open by the entry before must go first.
    if (steps.hasProject())
        steps.closeProject();
    steps.openProject(project);
    steps.settle();
    if (steps.hasProject())
        steps.runAction(action);
}

} // namespace

bool RunUnattendedJob(TUnattendedAction action, const QString &projectOrList,
                      const QString &suffix, const UnattendedSteps &steps)
{
    // Outside the try: without a log there is nowhere to report, so this failure reaches the
    // caller.
    LogWriter log(UnattendedLogFileName(projectOrList, suffix));
    bool failed = false;
    try {
        for (const QString &project : UnattendedProjectList(projectOrList)) {
            // The inner try keeps one failed entry from stopping the rest; the outer one catches
            // an unreadable list.
            try {
                log.Line(project);
                RunEntry(action, project, steps);
                log.Line(QString::fromLatin1(kUnattendedSuccessText));
            } catch (const std::exception &e) {
                failed = true;
                log.Line(MessageOf(e));
            }
        }
    } catch (const std::exception &e) {
        failed = true;
        log.Line(MessageOf(e));
    }
    log.Line(QString());
    log.Last(failed ? QStringLiteral("-1") : QStringLiteral("0"));
    return !failed;
}

} // namespace qv
