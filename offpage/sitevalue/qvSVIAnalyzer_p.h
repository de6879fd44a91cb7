#pragma once
// Helpers the analyzer's step files share.

#include "app/qvInteraction.h"
#include "data/qvSharedTexts.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

class QWebEnginePage;

namespace qvSVIAnalyzer::detail {

// Fails the step (the frame marks the factor).
[[noreturn]] inline void Fail()
{
    throw qv::EAbort();
}

// A value of an outside page's address, percent-encoded.
inline QString Percent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

inline QString Formatted(const QString &pattern, const QStringList &args)
{
    return qv::FormatText(pattern, args);
}

// Runs a script in a world of its own (it runs where the page's scripts may not) and waits for
// its value; throws when the browser gives none within g_Timeout.
QVariant EvaluateScript(QWebEnginePage *page, const QString &code);

} // namespace qvSVIAnalyzer::detail
