/*
 * Keeps the program-wide translated strings and fills printf-like patterns with arguments.
 * LoadSharedTexts copies each string from the "qvDataModule" table into its global variable, then
 * completes the two report texts, whose patterns take the site address, the site name and the
 * year. NamedStart shortens a long list for a message and takes its "more" text from the same
 * table. All of the formatting ends in the pointer version of FormatTextWith, and the other two
 * versions only adapt their arguments to it.
 */
#include "data/qvSharedTexts.h"

#include "data/qvTextTable.h"
#include "web/qvWebSettings.h"

#include <QDate>
#include <QVarLengthArray>

// These variables are empty until LoadSharedTexts has run. A new text needs its declaration in the
// header, its definition here and a row in the table of LoadSharedTexts; without that row it stays
// empty.
QString strSRemove;
QString strSLogOp;
QString strSAND;
QString strSOR;
QString strSGreaterOrEqualThan;
QString strSGreaterThan;
QString strSLessOrEqual;
QString strSLessThan;
QString strSNotEqual;
QString strSEqual;
QString strSExcluding;
QString strSContaining;
QString strSNOSOUND;
QString strSSUBMISSION_END;
QString strSRANKING_END;
QString strSANALYS_END;
QString strSPROGRAM_END;
QString strSPROGRAM_START;
QString strsCustom;
QString strSConfirmFileReplace;
QString strSCouldntOpenFile;
QString strSSDefault;
QString strSUntitled;
QString strSCannotLoadReport;
QString strsWebsiteIndexed;
QString strsCouldNotDetect;
QString strsNeverSubmitted;
QString strsLastSubmitted;
QString ssNoSubmission;
QString ssNoAction;
QString ssResubmit;
QString ssSubmitNow;
QString strsExcluded;
QString strsNotoptimized;
QString strsOptimized;
QString strsUnknown;
QString strsVeryImportant;
QString strsImportant;
QString strsLessImportant;
QString strsComment;
QString strsSitemap;
QString strsExclusion;
QString strSThreadCanceled;
QString strSThreadError;
QString strSThreadComplete;
QString strSThreadActive;
QString strSThreadPending;
QString strsFailed;
QString strsAborted;
QString strsCompleted;
QString strsActive;
QString strsPending;
QString strsSkipExternal;
QString strsSkipNOINDEX;
QString strsCannotDeleteOpenProject;
QString strsConfirmProjectsDeletion;
QString strsCannotFindDir;
QString strsProperties;
QString strsNewFolder;
QString strsNext;
QString strsFinish;
QString strsConfirmWizardExit;
QString strSReportDescH;
QString strSReportFooter;

namespace qv {

// Can be called again after a language change, as each call overwrites all the texts. The
// variables are written without a lock, so no other thread may read them during the call.
void LoadSharedTexts()
{
    // Pairs each table key with the variable it fills. The key is looked up as a string, so
    // renaming a variable must not change its key unless the table changes too.
    static const struct { const char *key; QString *text; } texts[] = {
        {"strSRemove", &strSRemove},
        {"strSLogOp", &strSLogOp},
        {"strSAND", &strSAND},
        {"strSOR", &strSOR},
        {"strSGreaterOrEqualThan", &strSGreaterOrEqualThan},
        {"strSGreaterThan", &strSGreaterThan},
        {"strSLessOrEqual", &strSLessOrEqual},
        {"strSLessThan", &strSLessThan},
        {"strSNotEqual", &strSNotEqual},
        {"strSEqual", &strSEqual},
        {"strSExcluding", &strSExcluding},
        {"strSContaining", &strSContaining},
        {"strSNOSOUND", &strSNOSOUND},
        {"strSSUBMISSION_END", &strSSUBMISSION_END},
        {"strSRANKING_END", &strSRANKING_END},
        {"strSANALYS_END", &strSANALYS_END},
        {"strSPROGRAM_END", &strSPROGRAM_END},
        {"strSPROGRAM_START", &strSPROGRAM_START},
        {"strsCustom", &strsCustom},
        {"strSConfirmFileReplace", &strSConfirmFileReplace},
        {"strSCouldntOpenFile", &strSCouldntOpenFile},
        {"strSSDefault", &strSSDefault},
        {"strSUntitled", &strSUntitled},
        {"strSCannotLoadReport", &strSCannotLoadReport},
        {"strsWebsiteIndexed", &strsWebsiteIndexed},
        {"strsCouldNotDetect", &strsCouldNotDetect},
        {"strsNeverSubmitted", &strsNeverSubmitted},
        {"strsLastSubmitted", &strsLastSubmitted},
        {"ssNoSubmission", &ssNoSubmission},
        {"ssNoAction", &ssNoAction},
        {"ssResubmit", &ssResubmit},
        {"ssSubmitNow", &ssSubmitNow},
        {"strsExcluded", &strsExcluded},
        {"strsNotoptimized", &strsNotoptimized},
        {"strsOptimized", &strsOptimized},
        {"strsUnknown", &strsUnknown},
        {"strsVeryImportant", &strsVeryImportant},
        {"strsImportant", &strsImportant},
        {"strsLessImportant", &strsLessImportant},
        {"strsComment", &strsComment},
        {"strsSitemap", &strsSitemap},
        {"strsExclusion", &strsExclusion},
        {"strSThreadCanceled", &strSThreadCanceled},
        {"strSThreadError", &strSThreadError},
        {"strSThreadComplete", &strSThreadComplete},
        {"strSThreadActive", &strSThreadActive},
        {"strSThreadPending", &strSThreadPending},
        {"strsFailed", &strsFailed},
        {"strsAborted", &strsAborted},
        {"strsCompleted", &strsCompleted},
        {"strsActive", &strsActive},
        {"strsPending", &strsPending},
        {"strsSkipExternal", &strsSkipExternal},
        {"strsSkipNOINDEX", &strsSkipNOINDEX},
        {"strsCannotDeleteOpenProject", &strsCannotDeleteOpenProject},
        {"strsConfirmProjectsDeletion", &strsConfirmProjectsDeletion},
        {"strsCannotFindDir", &strsCannotFindDir},
        {"strsProperties", &strsProperties},
        {"strsNewFolder", &strsNewFolder},
        {"strsNext", &strsNext},
        {"strsFinish", &strsFinish},
        {"strsConfirmWizardExit", &strsConfirmWizardExit},
        {"strSReportDescH", &strSReportDescH},
        {"strSReportFooter", &strSReportFooter},
    };
    // Has to run before the two FormatText calls below: it puts the raw patterns back, so that a
    // repeated load fills fresh markers and not an already finished text. A key that the table
    // lacks arrives as the key itself.
    for (const auto &t : texts)
        *t.text = TextTable::Text(QStringLiteral("qvDataModule"), QString::fromLatin1(t.key));
    // The maker's site is a setting: its address goes into the texts here.
    strSReportDescH = FormatText(strSReportDescH, {MakerSiteAddress(QStringLiteral("quorvane/")), MakerSiteName()});
    // The arguments go in by position: year, address, name. A translation has to keep its markers
    // in that order. The year is the one at the time of loading.
    strSReportFooter = FormatText(strSReportFooter, {QString::number(QDate::currentDate().year()), MakerSiteAddress({}), MakerSiteName()});
}

// Ten entries or fewer come back whole with an empty More. Thirteen entries give the first ten,
// and More is filled with "3".
TNamedStart NamedStart(const QStringList &entries)
{
    constexpr qsizetype kNamed = 10;
    if (entries.size() <= kNamed)
        return {entries, {}};
    return {entries.mid(0, kNamed), FormatText(TextTable::Text(QStringLiteral("qvDataModule"), QStringLiteral("NamedMore")),
                                               {QString::number(entries.size() - kNamed)})};
}

QString FormatText(const QString &pattern, const QStringList &args)
{
    // The views point into the strings of args, which outlive the call. Up to eight of them need
    // no heap allocation.
    QVarLengthArray<QStringView, 8> views;
    for (const QString &arg : args)
        views.append(arg);
    return FormatTextWith(pattern, views.constData(), views.size());
}

QString FormatTextWith(QStringView pattern, std::initializer_list<QStringView> args)
{
    return FormatTextWith(pattern, args.begin(), qsizetype(args.size()));
}

// Works in one pass and does not scan inserted arguments again, so a "%s" inside an argument stays
// as text. For example, "%d of %s" with "3" and "50%" gives "3 of 50%".
QString FormatTextWith(QStringView pattern, const QStringView *args, qsizetype count)
{
    qsizetype size = pattern.size();
    // An upper bound, since markers only shrink the pattern; the result never has to grow beyond
    // the reserved space.
    for (qsizetype i = 0; i < count; ++i)
        size += args[i].size();
    QString out;
    out.reserve(size);
    // The text between markers goes over in runs.
    qsizetype next = 0, from = 0;
    // "from" is the start of the text not yet copied and "at" is the search position. A "%" as the
    // last character ends the loop and is copied with the rest.
    for (qsizetype at = pattern.indexOf(u'%'); at >= 0 && at + 1 < pattern.size(); at = pattern.indexOf(u'%', at)) {
        const char16_t marker = pattern[at + 1].unicode();
        if (marker == u'%') {
            // Copies the run with the first "%" and skips the second, so "100%%" becomes "100%"
            // and "%%s" becomes a literal "%s".
            out += pattern.sliced(from, at + 1 - from);
            from = at += 2;
        } else if ((marker == u's' || marker == u'd') && next < count) {
            out += pattern.sliced(from, at - from);
            out += args[next++];
            from = at += 2;
        } else {
            // Moves past the "%" but leaves "from" alone, so an unknown marker, or one without an
            // argument, is copied with the next run.
            ++at;
        }
    }
    // "from" may equal the pattern's length here, which gives an empty piece.
    out += pattern.sliced(from);
    return out;
}

} // namespace qv
