/*
 * Builds the request that submits a project to one engine. BuildRequestData walks the engine's
 * fields, asks a callback for each named one's value (GetFieldValue in a run) and joins the
 * encoded pairs; BuildSubmitRequest then puts that data into the address or the body.
 * IsSubmissionAccepted judges the status that comes back. Nothing is sent here and no state is
 * kept between calls.
 */
#include "qvSubmissionRequest.h"

#include "data/qvDataModule.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"

#include <QUrl>

namespace qvSubmission {

namespace {

// Browser mode: nothing after "?" or "#" is encoded or decoded again.
constexpr unsigned kCanonicalizeBrowserMode = 0x20000000;

QString LookupName(int field, int id)
{
    if (!qv::DM)
        return {};
    // A lookup that throws gives an empty value, so one bad identifier does not stop the whole
    // request.
    try {
        switch (field) {
        case 5: return qv::DM->IDToLanguageName(id);
        case 6: return qv::DM->IDToWebType(id);
        case 7: return qv::DM->IDToCategoryName(id);
        case 17: return qv::DM->IDToCountryName(id);
        default: return {};
        }
    } catch (...) {
        return {};
    }
}

} // namespace

QString KeywordsText(const TQVProject &AProject)
{
    // Trimming comes before the replacement: "a", "b" and an empty last keyword join to "a\nb\n"
    // and end as "a, b". Replacing first would leave a comma at the end.
    return AProject.GetKeywords().join(QLatin1Char('\n')).trimmed().replace(QLatin1Char('\n'), QStringLiteral(", "));
}

QString GetFieldValue(int AFieldID, const TQVProject &AProject, const TSubmissionTemplateItem *ATemplate)
{
    const TSubmissionTemplateItem *t = ATemplate;
    const TQVProject &p = AProject;
    // A given template wins even where its own entry is empty; there is no falling back to the
    // project field by field. Cases without a test of t, such as 23 and 24, come from the project
    // either way. An unlisted number gives an empty value, which is still sent as "name=".
    switch (AFieldID) {
    case 1: return p.GetTitle();
    case 2: return p.GetURL();
    case 3: return KeywordsText(p);
    case 4: case 46: return ExpandAlternatives(p.GetDescriptionShort());
    case 5: return LookupName(5, p.GetLanguage());
    case 6: return LookupName(6, p.GetWebType());
    case 7: return LookupName(7, p.GetCategory());
    case 8: case 28: return t ? t->FirstName : p.GetFirstName();
    case 9: return t ? t->LastName : p.GetLastName();
    case 10: case 11: return t ? t->Salution : p.GetSalution();
    case 12: return t ? t->Company : p.GetCompany();
    case 13: case 15: case 29: return t ? t->WebmasterEmail : p.GetWebmasterEmail();
    case 14: return t ? t->UserPassword : p.GetUserPassword();
    case 16: return t ? t->State : p.GetState();
    case 17: return LookupName(17, t ? t->Country : p.GetCountry());
    case 18: return t ? t->Address : p.GetAddress();
    case 19: return t ? t->PostCode : p.GetPostCode();
    case 20: return t ? t->City : p.GetCity();
    case 21: return t ? t->Phone : p.GetPhone();
    case 22: return t ? t->Fax : p.GetFax();
    case 23: return p.GetMobile();
    case 24: return p.GetTollFree();
    case 26: return QStringLiteral("35");
    case 30: return t ? t->UserName : p.GetFirstName() + QLatin1Char(' ') + p.GetLastName();
    default: return {};
    }
}

QByteArray FormEncode(const QString &AText)
{
    // A plus sign in the text is already "%2B" by now, so the "+" put in for blanks stays
    // distinct: "a b+c" becomes "a+b%2Bc".
    return QUrl::toPercentEncoding(AText).replace("%20", "+");
}

bool BuildRequestData(const TDetailEngine &AEngine, const std::function<QString(int)> &AValueOf, QByteArray &AData)
{
    AData.clear();
    if (AEngine.FieldsID.isEmpty())
        return false;
    QList<QByteArray> pairs;
    for (qsizetype i = 0; i < AEngine.FieldsID.size(); ++i) {
        // value() gives an empty name when EngineFields is shorter than FieldsID, so such a field
        // is skipped instead of read past the end. Names "title" and "" with the title "My site"
        // and the extra "a=1" give "title=My+site&a=1".
        const QString name = AEngine.EngineFields.value(i);
        if (name.isEmpty())
            continue;
        pairs << FormEncode(name) + '=' + FormEncode(AValueOf(AEngine.FieldsID.at(i)));
    }
    AData = pairs.join('&');
    if (!AEngine.Parameter1.isEmpty())
        AData += '&' + AEngine.Parameter1.toUtf8();
    return true;
}

bool IsGetMethod(const QString &AMethod) { return AMethod.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0; }

TSubmitRequest BuildSubmitRequest(const TDetailEngine &AEngine, const QByteArray &AData)
{
    TSubmitRequest request;
    if (IsGetMethod(AEngine.Method)) {
        QString address = AEngine.Action + QLatin1Char('?') + QString::fromUtf8(AData);
        // Question marks inside the encoded pairs are "%3F" by now, so this does not touch them.
        address.replace(QStringLiteral("??"), QStringLiteral("?"));
        request.Url = CanonicalizeURL(address, kCanonicalizeBrowserMode);
        return request;
    }
    request.Post = true;
    request.Url = CanonicalizeURL(AEngine.Action, kCanonicalizeBrowserMode);
    request.Body = AData;
    request.Headers = QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\n");
    return request;
}

// In a run, true also renews the last submission date, from which RecommendationText counts its
// days; a refused request leaves the earlier date.
bool IsSubmissionAccepted(int AStatusCode) { return AStatusCode >= 200 && AStatusCode < 400; }

} // namespace qvSubmission
