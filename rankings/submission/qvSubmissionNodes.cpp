/*
 * Turns one engine's submission item into what its tree row shows: texts, picture numbers, a
 * disabled flag and a sort order. The functions keep no state and only read the item, so a row can
 * be worked out again whenever its item changes. CompareEngines sorts the comments column by
 * CommentsText, the same text that is displayed. Picture functions answer -1 where no picture
 * applies.
 */
#include "qvSubmissionNodes.h"

#include "data/qvClientDataSet.h"
#include "data/qvSharedTexts.h"
#include "host/qvStatusImages.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesTypes.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace qvSubmission {

namespace {

constexpr int kResubmitDays = 30;

} // namespace

bool HoldsIdentifier(const QString &AIdentifiers, int AID)
{
    // The parts are compared as text, so an entry with a blank or a leading zero, such as "03",
    // does not match 3. Skipping empty parts drops the one after a closing ";".
    return AIdentifiers.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(QString::number(AID));
}

bool IsEngineNodeDisabled(const TEngineSubmissionItem &AItem, int AProjectLanguage, int AProjectCountry)
{
    // An empty list sets no limit; only a filled list that lacks the project's identifier disables
    // the node.
    if (!AItem.Languages.isEmpty() && !HoldsIdentifier(AItem.Languages, AProjectLanguage))
        return true;
    if (!AItem.Countries.isEmpty() && !HoldsIdentifier(AItem.Countries, AProjectCountry))
        return true;
    return AItem.SearchEngineIsDeactivated();
}

QString CommentsText(const TEngineSubmissionItem &AItem)
{
    return AItem.SearchEngineIsDeactivated() ? AItem.SearchEngineStatusName : AItem.Restrictions;
}

int CommentsImage(const TEngineSubmissionItem &AItem)
{
    if (AItem.GetIndexStatus() == isNotRecommended)
        return qv::kImgFailed;
    if (!AItem.Languages.isEmpty() || !AItem.Countries.isEmpty())
        return qv::kImgCompleted;
    if (AItem.SearchEngineIsDeactivated())
        return qv::kImgFailed;
    return -1;
}

QString LastSubmittedText(const TEngineSubmissionItem &AItem)
{
    if (AItem.GetLastSubmitted() <= kFirstDay)
        return {};
    return QLocale().toString(qv::DayNumberToDateTime(AItem.GetLastSubmitted()).date(), QLocale::ShortFormat);
}

QString StatusText(const TEngineSubmissionItem &AItem, const QString &AErrorPattern, const QString &ACancelled)
{
    switch (AItem.GetStatus()) {
    case tsCompleted: return QStringLiteral("OK %1").arg(AItem.GetStatusCode());
    case tsFailed: return qv::FormatText(AErrorPattern, {QString::number(AItem.GetStatusCode())});
    case tsAborted: return ACancelled;
    default: return {};
    }
}

int StatusImage(const TEngineSubmissionItem &AItem)
{
    switch (AItem.GetStatus()) {
    case tsCompleted: return qv::kImgOK;
    case tsFailed: return qv::kImgWarning;
    default: return -1;
    }
}

QString RecommendationText(const TEngineSubmissionItem &AItem, double ANow)
{
    if (AItem.SearchEngineIsDeactivated())
        return ssNoAction;
    switch (AItem.GetIndexStatus()) {
    case isFound: return ssNoAction;
    case isNotRecommended: return ssNoSubmission;
    case isUnknown:
    case isNotFound: break;
    }
    // Whole days since the last submission, the fraction dropped: sent at 45000.75 and asked at
    // 45010.5 gives 9.75, so 9, and 21 days are left to wait. From 30 whole days on the answer is
    // ssSubmitNow. An engine never submitted has a day number near zero, so a present-day ANow
    // lands there too.
    const double days = std::trunc(ANow - AItem.GetLastSubmitted());
    if (days < kResubmitDays)
        return qv::FormatText(ssResubmit, {QString::number(kResubmitDays - qint64(days))});
    return ssSubmitNow;
}

int EngineImportanceImage(int AImportanceID)
{
    switch (AImportanceID) {
    case 1: return qv::kImgVeryImportant;
    case 2: return qv::kImgImportant;
    case 3: return qv::kImgLessImportant;
    default: return -1;
    }
}

int CompareEngines(const TEngineSubmissionItem &A, const TEngineSubmissionItem &B, int AColumn)
{
    switch (AColumn) {
    case colName: return QString::localeAwareCompare(A.Name, B.Name);
    case colCountry: return QString::localeAwareCompare(A.CountryName, B.CountryName);
    case colLanguage: return QString::localeAwareCompare(A.LanguageName, B.LanguageName);
    case colComments: return QString::localeAwareCompare(CommentsText(A), CommentsText(B));
    case colRating: return A.Importance - B.Importance;
    case colPageRank: return A.PageRank - B.PageRank;
    case colStatus: return int(A.GetStatus()) - int(B.GetStatus());
    case colLastSubmitted: {
        // Compared rather than subtracted: a difference of 0.25 day turned into an int would be 0
        // and make two submissions of one day equal.
        const double a = A.GetLastSubmitted(), b = B.GetLastSubmitted();
        return a > b ? -1 : a < b ? 1 : 0;
    }
    default: return 0;
    }
}

} // namespace qvSubmission
