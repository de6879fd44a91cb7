#pragma once
// The form model shared by the project properties dialog and the new project wizard: the
// editable project properties as plain values, read from and written to a project by property
// name, and the rules both windows apply (limits, keyword import, competitor check, required
// fields). The windows only bind controls to these values.

#include "qvConnectionTest.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace qv {

// Competitor modes in stored order.
enum class TCompetitorModeValue { Auto = 0, Manual = 1, None = 2 };

inline constexpr int kUnlimitedScanLevel = 65535;
inline constexpr int kMaxKeywordLines = 500;
inline constexpr int kMaxCompetitorLines = 10;

struct TProjectForm {
    // Website data; -1 leaves the project's value unchanged (nothing selected).
    QString Title, URL, DescriptionShort, Comments;
    int Language = -1;
    int Country = -1;
    // Keywords
    QString PrimaryEngines; // empty: unchanged
    QString PrimaryKeyword;
    QStringList Keywords;
    int MaxTop100 = 10;
    // Access data
    TAccessData Access;
    bool NoAccess = false;
    int LocationVerified = 0; // 0 not verified, 1 verified, 2 failed
    // Advanced
    bool LimitMaxScan = false;
    int MaxScanLevel = 1;
    int MaxScanPages = 100;
    int MaxRankPages = 10;
    bool ScanSubdomains = false;
    bool ExternalLinks = false;
    QString TextToSkip, CleanSessionID;
    QString SubmissionTemplate, CustomerTemplate, ReportTemplate;
    bool LogActive = false;
    // Competitors
    TCompetitorModeValue CompetitorMode = TCompetitorModeValue::Auto;
    QStringList CompetitorURLs;
};

TProjectForm ReadProjectForm(const QObject &project);
// Writes the form into the project; a changed URL is stored canonicalised, the keywords cut to 500
// lines, the scan level 65535 when unlimited, the competitors kept only in manual mode.
void WriteProjectForm(const TProjectForm &form, QObject &project);

// The first `max` lines.
QStringList LimitLines(const QStringList &lines, int max);

// A keyword file's text as keywords: split at "," when it holds one, else at ";", else by
// lines; each trimmed, empty ones dropped.
QStringList KeywordsFromFileText(const QString &text);

// Manual competitors from the last line to the first: blank lines go, each address is checked
// by `verify` (which canonicalises it). Rejected addresses go when `dropRejected` (the
// properties dialog) and stay for correction otherwise (the wizard). False when any was rejected.
bool CheckCompetitors(QStringList &lines, const std::function<bool(QString &url)> &verify, bool dropRejected);

// A competitor address as both windows check it: without a request, "http://" added to a bare
// name, canonicalised; a rejected one is used only when the user confirms it.
bool VerifyCompetitorURL(QString &url);

// A required field: its value and the hint that names it.
struct TRequiredField {
    QString value;
    QString hint;
};
// The hint of the first field whose trimmed value is empty, or empty when all are filled.
QString FirstMissingField(const QList<TRequiredField> &fields);

// The engine a new project starts with: the last used one, else the program language's Google
// ("Google (US)", "Google (DE)", "Google (FR)", "Google (ES)"), else the first engine; -1 for an
// empty list.
int PreferredEngineIndex(const QStringList &engines, const QString &lastUsed, int programLanguage);

// A location type choice: the verification is reset and the port follows the type.
void ChooseLocationType(TProjectForm &form, TLocationType type);

} // namespace qv
