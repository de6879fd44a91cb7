/*
 * Carries a project's editable values between a QObject's named properties and a plain
 * TProjectForm, and holds the rules for editing those values. ReadProjectForm fills the form and
 * WriteProjectForm stores it back, so both must use the same property names. Some values change
 * shape on the way: the port is text in the form, and the scan depth is split into a flag and a
 * number. The other functions work on lists or on the form and leave the project alone.
 */
#include "qvProjectForm.h"

#include "web/qvVerifyURL.h"
#include "web/ThisAndThatURL.h"

#include <QVariant>

namespace qv {

namespace {

// A misspelt name raises no error here: reading gives an invalid variant, which converts to an
// empty text, 0 or false, and writing adds a dynamic property that nothing else looks at.
QVariant Get(const QObject &o, const char *name) { return o.property(name); }
void Set(QObject &o, const char *name, const QVariant &value) { o.setProperty(name, value); }

} // namespace

TProjectForm ReadProjectForm(const QObject &p)
{
    TProjectForm f;
    f.Title = Get(p, "Title").toString();
    f.URL = Get(p, "URL").toString();
    f.DescriptionShort = Get(p, "DescriptionShort").toString();
    f.Comments = Get(p, "Comments").toString();
    f.Language = Get(p, "Language").toInt();
    f.Country = Get(p, "Country").toInt();
    f.PrimaryEngines = Get(p, "PrimaryEngines").toString();
    f.PrimaryKeyword = Get(p, "PrimaryKeyword").toString();
    f.Keywords = Get(p, "Keywords").toStringList();
    f.MaxTop100 = Get(p, "MaxTop100").toInt();
    // Clamped before the cast so that the enum never holds a value out of range: 7 becomes 2 and
    // -1 becomes 0.
    f.Access.LocationType = TLocationType(qBound(0, Get(p, "LocationType").toInt(), 2));
    f.Access.LocalFolder = Get(p, "LocalFolder").toString();
    f.Access.Host = Get(p, "HostName").toString();
    f.Access.Port = QString::number(Get(p, "HostPort").toInt());
    f.Access.Path = Get(p, "HostDir").toString();
    f.Access.UserName = Get(p, "FTPUserName").toString();
    f.Access.Password = Get(p, "Password").toString();
    f.Access.Passive = Get(p, "Passive").toBool();
    f.Access.DefaultFile = Get(p, "DefaultPage").toString();
    f.NoAccess = Get(p, "NoAccess").toBool();
    f.LocationVerified = Get(p, "LocationVerified").toInt();
    const int level = Get(p, "MaxScanLevel").toInt();
    // An unlimited project shows depth 1 with the limit switched off, so the form has a usable
    // number if the user turns the limit on. A stored 3 gives the flag and 3. Writing back without
    // the limit stores kUnlimitedScanLevel, whatever number the form shows.
    f.LimitMaxScan = level < kUnlimitedScanLevel;
    f.MaxScanLevel = f.LimitMaxScan ? level : 1;
    f.MaxScanPages = Get(p, "MaxScanPages").toInt();
    f.MaxRankPages = Get(p, "MaxRankPages").toInt();
    f.ScanSubdomains = Get(p, "ScanSubdomains").toBool();
    f.ExternalLinks = Get(p, "ExternalLinks").toBool();
    f.TextToSkip = Get(p, "TextToSkip").toString();
    f.CleanSessionID = Get(p, "CleanSessionID").toString();
    f.SubmissionTemplate = Get(p, "SubmissionTemplate").toString();
    f.CustomerTemplate = Get(p, "CustomerTemplate").toString();
    f.ReportTemplate = Get(p, "ReportTemplate").toString();
    f.LogActive = Get(p, "LogActive").toBool();
    const int mode = Get(p, "CompetitorMode").toInt();
    // Unknown modes fall back to Auto; a stored 5, for example, reads as Auto.
    f.CompetitorMode = mode == 1 ? TCompetitorModeValue::Manual
                       : mode == 2 ? TCompetitorModeValue::None : TCompetitorModeValue::Auto;
    f.CompetitorURLs = Get(p, "CompetitorURLs").toStringList();
    return f;
}

void WriteProjectForm(const TProjectForm &f, QObject &p)
{
    Set(p, "Title", f.Title);
    // An address left as the project holds it stays byte for byte; a new one is stored canonical.
    if (f.URL != Get(p, "URL").toString())
        Set(p, "URL", CanonicalizeURL(f.URL, ICU_NO_ENCODE));
    Set(p, "DescriptionShort", f.DescriptionShort);
    // A negative language or country means no choice was made, and the project keeps its own
    // value.
    if (f.Language >= 0)
        Set(p, "Language", f.Language);
    if (f.Country >= 0)
        Set(p, "Country", f.Country);
    // Lines beyond the limit are cut from the end of the list.
    Set(p, "Keywords", LimitLines(f.Keywords, kMaxKeywordLines));
    Set(p, "PrimaryKeyword", f.PrimaryKeyword);
    // An empty selection does not clear the engines the project already has.
    if (!f.PrimaryEngines.isEmpty())
        Set(p, "PrimaryEngines", f.PrimaryEngines);
    Set(p, "MaxTop100", f.MaxTop100);
    Set(p, "LocationType", int(f.Access.LocationType));
    Set(p, "LocalFolder", f.Access.LocalFolder);
    Set(p, "HostName", f.Access.Host);
    // Text that is not a number is stored as port 0.
    Set(p, "HostPort", f.Access.Port.toInt());
    Set(p, "HostDir", f.Access.Path);
    Set(p, "FTPUserName", f.Access.UserName);
    Set(p, "Password", f.Access.Password);
    Set(p, "Passive", f.Access.Passive);
    Set(p, "DefaultPage", f.Access.DefaultFile);
    Set(p, "LocationVerified", f.LocationVerified);
    Set(p, "NoAccess", f.NoAccess);
    Set(p, "SubmissionTemplate", f.SubmissionTemplate);
    Set(p, "CustomerTemplate", f.CustomerTemplate);
    Set(p, "ReportTemplate", f.ReportTemplate);
    Set(p, "LogActive", f.LogActive);
    Set(p, "Comments", f.Comments);
    Set(p, "MaxScanLevel", f.LimitMaxScan ? f.MaxScanLevel : kUnlimitedScanLevel);
    Set(p, "MaxScanPages", f.MaxScanPages);
    Set(p, "MaxRankPages", f.MaxRankPages);
    Set(p, "ScanSubdomains", f.ScanSubdomains);
    Set(p, "TextToSkip", f.TextToSkip);
    Set(p, "CleanSessionID", f.CleanSessionID);
    Set(p, "ExternalLinks", f.ExternalLinks);
    Set(p, "CompetitorMode", int(f.CompetitorMode));
    // In the other modes the project's own list is left untouched, whatever the form holds.
    if (f.CompetitorMode == TCompetitorModeValue::Manual)
        Set(p, "CompetitorURLs", LimitLines(f.CompetitorURLs, kMaxCompetitorLines));
}

// A list shorter than max comes back whole.
QStringList LimitLines(const QStringList &lines, int max) { return lines.mid(0, max); }

// Splits at line breaks and at one further separator, where a comma wins over a semicolon: "a;b"
// gives two keywords, but "a;b,c" gives "a;b" and "c". Trimming also removes the carriage return
// of Windows line ends, and blank entries are dropped.
QStringList KeywordsFromFileText(const QString &text)
{
    QString t = text;
    if (t.contains(QLatin1Char(',')))
        t.replace(QLatin1Char(','), QLatin1Char('\n'));
    else if (t.contains(QLatin1Char(';')))
        t.replace(QLatin1Char(';'), QLatin1Char('\n'));
    QStringList keywords;
    for (const QString &line : t.split(QLatin1Char('\n'))) {
        const QString k = line.trimmed();
        if (!k.isEmpty())
            keywords << k;
    }
    return keywords;
}

// Runs from the end so that removing a line does not shift those still to be checked. Blank lines
// are dropped without counting as rejected. If verify accepts only "a.com", the lines " a.com ",
// "" and "bad" with dropRejected leave just "a.com", and the result is still false because one was
// rejected.
bool CheckCompetitors(QStringList &lines, const std::function<bool(QString &url)> &verify, bool dropRejected)
{
    bool allAccepted = true;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        QString url = lines[i].trimmed();
        if (url.isEmpty()) {
            lines.removeAt(i);
        } else if (verify(url)) {
            // Stores the text as verify left it, since it may rewrite the address; a rejected line
            // that is kept retains its original text.
            lines[i] = url;
        } else {
            if (dropRejected)
                lines.removeAt(i);
            allAccepted = false;
        }
    }
    return allAccepted;
}

bool VerifyCompetitorURL(QString &url) { return VerifyURL(url, false); }

// The order of the list decides which hint is shown first. Spaces alone count as missing, and a
// field without a hint is passed over, because an empty result means that nothing is missing.
QString FirstMissingField(const QList<TRequiredField> &fields)
{
    for (const TRequiredField &f : fields)
        if (f.value.trimmed().isEmpty() && !f.hint.isEmpty())
            return f.hint;
    return QString();
}

// Tries the last used engine, then the one for the program language, then the first in the list;
// -1 comes back only for an empty list.
int PreferredEngineIndex(const QStringList &engines, const QString &lastUsed, int programLanguage)
{
    if (engines.isEmpty())
        return -1;
    if (const qsizetype at = engines.indexOf(lastUsed); !lastUsed.isEmpty() && at >= 0)
        return int(at);
    // English speakers get the US engine: the list holds no bare "Google".
    static const char *byLanguage[] = {"Google (US)", "Google (US)", "Google (DE)", "Google (FR)", "Google (ES)"};
    // The language is clamped to the table, so 9 uses the last entry and -1 the first.
    const qsizetype at = engines.indexOf(QString::fromLatin1(byLanguage[qBound(0, programLanguage, 4)]));
    return at >= 0 ? int(at) : 0;
}

// Any earlier verification is cleared, even when the same type is chosen again. Remote types also
// replace the port with their default, so a port of the user's own must be set after this call;
// the local type leaves it alone.
void ChooseLocationType(TProjectForm &form, TLocationType type)
{
    form.Access.LocationType = type;
    form.LocationVerified = 0;
    if (type != TLocationType::LocalSystem)
        form.Access.Port = QString::number(DefaultPortOf(type));
}

} // namespace qv
