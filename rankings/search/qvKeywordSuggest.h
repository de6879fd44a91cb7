#pragma once
// Keyword suggestions of a search suggestion service, expanded breadth first: the base word's
// suggestions, then the suggestions of the first of them, and so on, for at most six requests.
// The service answers "/complete/search?output=firefox&client=firefox&hl=en&q=<query>" with a
// JSON array: the query, then an array of suggestions (and some arrays and an object of
// details that carry no keywords).
//
// Deliberate deviations from the suggestion request as first written:
// - the query is percent-encoded (UTF-8), so a blank, "&" or "#" in a suggestion stays part
//   of the query instead of changing the request;
// - the answer is read as JSON: escapes in the suggestions ("\u00e9", "\"") are decoded, and
//   an answer that is no JSON yields no suggestions instead of fragments of its text.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace qvKeywords {

// Scheme and host of the suggestion service: the setting "KeywordSuggestionServer" of the
// section "Settings", the public service where none is stored.
QString SuggestionServer();
// The request for one query.
QString SuggestionURL(const QString &server, const QString &query);
// The user agent the service is asked with: its answers for it are the plain JSON read here.
extern const QString kSuggestionUserAgent;

// The most suggestions taken of one answer: a service sends ten or twenty, so more is an answer
// built to hurt, and the expansion keeps at most 50 in all anyway.
inline constexpr int kMaxSuggestionsPerAnswer = 1000;

// Every non-empty string of the answer's arrays, in order (objects skipped), the first
// kMaxSuggestionsPerAnswer of them; nothing for an answer that is no JSON array.
QStringList ParseSuggestions(const QByteArray &answer);

struct TSuggestionSource {
    // Fetches the answer for a query; false when the request failed.
    std::function<bool(const QString &query, QByteArray &answer)> Fetch;
    // Tells the user that a request failed; the expansion goes on.
    std::function<void()> ReportFailure;
    // Runs after every request; ends the expansion by throwing.
    std::function<void()> CheckAbort;
};

// The suggestions for `seed`, sorted without regard to letter case, each once, at most
// `maxSuggestions` of them. A suggestion that equals its query (letter case counts) is
// skipped.
QStringList ExpandSuggestions(const QString &seed, int maxSuggestions, const TSuggestionSource &source);

// Fetches from the service named by SuggestionServer() with HttpGet.
bool FetchSuggestions(const QString &query, QByteArray &answer);

} // namespace qvKeywords
