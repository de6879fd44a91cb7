#pragma once
// The SEO analyzer's page checks: the catalogue that names them (group 0x700 and its 38 checks
// of a page record, texts from the window text table "qvAnalyzer2") and the rule by which each
// scores one page record of the site check engine from the page's facts and its primary
// keyword. The website analysis scores checks with the same identifiers by rules of its own;
// nothing here is shared with those.

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class TsviValueItem;

namespace qvAnalyzer {

inline constexpr char kAnalyzerTexts[] = "qvAnalyzer2";
// A text of the analyzer's table in the current language, its "%s", "%d" and "%f" markers
// filled in order ("%f" takes a number already written with two decimals).
QString AnalyzerText(const char *key, const QStringList &arguments = {});
// The same with arguments that are views: no list and no copies of them.
QString AnalyzerTextWith(const char *key, std::initializer_list<QStringView> arguments);

// Title, description, fix action and importance of the check from the analyzer's catalogue,
// then weight and importance from the data module's rating defaults where they hold the check.
// An identifier the catalogue does not know keeps its texts. Never raises.
void InitializeItem(TsviValueItem *AItem);

// Scores one check of a page record (the item's XMLItem, a qvSiteCheckerTypes::TXMLUrlItem).
// checkCancel runs before the rule and raises qv::EAbort to stop; a failure of the rule, a
// stop and a page without local copy (for the checks that read it) leave the check active
// with its earlier value and an empty finding. Never raises.
void AnalyzeItem(TsviValueItem *AItem, const std::function<void()> &checkCancel = {});

// The text up to and including its first ".", "!" or "?", trimmed; empty without one.
QString FirstSentence(const QString &text);

} // namespace qvAnalyzer
