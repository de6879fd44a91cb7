#include "web/SEOmozAPI.h"

#include "web/ThisAndThatHttp.h"
#include "html/HTMLTree.h"
#include "model/qvRankThread.h"
#include "platform/qvRegistry.h"
#include "app/qvUtilsSystem.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QThread>

#include <array>
#include <cmath>
#include <limits>

namespace {

// Built-in values of the settings; a user's own account is set by the callers.
const QString kSettingsSection = QStringLiteral("SEOmoz");
const QString kDefaultHost = QStringLiteral("lsapi.seomoz.com");
const QString kDefaultAccessID = QStringLiteral("member-c7e2d19a46");
const QString kDefaultSecretKey = QStringLiteral("e61b09d4c7f25a8e3d0b61c9f4a7e258");

// The service's column bit of each metric, in declared order.
constexpr std::array<quint64, 30> kColumnBits = {
    1ULL, 4ULL, 8ULL, 16ULL, 32ULL, 64ULL, 128ULL, 256ULL, 512ULL, 1024ULL, 2048ULL, 4096ULL, 8192ULL,
    16384ULL, 32768ULL, 65536ULL, 131072ULL, 262144ULL, 524288ULL, 1048576ULL, 2097152ULL, 4194304ULL,
    8388608ULL, 16777216ULL, 536870912ULL, 4294967296ULL, 8589934592ULL, 17179869184ULL, 34359738368ULL,
    68719476736ULL};

const char *const kScopeTexts[] = {"page_to_page", "page_to_subdomain", "page_to_domain",
                                   "domain_to_page", "domain_to_subdomain", "domain_to_domain"};
const char *const kSortTexts[] = {"page_authority", "domain_authority", "domains_linking_domain",
                                  "domains_linking_page"};
const char *const kFilterTexts[] = {"internal", "external", "nofollow", "follow", "301"};

const int kMaxPageSize = 1000;  // the service's largest page of links

// Keeps a progress window responsive between pages; never on a worker thread.
void PumpIfMainThread()
{
    if (qv::OnMainThread())
        QCoreApplication::processEvents();
}

// Every figure of the service is a count or a score: not-a-number, infinite and negative values
// become 0, so no caller ever computes with them.
double NonNegativeFinite(double d) { return std::isfinite(d) && d > 0 ? d : 0; }

// The scales of the service's scores; a score above its scale counts as the scale's top.
constexpr double kMaxAuthority = 100;  // page and domain authority
constexpr double kMaxRank = 10;        // popularity (mozRank) and trust ranks

// JSON numbers and number texts in the C form, whatever the user's decimal separator.
double RealOf(const QJsonValue &v, double maximum)
{
    bool ok = v.isDouble();
    const double d = ok ? v.toDouble() : v.toString().trimmed().toDouble(&ok);
    return ok ? qMin(NonNegativeFinite(d), maximum) : 0;
}

qint64 IntegerOf(const QJsonValue &v)
{
    if (v.isDouble()) {
        // Clamped while still a double: converting one beyond the 64-bit range is undefined.
        // 2^63 is exact as a double; anything from there up stands for the largest count.
        const double d = NonNegativeFinite(v.toDouble());
        return d >= 9223372036854775808.0 ? std::numeric_limits<qint64>::max() : qint64(d);
    }
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

quint64 URLMetricsMask(const TURLMetrics &metrics)
{
    quint64 mask = 0;
    for (int i = 0; i < int(kColumnBits.size()); ++i)
        if (metrics.Contains(TURLMetric(i)))
            mask += kColumnBits[size_t(i)];
    return mask;
}

TURLMetrics AllURLMetrics() { return TURLMetrics::FromBits((quint64(1) << kColumnBits.size()) - 1); }

QString LinkScopeText(TLinkScope scope) { return QString::fromLatin1(kScopeTexts[int(scope)]); }

QString LinkSortText(TLinkSort sort) { return QString::fromLatin1(kSortTexts[int(sort)]); }

QString LinkFiltersText(const TLinkFilters &filters)
{
    QStringList parts;
    for (int i = 0; i < int(std::size(kFilterTexts)); ++i)
        if (filters.Contains(TLinkFilter(i)))
            parts << QString::fromLatin1(kFilterTexts[i]);
    return parts.join(QLatin1Char('+'));
}

TSEOmozEndpoint SEOmozEndpoint()
{
    const TRegistryIniFile settings;
    return {settings.ReadString(kSettingsSection, QStringLiteral("Host"), kDefaultHost),
            settings.ReadString(kSettingsSection, QStringLiteral("AccessID"), kDefaultAccessID),
            settings.ReadString(kSettingsSection, QStringLiteral("SecretKey"), kDefaultSecretKey)};
}

TSEOmoz::TSEOmoz(QObject *AOwner) : TBaseComponentStorage(AOwner), FXMLUrlItems(new TURLMetricItems(this))
{
    const TSEOmozEndpoint endpoint = SEOmozEndpoint();
    FHost = endpoint.Host;
    FAccessID = endpoint.AccessID;
    FSecretKey = endpoint.SecretKey;
}

void TSEOmoz::SetTargetURL(const QString &value)
{
    const int scheme = value.indexOf(QLatin1String("://"));
    FTargetURL = scheme < 0 ? value : value.mid(scheme + 3);
}

QString TSEOmoz::EncodedTarget() const { return QString::fromLatin1(QUrl::toPercentEncoding(FTargetURL)); }

QString TSEOmoz::EncodedAccessID() const { return QString::fromLatin1(QUrl::toPercentEncoding(FAccessID)); }

bool TSEOmoz::Fetch(const QString &request)
{
    int status = 0;
    QString statusText;
    QByteArray data;
    // HttpGet sends the address with its escapes as they stand.
    const QString address = QStringLiteral("http://") + FHost + request;
    const bool ok = HttpGet(address, data, status, statusText, FAccessID, FSecretKey);
    FLastResponseCode = status;
    FLastResponseText = statusText;
    if (ok)
        FResponse = data;
    return ok;
}

void TSEOmoz::ParseItem(const QJsonObject &item)
{
    TURLMetricItem *row = FXMLUrlItems->Add();
    // Texts are cut as a crawled page's are: an address like a result address, a title like
    // an element's text.
    const auto text = [&](const char *key, QString &field, qsizetype maxLength) {
        if (item.contains(QLatin1String(key)))
            field = item.value(QLatin1String(key)).toVariant().toString().left(maxLength);
    };
    const auto integer = [&](const char *key, qint64 &field) {
        if (item.contains(QLatin1String(key)))
            field = IntegerOf(item.value(QLatin1String(key)));
    };
    const auto real = [&](const char *key, double &field, double maximum) {
        if (item.contains(QLatin1String(key)))
            field = RealOf(item.value(QLatin1String(key)), maximum);
    };
    text("ut", row->Title, kMaxElementText);
    text("uu", row->Loc, kMaxResultAddress);
    integer("ueid", row->ExternalLinks);
    integer("feid", row->SubDomainExtLinks);
    integer("peid", row->DomainExtLinks);
    integer("uid", row->Links);
    real("umrp", row->mozRank, kMaxRank);
    real("pmrp", row->DomainMozRank, kMaxRank);
    real("fmrp", row->SubDomainMozRank, kMaxRank);
    real("utrp", row->mozTrust, kMaxRank);
    real("ftrp", row->SubDomainmozTrust, kMaxRank);
    real("ptrp", row->DomainmozTrust, kMaxRank);
    real("upa", row->PageAuthority, kMaxAuthority);
    real("pda", row->DomainAuthority, kMaxAuthority);
}

QString TSEOmozURLMetrics::BuildRequest()
{
    // Joined, not formatted: the encoded target holds "%" signs.
    return QStringLiteral("/linkscape/url-metrics/") + EncodedTarget() + QStringLiteral("?AccessID=")
           + EncodedAccessID() + QStringLiteral("&Cols=") + QString::number(URLMetricsMask(Cols));
}

bool TSEOmozURLMetrics::Execute()
{
    try {
        FAborted = false;
        FXMLUrlItems->Clear();
        FRequest = BuildRequest();
        if (!Fetch(FRequest))
            return false;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(FResponse, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return false;
        ParseItem(doc.object());
        return true;
    } catch (...) {
        return false;
    }
}

QString TSEOmozLinks::BuildRequest()
{
    QString request = QStringLiteral("/linkscape/links/") + EncodedTarget() + QStringLiteral("?AccessID=")
                      + EncodedAccessID() + QStringLiteral("&Scope=") + LinkScopeText(Scope)
                      + QStringLiteral("&Sort=") + LinkSortText(Sort)
                      + QStringLiteral("&TargetCols=") + QString::number(URLMetricsMask(TargetCols))
                      + QStringLiteral("&SourceCols=") + QString::number(URLMetricsMask(SourceCols));
    if (!LinkFilters.IsEmpty())
        request += QStringLiteral("&Filter=") + LinkFiltersText(LinkFilters);
    return request;
}

bool TSEOmozLinks::Execute()
{
    try {
        FAborted = false;
        FXMLUrlItems->Clear();
        FRequest = BuildRequest();
        const int pageSize = qMin(FLimit, kMaxPageSize);
        for (FOffset = 0;;) {
            PumpIfMainThread();
            if (FAborted)
                return false;
            if (!Fetch(FRequest + QStringLiteral("&Limit=") + QString::number(pageSize) + QStringLiteral("&Offset=")
                       + QString::number(FOffset)))
                return false;
            // An answer that is no JSON array counts as an empty page. Rows beyond the page size
            // or the limit were not asked for and are dropped.
            const QJsonArray rows = QJsonDocument::fromJson(FResponse).array();
            const qsizetype wanted = qMin<qsizetype>(pageSize, qMax(0, FLimit - FXMLUrlItems->Count()));
            for (qsizetype i = 0; i < qMin(rows.size(), wanted); ++i)
                ParseItem(rows.at(i).toObject());
            PumpIfMainThread();
            FOffset += pageSize;
            if (FSEOmozProgressEvent)
                FSEOmozProgressEvent(this, FOffset, FLimit, FAborted);
            if (FAborted)
                return false;
            if (FOffset >= FLimit || rows.size() < pageSize)
                return true;
        }
    } catch (...) {
        return false;
    }
}

namespace {

// Runs a metrics query for the columns and hands over its first row; nullptr on any failure.
template <class Read>
bool WithFirstRow(const QString &URL, const TURLMetrics &cols, Read read)
{
    TSEOmozURLMetrics client;
    client.Cols = cols;
    client.SetTargetURL(URL);
    if (!client.Execute() || client.GetXMLUrlItems()->IsEmpty())
        return false;
    read(*client.GetXMLUrlItems()->GetItem(0));
    return true;
}

} // namespace

double GetSubDomainMozRank(const QString &URL)
{
    double result = 0;
    WithFirstRow(URL, {umMozRank, umSubMozRank}, [&](const TURLMetricItem &row) { result = row.SubDomainMozRank; });
    return result;
}

double GetDomainAuthority(const QString &URL)
{
    double result = 0;
    WithFirstRow(URL, {umDomainAuthority}, [&](const TURLMetricItem &row) { result = row.DomainAuthority; });
    return result;
}

bool GetURLMetrics(const QString &URL, double &PageAuthority, double &mozRank, double &DomainAuthority,
                   double &mozTrust)
{
    return WithFirstRow(URL, {umMozRank, umMozTrust, umPageAuthority, umDomainAuthority},
                        [&](const TURLMetricItem &row) {
                            PageAuthority = row.PageAuthority;
                            mozRank = row.mozRank;
                            DomainAuthority = row.DomainAuthority;
                            mozTrust = row.mozTrust;
                        });
}

qint64 GetLinksCount(const QString &URL)
{
    qint64 result = 0;
    WithFirstRow(URL, {umLinks}, [&](const TURLMetricItem &row) { result = row.Links; });
    return result;
}
