#pragma once
// The checks of group 0x800 "Page Speed Insights": the page speed service rates the project's
// start address for desktop browsers (0x864) and mobile devices (0x8C8). Every rule of its
// answer becomes a finding with the rule's name, summary, advice and score; the check takes
// the mean of its findings as its own value and says how many rules can be improved.
//
// The service's host and key are settings (g_PageSpeedServer, g_PageSpeedKey). The address
// goes out percent-encoded; a local ("file://") project sends nothing.

#include "shared/qvAnalysisChecks.h"

#include <QJsonArray>
#include <QString>

namespace qvAnalysis {

inline constexpr int kCheckPageSpeedDesktop = 0x864;
inline constexpr int kCheckPageSpeedMobile = 0x8C8;

// The request for the address and strategy ("desktop", "mobile") in the program's language.
QString PageSpeedRequestURL(const QString &address, const QString &strategy);

// A rule's score: 100 - impact, halves to even, within 0..100.
int PageSpeedRuleValue(double impact);

// A format text of the answer with its arguments filled in: "{{KEY}}" (any case) by the
// argument's value; a HYPERLINK argument removes the link markers and its address goes to
// `link`.
QString FillPageSpeedFormat(const QString &format, const QJsonArray &arguments, QString &link);

// Raises when the answer is not JSON; a failed request or an answer without rules leaves the
// check as it was.
void CheckPageSpeed(TAnalysisRun &run, TsviValueItem &item, const QString &strategy);

void AddPageSpeedChecks(TAnalysisCheckTable &table);

} // namespace qvAnalysis
