#pragma once
// XML sitemaps (Sitemaps protocol 0.9): a urlset document bound to two small typed views over
// QDom, the writer that turns checked page records into entries and the import that turns
// entries into new page records.
//
// Deliberate deviations from the classic format code:
// - inside "url" the children follow the protocol schema's sequence: loc, lastmod,
//   changefreq, priority (priority used to come before changefreq, which validators reject);
// - "loc" holds the address as a request sends it: percent-encoded UTF-8, blanks escaped, the
//   host in its ASCII form (the record may hold decoded characters);
// - priorities are written and read in the C locale, never by switching the process-wide
//   decimal separator;
// - more than the protocol's 50,000 addresses or 50 MB go into numbered files with a sitemap
//   index naming them;
// - an import refuses a file larger than 50 MB or nested deeper than any sitemap is, before
//   it is parsed.

#include "engines/qvSiteMapTypes.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace qvSiteMapTypes {
class TLinkCheckManager;
}

namespace qvSiteMapURLSet {

inline constexpr const char *kSitemapNamespace = "http://www.sitemaps.org/schemas/sitemap/0.9";
// The protocol's limits of one sitemap file (and of one index).
inline constexpr int kMaxSitemapURLs = 50000;
inline constexpr qint64 kMaxSitemapBytes = 50LL * 1024 * 1024;

// One "url" entry. A child read or written that does not exist yet is appended, so the order
// of the children is the order in which they are first set.
class IXMLUrl
{
public:
    virtual ~IXMLUrl() = default;
    virtual QString GetLoc() const = 0;
    virtual QString GetLastmod() const = 0;
    virtual QString GetChangefreq() const = 0;
    virtual QString GetPriority() const = 0;
    virtual void SetLoc(const QString &value) = 0;
    virtual void SetLastmod(const QString &value) = 0;
    virtual void SetChangefreq(const QString &value) = 0;
    virtual void SetPriority(const QString &value) = 0;
};

class IXMLUrlset
{
public:
    virtual ~IXMLUrlset() = default;
    virtual int Count() const = 0;
    virtual std::unique_ptr<IXMLUrl> GetUrl(int index) const = 0;
    virtual std::unique_ptr<IXMLUrl> Add() = 0;
    virtual std::unique_ptr<IXMLUrl> Insert(int index) = 0;
    // Every entry in document order, found in one walk (GetUrl walks the entries each time).
    virtual std::vector<std::unique_ptr<IXMLUrl>> Urls() const = 0;
    // The bound document (shared with the caller's copy: QDom documents are shared handles).
    virtual QDomDocument Document() const = 0;
};

class TXMLUrl : public IXMLUrl
{
public:
    explicit TXMLUrl(QDomElement element) : FElement(std::move(element)) {}
    QString GetLoc() const override { return ChildText(QStringLiteral("loc")); }
    QString GetLastmod() const override { return ChildText(QStringLiteral("lastmod")); }
    QString GetChangefreq() const override { return ChildText(QStringLiteral("changefreq")); }
    QString GetPriority() const override { return ChildText(QStringLiteral("priority")); }
    void SetLoc(const QString &value) override { SetChildText(QStringLiteral("loc"), value); }
    void SetLastmod(const QString &value) override { SetChildText(QStringLiteral("lastmod"), value); }
    void SetChangefreq(const QString &value) override { SetChildText(QStringLiteral("changefreq"), value); }
    void SetPriority(const QString &value) override { SetChildText(QStringLiteral("priority"), value); }

private:
    QString ChildText(const QString &name) const;
    void SetChildText(const QString &name, const QString &value);
    QDomElement Child(const QString &name) const;

    QDomElement FElement;
};

class TXMLUrlset : public IXMLUrlset
{
public:
    TXMLUrlset(QDomDocument document, QDomElement root);
    int Count() const override;
    std::unique_ptr<IXMLUrl> GetUrl(int index) const override;
    std::unique_ptr<IXMLUrl> Add() override;
    std::unique_ptr<IXMLUrl> Insert(int index) override;
    std::vector<std::unique_ptr<IXMLUrl>> Urls() const override;
    QDomDocument Document() const override { return FDocument; }

private:
    QList<QDomElement> Entries() const;
    QDomElement NewEntry();

    QDomDocument FDocument;
    QDomElement FRoot;
};

// The urlset of an open document; nullptr when its root is not a "urlset" of the 0.9 namespace.
std::unique_ptr<IXMLUrlset> Geturlset(const QDomDocument &document);
// Loads and binds a file. Throws std::runtime_error when it cannot be read, parsed or bound.
std::unique_ptr<IXMLUrlset> Loadurlset(const QString &fileName);
// A new version 1.0 document with an empty urlset.
std::unique_ptr<IXMLUrlset> Newurlset();

// "loc" of a record: the address as a request puts it on the wire.
QString SitemapLoc(const QString &address);
// Sets the entry's children from the record, in the schema's order.
void WriteUrlEntry(IXMLUrl &entry, const qvSiteMapTypes::TXMLUrlItem &record);
// The sitemap of the records, in their order, as UTF-8 XML text.
QByteArray SitemapXml(const QList<const qvSiteMapTypes::TXMLUrlItem *> &records);
// The records in runs of at most maxURLs whose sitemap stays within maxBytes (a single record
// larger than that makes a run of its own), each as its UTF-8 XML text.
QList<QByteArray> SitemapParts(const QList<const qvSiteMapTypes::TXMLUrlItem *> &records, int maxURLs = kMaxSitemapURLs,
                               qint64 maxBytes = kMaxSitemapBytes);
// The sitemap index naming the given sitemap addresses, as UTF-8 XML text.
QByteArray SitemapIndexXml(const QStringList &sitemapURLs);
// The file of part number (from 1) of a sitemap saved as fileName: "sitemap.xml" gives
// "sitemap1.xml", "sitemap2.xml" beside it.
QString SitemapPartFile(const QString &fileName, int number);
// Writes the sitemap of the records to fileName: one file while they fit the protocol's limits,
// else numbered part files beside it (SitemapPartFile) and fileName as their index, whose
// entries name the parts under siteFolderURL (where the files are published, ending in "/").
// Returns the files written, fileName first. Throws std::runtime_error when a file cannot be
// written.
QStringList SaveSitemap(const QList<const qvSiteMapTypes::TXMLUrlItem *> &records, const QString &fileName,
                        const QString &siteFolderURL = {});

// A priority text read in the C locale; 0.5 when it is no number.
double ParsePriority(const QString &text);

// Adds a record (level 65535, so fetching it follows no links) for each entry whose address
// the manager does not hold yet, with a checked node in its tree when it has one; an entry
// that fails is dropped. Returns the number added. Throws std::runtime_error when the file
// cannot be loaded or bound.
int ImportSitemap(qvSiteMapTypes::TLinkCheckManager &manager, const QString &fileName);

} // namespace qvSiteMapURLSet
