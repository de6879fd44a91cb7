/*
 * Asks the page speed service to rate the project's address and turns its JSON answer into
 * findings below the check. CheckPageSpeed builds the request, parses the answer into
 * run.FJSONValue and walks the rules in the order of the raw text. ReadRule fills a finding from
 * its rule, Complete sets its status and the run's counters, and at the end the check takes the
 * mean of its findings. The desktop and mobile checks share this path and differ only in the
 * strategy they pass.
 */
#include "qvPageSpeedChecks.h"

#include "qvCheckFindings.h"

#include "shared/qvAnalysisCatalogue.h"
#include "shared/qvAnalysisSettings.h"

#include "app/qvOptions.h"
#include "dialogs/qvAnalysProgress.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatHttp.h"
#include "web/qvWebSettings.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace qvAnalysis {

namespace {

// Languages without a case of their own fall back to English.
QString Locale()
{
    switch (g_Language) {
    case 2:
        return QStringLiteral("de");
    case 3:
        return QStringLiteral("fr");
    case 4:
        return QStringLiteral("es");
    default:
        return QStringLiteral("en");
    }
}

// Escapes reserved characters too, so an "&" or "=" inside an address cannot start another request
// parameter. The escaped text is plain ASCII, which makes the Latin-1 conversion lossless.
QString Encoded(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// The value at a dotted path of members; undefined when a member is missing.
QJsonValue At(const QJsonValue &root, const QString &path)
{
    // "summary.format" first takes the member "summary" and then its "format". Arrays are not
    // entered, and a member whose own name holds a dot cannot be reached this way.
    QJsonValue value = root;
    for (const QString &member : path.split(u'.')) {
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        value = value.toObject().value(member);
    }
    return value;
}

QString ArgumentValue(const QJsonValue &value)
{
    // Numbers and booleans in the answer go through a variant to become text.
    return value.isString() ? value.toString() : value.toVariant().toString();
}

// The format text at `path` of the rule filled with its "args" beside it; a link goes to the
// finding's description and extra data.
QString Filled(const QJsonValue &rule, const QString &path, TsviValueItem &finding)
{
    QString link;
    const QString text = FillPageSpeedFormat(At(rule, path + QStringLiteral(".format")).toString(),
                                             At(rule, path + QStringLiteral(".args")).toArray(), link);
    // Without a link the finding keeps the description it has, so a later text cannot erase the
    // link of an earlier one.
    if (!link.isEmpty()) {
        finding.SetDescription(link);
        finding.SetExtraData(link);
    }
    return text;
}

void ReadRule(const QJsonValue &rule, TsviValueItem &finding)
{
    finding.SetTitle(At(rule, QStringLiteral("localizedRuleName")).toString());
    qv::UpdateAnalysisProgress(finding.GetTitle(), QString(), -1, -1, -1, -1, false);
    // The default advice; it stays unless one of the URL blocks below has a header text.
    finding.SetRecommendation(CheckText("IDS_179"));
    finding.SetRecCase(0);
    finding.SetData(At(rule, QStringLiteral("summary.format")).isString()
                        ? Filled(rule, QStringLiteral("summary"), finding)
                        : CheckText("IDS_270"));
    const QJsonValue impact = At(rule, QStringLiteral("ruleImpact"));
    // Without a numeric impact the finding keeps the value it was created with.
    if (impact.isDouble())
        finding.SetValue(PageSpeedRuleValue(impact.toDouble()));
    // Only the first block with a header text is used. Its link, if it has one, replaces the link
    // taken from the summary.
    for (const QJsonValue &block : At(rule, QStringLiteral("urlBlocks")).toArray()) {
        if (!At(block, QStringLiteral("header.format")).isString())
            continue;
        finding.SetRecommendation(Filled(block, QStringLiteral("header"), finding));
        // Neither summary nor header brought a link, so the finding points to the general page on
        // the rules.
        if (finding.GetDescription().isEmpty()) {
            const QString rules = ReadAnalysisSettings().PageSpeedDocsServer + QStringLiteral("/speed/docs/insights/rules");
            finding.SetDescription(rules);
            finding.SetExtraData(rules);
        }
        break;
    }
}

// Done, with its band; a finding below 75 counts as the run's warning or error.
void Complete(TAnalysisRun &run, TsviValueItem &finding)
{
    finding.SetStatus(visCompleted);
    finding.SetReady(true);
    // Tested before the value, so an excluded finding adds to neither counter, however low it
    // scores.
    if (run.Project() && run.Project()->IsItemExcluded(&finding)) {
        finding.SetOptimizationStatus(osExcluded);
    } else if (const int value = finding.GetValue(); value < 75) {
        finding.SetOptimizationStatus(osNotoptimized);
        // 50 to 74 is a warning, anything below 50 an error.
        ++(value >= 50 ? run.FWarningsCount : run.FErrorsCount);
    } else {
        finding.SetOptimizationStatus(osOptimized);
    }
}

// The check's own finding, beside the mean of its rules: how many were rated and how many of
// them are not optimized.
QString RulesSummary(const TsviValueItem &check)
{
    // Excluded findings count in the total but not among those to improve, as they do not have the
    // not-optimized status.
    int below = 0;
    for (const TsviValueItem *finding : *check.GetSubItems())
        below += finding->GetOptimizationStatus() == osNotoptimized ? 1 : 0;
    return CheckText("IDS_PageSpeedRules", {QString::number(check.GetSubItems()->Count()), QString::number(below)});
}

// The rule keys in the order the answer gives them (a parsed object sorts its members): by
// where each first stands as a member name behind "ruleResults" in the raw text.
QStringList RuleKeysInOrder(const QJsonObject &rules, const QByteArray &answer)
{
    // Starts at the rules' own section, because a rule name might already occur earlier in the
    // answer. Without that section the search covers the whole text.
    const qsizetype start = std::max<qsizetype>(0, answer.indexOf("\"ruleResults\""));
    QList<std::pair<qsizetype, QString>> keys;
    for (const QString &key : rules.keys()) {
        // Writes the key as a one-element JSON array and cuts off both brackets: ["Abc"] becomes
        // "Abc" with its quotes. This applies JSON escaping, and the quotes keep a key from
        // matching inside a longer one.
        const QByteArray name = QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        const qsizetype at = answer.indexOf(name, start);
        // A key that is not found sorts behind all the others.
        keys.append({at < 0 ? answer.size() : at, key});
    }
    // Stable, so keys with the same position stay in the sorted order of the parsed object.
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList ordered;
    for (const auto &key : keys)
        ordered << key.second;
    return ordered;
}

} // namespace

QString PageSpeedRequestURL(const QString &address, const QString &strategy)
{
    QString server = g_PageSpeedServer;
    // The path below starts with a slash, so those at the end of the setting are dropped.
    while (server.endsWith(u'/'))
        server.chop(1);
    // All four values go into one arg call, which replaces the markers in a single pass. With
    // chained calls the "%3" of an escaped "%3A" in the address would be taken for a marker.
    return server + QStringLiteral("/pagespeedonline/v2/runPagespeed?url=%1&strategy=%2&key=%3&locale=%4")
                        .arg(Encoded(address), Encoded(strategy), Encoded(g_PageSpeedKey), Locale());
}

// An impact of 12.5 leaves 87.5 and gives 88, while 13.5 leaves 86.5 and gives 86. Impacts above
// 100 end at 0.
int PageSpeedRuleValue(double impact) { return std::clamp(RoundHalfEven(100 - impact), 0, 100); }

QString FillPageSpeedFormat(const QString &format, const QJsonArray &arguments, QString &link)
{
    // Arguments are applied one after the other to the same text. `link` is written only for a
    // HYPERLINK argument, the last one winning, so the caller should pass it in empty.
    QString text = format;
    for (const QJsonValue &argument : arguments) {
        const QJsonObject object = argument.toObject();
        const QString value = ArgumentValue(object.value(QStringLiteral("value")));
        if (object.value(QStringLiteral("type")).toString().compare(QLatin1String("HYPERLINK"), Qt::CaseInsensitive) == 0) {
            text.remove(QStringLiteral("{{BEGIN_LINK}}"), Qt::CaseInsensitive);
            text.remove(QStringLiteral("{{END_LINK}}"), Qt::CaseInsensitive);
            link = value;
        } else {
            const QString key = object.value(QStringLiteral("key")).toString();
            if (!key.isEmpty())
                text.replace(QStringLiteral("{{") + key + QStringLiteral("}}"), value, Qt::CaseInsensitive);
        }
    }
    return text;
}

void CheckPageSpeed(TAnalysisRun &run, TsviValueItem &item, const QString &strategy)
{
    const QString address = run.Project() ? run.Project()->GetURL() : QString();
    // A local project's files are nobody else's business.
    if (address.isEmpty() || run.Project()->IsLocal() || address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return;
    qv::UpdateAnalysisProgress(CheckText("IDS_533"), QString(), -1, -1, -1, -1, false);
    QByteArray answer;
    int status = 0;
    QString statusText;
    if (!HttpGet(PageSpeedRequestURL(address, strategy), answer, status, statusText) || status < 200 || status > 299)
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (document.isNull())
        throw std::runtime_error(error.errorString().toStdString());
    run.FJSONValue = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    const QJsonValue rules = At(run.FJSONValue, QStringLiteral("formattedResults.ruleResults"));
    if (!rules.isObject())
        return;
    // Cleared only once a usable answer is there; until then the early returns leave the earlier
    // findings in place.
    ClearFindings(item);
    for (const QString &key : RuleKeysInOrder(rules.toObject(), answer)) {
        run.WaitIfPaused();
        TsviValueItem *finding = AddFinding(item, QString());
        finding->SetID(kGroupPageSpeed);
        finding->SetFixAction(19);
        finding->SetReady(false);
        try {
            const QJsonValue rule = At(run.FJSONValue, QStringLiteral("formattedResults.ruleResults.") + key);
            if (rule.isUndefined())
                finding->SetData(CheckText("IDS_270"));
            else
                ReadRule(rule, *finding);
        } catch (const qv::EAbort &) {
            // An abort ends the whole check; other exceptions are confined to the one rule.
            throw;
        } catch (const std::exception &) {
            // one rule that cannot be read keeps what it has
        }
        // Also reached after a rule that failed, so no finding stays marked as not ready.
        Complete(run, *finding);
        emit run.ItemChanged(finding);
    }
    TakeFindingsMean(item);
    // An empty rule list keeps the check's data text.
    if (item.HasSubItems())
        item.SetData(RulesSummary(item));
}

void AddPageSpeedChecks(TAnalysisCheckTable &table)
{
    table.Add(kCheckPageSpeedDesktop,
              [](TAnalysisRun &run, TsviValueItem &item) { CheckPageSpeed(run, item, QStringLiteral("desktop")); });
    table.Add(kCheckPageSpeedMobile,
              [](TAnalysisRun &run, TsviValueItem &item) { CheckPageSpeed(run, item, QStringLiteral("mobile")); });
}

} // namespace qvAnalysis
