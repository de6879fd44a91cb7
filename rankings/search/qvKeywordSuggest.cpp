/*
 * Asks a suggestion service for a seed word and then for the suggestions it returned.
 * ExpandSuggestions holds the queue and the result list and reaches the network only through the
 * functions of its TSuggestionSource, whose signature FetchSuggestions fits. Answers are flattened
 * into plain strings by ParseSuggestions before they are queued.
 */
#include "qvKeywordSuggest.h"

#include "qvKeywordPhrases.h"

#include "app/qvOptions.h"
#include "platform/qvRegistry.h"
#include "web/ThisAndThatHttp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace qvKeywords {

namespace {

const QString kServerSetting = QStringLiteral("KeywordSuggestionServer");
const QString kDefaultServer = QStringLiteral("https://suggestqueries.google.com");
// The base word and the first five suggestions queued after it.
constexpr int kMaxRequests = 6;

void CollectStrings(const QJsonArray &array, QStringList &strings)
{
    for (const QJsonValue &value : array) {
        // The recursion fills the same list, so the limit covers the whole answer, nested arrays
        // included.
        if (strings.size() >= kMaxSuggestionsPerAnswer)
            return;
        if (value.isArray())
            CollectStrings(value.toArray(), strings);
        else if (value.isString() && !value.toString().isEmpty())
            strings << value.toString();
    }
}

} // namespace

const QString kSuggestionUserAgent =
    QStringLiteral("Mozilla/5.0 (Windows NT 6.1; rv:26.0) Gecko/20110814 Firefox/26.0");

QString SuggestionServer()
{
    return TRegistryIniFile().ReadString(SettingsSection, kServerSetting, kDefaultServer);
}

QString SuggestionURL(const QString &server, const QString &query)
{
    // The path begins with a slash, so the server is expected without one at its end. A query "a&b
    // c" is sent as "a%26b%20c".
    return server + QStringLiteral("/complete/search?output=firefox&client=firefox&hl=en&q=") +
           QString::fromLatin1(QUrl::toPercentEncoding(query));
}

QStringList ParseSuggestions(const QByteArray &answer)
{
    QStringList suggestions;
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (document.isArray())
        CollectStrings(document.array(), suggestions);
    return suggestions;
}

QStringList ExpandSuggestions(const QString &seed, int maxSuggestions, const TSuggestionSource &source)
{
    TPhraseList results;
    QStringList queue{seed}; // duplicates allowed: a suggestion is asked again when queued again
    int asked = 0;
    do {
        // A copy, because the queue grows below and may move its strings.
        const QString query = queue[asked++];
        try {
            QByteArray answer;
            if (!source.Fetch(query, answer)) {
                source.ReportFailure();
                // Whatever a failed request left in the buffer must not be parsed.
                answer.clear();
            }
            for (const QString &suggestion : ParseSuggestions(answer)) {
                // The answer repeats the query as its first string, which is no suggestion.
                if (suggestion == query)
                    continue;
                queue << suggestion;
                results.Add(suggestion);
            }
        } catch (const std::exception &) {
            // one failed request costs its suggestions only
        }
        // Outside the try block, so that an exception thrown here ends the expansion instead of
        // being swallowed.
        source.CheckAbort();
    } while (results.Size() < maxSuggestions && asked < kMaxRequests && asked < queue.size());
    // Truncate ignores a negative size, so a negative maximum is raised to 0 to empty the list.
    results.Truncate(qMax(maxSuggestions, 0));
    return results.Texts();
}

bool FetchSuggestions(const QString &query, QByteArray &answer)
{
    int status = 0;
    QString statusText;
    return HttpGet(SuggestionURL(SuggestionServer(), query), answer, status, statusText, kSuggestionUserAgent);
}

} // namespace qvKeywords
