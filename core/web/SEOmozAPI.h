#pragma once
// Client of the link-metrics web service: page and domain authority, link popularity and trust
// ranks, link counts, and the pages linking to a URL.
//
// The built-in access identifier and secret key, and the service host, are settings (section
// "SEOmoz" of the settings store) whose defaults are the built-in values. The secret key is not
// written into streamed documents. The target address is percent-encoded in the request path.
// A row keeps every figure within its scale (authorities 0 to 100, ranks 0 to 10, counts never
// negative), its address within the length of a result address and its title within that of
// an element's text, whatever the service sends.

#include "persist/zbClasses.h"
#include "persist/zbCollections.h"
#include "persist/zbEnumSet.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace SEOmozTypes {
Q_NAMESPACE

enum TLinkScope { lsPageToPage, lsPageToSubdomain, lsPageToDomain, lsDomainToPage, lsDomainToSubdomain, lsDomainToDomain };
Q_ENUM_NS(TLinkScope)

enum TLinkSort { lsPageAuthority, lsDomainAuthority, lsDomainLinkingDomain, lsDomainLinkingPage };
Q_ENUM_NS(TLinkSort)

enum TLinkFilter { lfInternal, lfExternal, lfNoFollow, lfFollow, lf301 };
Q_ENUM_NS(TLinkFilter)

enum TURLMetric {
    umTitle, umURL, umSubdomain, umRootDomain, umExtLinks, umSubdomainExtLinks, umRootDomainExtLinks,
    umJuicePassingLinks, umSubdomainLinking, umRootDomainLinking, umLinks, umSubSubLinking, umRootRootLinking,
    umMozRank, umSubMozRank, umRootMozRank, umMozTrust, umMozSubMozTrust, umRootMozTrust, umExtMozRank,
    umSubExtDomainJuice, umRootDomainExtJuice, umSubDomainJuice, umRootDomainJuice, umHTTPStatus,
    umLinksToSubdomain, umLinksToRootDomain, umRootDomLinkingSub, umPageAuthority, umDomainAuthority
};
Q_ENUM_NS(TURLMetric)

} // namespace SEOmozTypes

using enum SEOmozTypes::TLinkScope;
using enum SEOmozTypes::TLinkSort;
using enum SEOmozTypes::TLinkFilter;
using enum SEOmozTypes::TURLMetric;
using TLinkScope = SEOmozTypes::TLinkScope;
using TLinkSort = SEOmozTypes::TLinkSort;
using TLinkFilter = SEOmozTypes::TLinkFilter;
using TURLMetric = SEOmozTypes::TURLMetric;
using TLinkFilters = TEnumSet<TLinkFilter>;
using TURLMetrics = TEnumSet<TURLMetric>;

// The service's column mask of a set: the sum of the members' column bits.
quint64 URLMetricsMask(const TURLMetrics &metrics);
TURLMetrics AllURLMetrics();
QString LinkScopeText(TLinkScope scope);
QString LinkSortText(TLinkSort sort);
// The filters' request values in declared order joined by "+".
QString LinkFiltersText(const TLinkFilters &filters);

// Where the service and the built-in credentials come from.
struct TSEOmozEndpoint {
    QString Host;       // "host" or "host:port"; plain HTTP
    QString AccessID;
    QString SecretKey;
};
// The settings, each falling back to its built-in value.
TSEOmozEndpoint SEOmozEndpoint();

// One result row.
class TURLMetricItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString Loc MEMBER Loc)
    Q_PROPERTY(qint64 ExternalLinks MEMBER ExternalLinks)
    Q_PROPERTY(qint64 SubDomainExtLinks MEMBER SubDomainExtLinks)
    Q_PROPERTY(qint64 DomainExtLinks MEMBER DomainExtLinks)
    Q_PROPERTY(qint64 Links MEMBER Links)
    Q_PROPERTY(double mozRank MEMBER mozRank)
    Q_PROPERTY(double DomainMozRank MEMBER DomainMozRank)
    Q_PROPERTY(double SubDomainMozRank MEMBER SubDomainMozRank)
    Q_PROPERTY(double mozTrust MEMBER mozTrust)
    Q_PROPERTY(double SubDomainmozTrust MEMBER SubDomainmozTrust)
    Q_PROPERTY(double DomainmozTrust MEMBER DomainmozTrust)
    Q_PROPERTY(double PageAuthority MEMBER PageAuthority)
    Q_PROPERTY(double DomainAuthority MEMBER DomainAuthority)
public:
    Q_INVOKABLE explicit TURLMetricItem(QObject *parent = nullptr) : TCollectionItem(parent) {}

    QString Title, Loc;
    qint64 ExternalLinks = 0, SubDomainExtLinks = 0, DomainExtLinks = 0, Links = 0;
    double mozRank = 0, DomainMozRank = 0, SubDomainMozRank = 0, mozTrust = 0, SubDomainmozTrust = 0,
           DomainmozTrust = 0, PageAuthority = 0, DomainAuthority = 0;
};

class TURLMetricItems : public TTypedCollection<TURLMetricItem> {
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

class TSEOmoz : public TBaseComponentStorage {
    Q_OBJECT
    Q_PROPERTY(QString AccessID READ GetAccessID WRITE SetAccessID)
    Q_PROPERTY(QString SecretKey READ GetSecretKey WRITE SetSecretKey STORED false)
    Q_PROPERTY(TURLMetricItems *XMLUrlItems READ GetXMLUrlItems)
    Q_PROPERTY(QString TargetURL READ GetTargetURL WRITE SetTargetURL)
public:
    // (Sender, pages' worth of rows asked for so far, Limit, abort flag the handler may set)
    using TSEOmozProgressEvent = std::function<void(TSEOmoz *Sender, int AProgress, int AMax, bool &AAborted)>;

    explicit TSEOmoz(QObject *AOwner = nullptr);

    QString GetAccessID() const { return FAccessID; }
    void SetAccessID(const QString &value) { FAccessID = value; }
    QString GetSecretKey() const { return FSecretKey; }
    void SetSecretKey(const QString &value) { FSecretKey = value; }
    TURLMetricItems *GetXMLUrlItems() const { return FXMLUrlItems; }
    QString GetTargetURL() const { return FTargetURL; }
    // Stored without its scheme: everything up to and including the first "://" is dropped.
    void SetTargetURL(const QString &value);
    int GetLimit() const { return FLimit; }
    void SetLimit(int value) { FLimit = value; }
    int GetOffset() const { return FOffset; }
    int GetLastResponseCode() const { return FLastResponseCode; }
    QString GetLastResponseText() const { return FLastResponseText; }
    QByteArray GetResponse() const { return FResponse; }
    void SetOnSEOmozProgressEvent(TSEOmozProgressEvent handler) { FSEOmozProgressEvent = std::move(handler); }

    void AbortRequest() { FAborted = true; }

    // The request path and query for the current settings.
    virtual QString BuildRequest() = 0;
    // Adds one row read from a JSON object.
    virtual void ParseItem(const QJsonObject &item);
    // Never throws: any failure gives false.
    virtual bool Execute() = 0;

protected:
    // GET of the request on the service; fills the response fields.
    bool Fetch(const QString &request);
    // The target as it goes into a request path.
    QString EncodedTarget() const;
    QString EncodedAccessID() const;

    QString FTargetURL;
    QString FRequest;
    int FLimit = 100;
    int FOffset = 0;
    int FLastResponseCode = 0;
    QString FLastResponseText;
    bool FAborted = false;
    TURLMetricItems *FXMLUrlItems;  // owned
    QString FAccessID;
    QString FSecretKey;
    TSEOmozProgressEvent FSEOmozProgressEvent;
    QByteArray FResponse;
    QString FHost;
};

class TSEOmozURLMetrics : public TSEOmoz {
    Q_OBJECT
    Q_PROPERTY(TURLMetrics Cols MEMBER Cols)
public:
    Q_INVOKABLE explicit TSEOmozURLMetrics(QObject *AOwner = nullptr) : TSEOmoz(AOwner), Cols(AllURLMetrics()) {}
    QString BuildRequest() override;
    bool Execute() override;

    TURLMetrics Cols;
};

class TSEOmozLinks : public TSEOmoz {
    Q_OBJECT
    Q_PROPERTY(SEOmozTypes::TLinkScope Scope MEMBER Scope)
    Q_CLASSINFO("default:Scope", "lsPageToPage")
    Q_PROPERTY(SEOmozTypes::TLinkSort Sort MEMBER Sort)
    Q_CLASSINFO("default:Sort", "lsPageAuthority")
    Q_PROPERTY(TLinkFilters LinkFilters MEMBER LinkFilters)
    Q_CLASSINFO("default:LinkFilters", "[lfExternal]")
    Q_PROPERTY(TURLMetrics TargetCols MEMBER TargetCols)
    Q_CLASSINFO("default:TargetCols", "[umURL]")
    Q_PROPERTY(TURLMetrics SourceCols MEMBER SourceCols)
    Q_CLASSINFO("default:SourceCols", "[umTitle,umURL,umMozRank]")
public:
    Q_INVOKABLE explicit TSEOmozLinks(QObject *AOwner = nullptr) : TSEOmoz(AOwner) {}
    QString BuildRequest() override;
    bool Execute() override;

    TLinkScope Scope = lsPageToPage;
    TLinkSort Sort = lsPageAuthority;
    TLinkFilters LinkFilters{lfExternal};
    TURLMetrics TargetCols{umURL};
    TURLMetrics SourceCols{umTitle, umURL, umMozRank};
};

// One metrics query each, with the default credentials; 0 or false on any failure, including
// an answer without rows. Safe on worker threads (no event processing there).
double GetSubDomainMozRank(const QString &URL);
double GetDomainAuthority(const QString &URL);
bool GetURLMetrics(const QString &URL, double &PageAuthority, double &mozRank, double &DomainAuthority,
                   double &mozTrust);
qint64 GetLinksCount(const QString &URL);
