#pragma once
// What the engine nodes of the submission trees show and how they sort, apart from any
// widget: the disabled-node rule, the texts and pictures of the columns, the comparison.

#include <QString>

class TEngineSubmissionItem;

namespace qvSubmission {

// Day 1 of the date scale (1899-12-31): a submission date up to it means "never".
inline constexpr double kFirstDay = 1;

enum TSubmissionColumn {
    colName = 0, colCountry, colLanguage, colRating, colPageRank, colComments, colLastSubmitted, colStatus,
    colRecommendation, kSubmissionColumnCount
};

// "12;3;" holds 3 but not 2: identifiers are compared whole.
bool HoldsIdentifier(const QString &AIdentifiers, int AID);
// The engine does not take the project (its language or country lists leave the project's
// out) or is deactivated: its node is disabled and unchecked.
bool IsEngineNodeDisabled(const TEngineSubmissionItem &AItem, int AProjectLanguage, int AProjectCountry);

// Column 3: the picture of an engine's importance class as the engine table numbers them
// (1 very important, 2 important, 3 less important); -1 for none.
int EngineImportanceImage(int AImportanceID);
// Column 5: the status name of a deactivated engine, else its restrictions.
QString CommentsText(const TEngineSubmissionItem &AItem);
// Column 5's status picture, -1 for none.
int CommentsImage(const TEngineSubmissionItem &AItem);
// Column 6: the date of the last submission, empty when there was none.
QString LastSubmittedText(const TEngineSubmissionItem &AItem);
// Column 7: "OK 200", "Error 403" (AErrorPattern holds "%d"), ACancelled for a submission
// stopped by Cancel, empty otherwise.
QString StatusText(const TEngineSubmissionItem &AItem, const QString &AErrorPattern, const QString &ACancelled);
int StatusImage(const TEngineSubmissionItem &AItem);
// Column 8 at the day number ANow.
QString RecommendationText(const TEngineSubmissionItem &AItem, double ANow);

// < 0, 0, > 0 for two engine nodes in a column; column 6 puts the later submission first.
int CompareEngines(const TEngineSubmissionItem &A, const TEngineSubmissionItem &B, int AColumn);

} // namespace qvSubmission
