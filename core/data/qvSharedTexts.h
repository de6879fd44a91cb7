#pragma once
// Program-wide translated texts of the data module's text table ("qvDataModule"), filled at
// start and again whenever the interface language changes. strSReportFooter already holds
// the current year.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

extern QString strSRemove;
extern QString strSLogOp;
extern QString strSAND;
extern QString strSOR;
extern QString strSGreaterOrEqualThan;
extern QString strSGreaterThan;
extern QString strSLessOrEqual;
extern QString strSLessThan;
extern QString strSNotEqual;
extern QString strSEqual;
extern QString strSExcluding;
extern QString strSContaining;
extern QString strSNOSOUND;
extern QString strSSUBMISSION_END;
extern QString strSRANKING_END;
extern QString strSANALYS_END;
extern QString strSPROGRAM_END;
extern QString strSPROGRAM_START;
extern QString strsCustom;
extern QString strSConfirmFileReplace;
extern QString strSCouldntOpenFile;
extern QString strSSDefault;
extern QString strSUntitled;
extern QString strSCannotLoadReport;
extern QString strsWebsiteIndexed;
extern QString strsCouldNotDetect;
extern QString strsNeverSubmitted;
extern QString strsLastSubmitted;
extern QString ssNoSubmission;
extern QString ssNoAction;
extern QString ssResubmit;
extern QString ssSubmitNow;
extern QString strsExcluded;
extern QString strsNotoptimized;
extern QString strsOptimized;
extern QString strsUnknown;
extern QString strsVeryImportant;
extern QString strsImportant;
extern QString strsLessImportant;
extern QString strsComment;
extern QString strsSitemap;
extern QString strsExclusion;
extern QString strSThreadCanceled;
extern QString strSThreadError;
extern QString strSThreadComplete;
extern QString strSThreadActive;
extern QString strSThreadPending;
extern QString strsFailed;
extern QString strsAborted;
extern QString strsCompleted;
extern QString strsActive;
extern QString strsPending;
extern QString strsSkipExternal;
extern QString strsSkipNOINDEX;
extern QString strsCannotDeleteOpenProject;
extern QString strsConfirmProjectsDeletion;
extern QString strsCannotFindDir;
extern QString strsProperties;
extern QString strsNewFolder;
extern QString strsNext;
extern QString strsFinish;
extern QString strsConfirmWizardExit;
extern QString strSReportDescH;
extern QString strSReportFooter;

namespace qv {

// Fills the texts above in the current language (g_Language).
void LoadSharedTexts();

// Fills the "%s" and "%d" markers of a translated text with the arguments in order
// ("%%" gives "%"); markers without an argument stay as they are.
QString FormatText(const QString &pattern, const QStringList &args);
// The same over views: no list and no copies of the arguments.
QString FormatTextWith(QStringView pattern, std::initializer_list<QStringView> args);
QString FormatTextWith(QStringView pattern, const QStringView *args, qsizetype count);

// The start of a list that a message names, the whole list standing in the message's details
// (a box of hundreds of lines would grow beyond the screen): its first ten entries, and "and N
// more" for the rest (empty when every entry is named).
struct TNamedStart {
    QStringList Named;
    QString More;
};
TNamedStart NamedStart(const QStringList &entries);

} // namespace qv
