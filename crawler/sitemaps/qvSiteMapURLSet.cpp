/*
 * Reads, builds and writes sitemap XML through a DOM document. For output, SaveSitemap lets
 * SitemapParts cut the records into runs, SitemapXml turns each run into a new urlset through
 * WriteUrlEntry, and the bytes go to one file, or to numbered files plus an index. For input,
 * ImportSitemap loads a file with Loadurlset and makes a manager record, with a tree node if there
 * is a tree, for each new address. TXMLUrlset and TXMLUrl are handles on shared DOM nodes, so a
 * change through an entry changes the document. Errors raised here are exceptions thrown by Fail.
 */
#include "qvSiteMapURLSet.h"

#include "engines/qvLinkCheckManager.h"

#include "web/qvUtilsText.h"
#include "web/ThisAndThatURL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <functional>

#include <stdexcept>

namespace qvSiteMapURLSet {

using namespace qvSiteMapTypes;

namespace {

const QString kUrlTag = QStringLiteral("url");
// The protocol's default priority, left out of an entry that does not choose another.
constexpr double kDefaultPriority = 0.5;
// A Priority of 2 or more asks for the record's automatic value.
constexpr double kAutomaticPriority = 2;
// Imported records keep their own links out of the crawl: no level is deeper.
constexpr int kImportLevel = 65535;
// Far more levels than a sitemap (urlset, url, loc) or one with extensions has.
constexpr int kMaxSitemapDepth = 32;

// A parsed element with a prefix, such as s:url, gives url. Elements made with createElement have
// no local name, so their tag name is used and both kinds pass the same tests.
QString NameOf(const QDomElement &element)
{
    return element.localName().isEmpty() ? element.tagName() : element.localName();
}

QString FormatPriority(double value)
{
    return QString::number(value, 'f', 1); // always the C locale
}

[[noreturn]] void Fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

} // namespace

// Searches direct children only, and the first match wins. A missing child gives a null element,
// whose text is empty, so ChildText cannot tell a missing tag from an empty one.
QDomElement TXMLUrl::Child(const QString &name) const
{
    for (QDomElement e = FElement.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (NameOf(e) == name)
            return e;
    return {};
}

QString TXMLUrl::ChildText(const QString &name) const
{
    return Child(name).text();
}

void TXMLUrl::SetChildText(const QString &name, const QString &value)
{
    QDomElement child = Child(name);
    if (child.isNull()) {
        // A new child goes to the end of the entry, so tags appear in the file in the order they
        // are first set.
        child = FElement.ownerDocument().createElement(name); // in the urlset's default namespace
        FElement.appendChild(child);
    }
    // Without this the new text would be joined to the old instead of replacing it.
    while (child.hasChildNodes())
        child.removeChild(child.firstChild());
    child.appendChild(FElement.ownerDocument().createTextNode(value));
}

TXMLUrlset::TXMLUrlset(QDomDocument document, QDomElement root)
    : FDocument(std::move(document)), FRoot(std::move(root))
{
}

// Walks the root's children anew on each call, so Count and GetUrl each cost a full pass; Urls
// needs just one and suits loops better.
QList<QDomElement> TXMLUrlset::Entries() const
{
    QList<QDomElement> entries;
    for (QDomElement e = FRoot.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (NameOf(e) == kUrlTag)
            entries.append(e);
    return entries;
}

int TXMLUrlset::Count() const
{
    return int(Entries().size());
}

std::unique_ptr<IXMLUrl> TXMLUrlset::GetUrl(int index) const
{
    const QList<QDomElement> entries = Entries();
    if (index < 0 || index >= entries.size())
        Fail(QStringLiteral("List index out of bounds (%1)").arg(index));
    return std::make_unique<TXMLUrl>(entries.at(index));
}

QDomElement TXMLUrlset::NewEntry()
{
    // Plain elements inherit the root's default namespace; namespaced ones would each repeat
    // the xmlns declaration when saved.
    return FDocument.createElement(kUrlTag);
}

std::unique_ptr<IXMLUrl> TXMLUrlset::Add()
{
    QDomElement entry = NewEntry();
    FRoot.appendChild(entry);
    return std::make_unique<TXMLUrl>(entry);
}

std::vector<std::unique_ptr<IXMLUrl>> TXMLUrlset::Urls() const
{
    std::vector<std::unique_ptr<IXMLUrl>> urls;
    for (const QDomElement &entry : Entries())
        urls.push_back(std::make_unique<TXMLUrl>(entry));
    return urls;
}

// An index outside the existing entries appends instead of throwing as GetUrl does: with 3
// entries, both 3 and -1 add at the end.
std::unique_ptr<IXMLUrl> TXMLUrlset::Insert(int index)
{
    const QList<QDomElement> entries = Entries();
    if (index < 0 || index >= entries.size())
        return Add();
    QDomElement entry = NewEntry();
    FRoot.insertBefore(entry, entries.at(index));
    return std::make_unique<TXMLUrl>(entry);
}

// The namespace test needs a document parsed with namespace processing or a root built with
// createElementNS; otherwise the root has no namespace and the result is null.
std::unique_ptr<IXMLUrlset> Geturlset(const QDomDocument &document)
{
    const QDomElement root = document.documentElement();
    if (root.isNull() || NameOf(root) != QLatin1String("urlset")
        || root.namespaceURI() != QLatin1String(kSitemapNamespace))
        return nullptr;
    return std::make_unique<TXMLUrlset>(document, root);
}

std::unique_ptr<IXMLUrlset> Loadurlset(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    // Tested before readAll, so an oversized file is not read into memory. The shift by 20 turns
    // bytes into MB for the message.
    if (file.size() > kMaxSitemapBytes)
        Fail(QStringLiteral("\"%1\" is larger than the %2 MB a sitemap may have").arg(fileName).arg(kMaxSitemapBytes >> 20));
    const QByteArray bytes = file.readAll();
    // A sitemap is three levels deep; the document reader would take minutes over a file
    // nested thousands of levels deep, the stream reader sees it at once.
    QXmlStreamReader scan(bytes);
    // Malformed XML ends this loop too, since the reader treats an error as the end; setContent
    // below then reports it with line and column. The tags urlset, url and loc reach depth 3, and
    // the 33rd nested level throws.
    for (int depth = 0; !scan.atEnd();) {
        const QXmlStreamReader::TokenType token = scan.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxSitemapDepth)
            Fail(QStringLiteral("\"%1\" is nested deeper than %2 levels: no sitemap is").arg(fileName).arg(kMaxSitemapDepth));
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    QDomDocument document;
    QString error;
    int line = 0, column = 0;
    if (!document.setContent(bytes, /*namespaceProcessing=*/true, &error, &line, &column))
        Fail(QStringLiteral("%1 (line %2, column %3)").arg(error).arg(line).arg(column));
    auto urlset = Geturlset(document);
    if (!urlset)
        Fail(QStringLiteral("\"%1\" is no sitemap: its root is not a urlset of %2").arg(fileName, QString::fromLatin1(kSitemapNamespace)));
    return urlset;
}

std::unique_ptr<IXMLUrlset> Newurlset()
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElementNS(QString::fromLatin1(kSitemapNamespace), QStringLiteral("urlset"));
    document.appendChild(root);
    return std::make_unique<TXMLUrlset>(document, root);
}

// Serves both page addresses and the part addresses in an index, so they are encoded alike. XML
// escaping, of an ampersand for instance, is left to the document when it is serialised.
QString SitemapLoc(const QString &address)
{
    return RequestURL(URLToASCII(address));
}

// Meant for a fresh entry: a tag the record does not call for is skipped, not removed, so an old
// one would stay.
void WriteUrlEntry(IXMLUrl &entry, const TXMLUrlItem &record)
{
    entry.SetLoc(SitemapLoc(record.Loc));
    // Mode 2 writes a date alone and mode 0 a date with time, provided the record has one above
    // 1.0; other modes leave the tag out.
    if (record.LastmodMode == 2)
        entry.SetLastmod(FormatW3CDate(record.LastmodCustom));
    else if (record.LastmodMode == 0 && record.Lastmod > 1.0)
        entry.SetLastmod(FormatW3CDateTime(record.Lastmod));
    if (record.Changefreq != cfNone)
        entry.SetChangefreq(ChangeFreqToStr(record.Changefreq));
    // The automatic value is written even when it is 0.5. Among the rest, 0.8 is written, while
    // 0.5, -1 and 1.5 leave the tag out.
    if (record.Priority >= kAutomaticPriority)
        entry.SetPriority(FormatPriority(record.AutoPriority()));
    else if (record.Priority >= 0 && record.Priority <= 1 && record.Priority != kDefaultPriority)
        entry.SetPriority(FormatPriority(record.Priority));
}

QByteArray SitemapXml(const QList<const TXMLUrlItem *> &records)
{
    auto urlset = Newurlset();
    for (const TXMLUrlItem *record : records)
        WriteUrlEntry(*urlset->Add(), *record);
    return urlset->Document().toByteArray(-1); // no indentation, no line breaks
}

// The parts keep the order of the records. maxURLs has to be above zero because it is the loop's
// step.
QList<QByteArray> SitemapParts(const QList<const TXMLUrlItem *> &records, int maxURLs, qint64 maxBytes)
{
    QList<QByteArray> parts;
    // A run too large in bytes is halved until it fits; most sites never get here.
    std::function<void(const QList<const TXMLUrlItem *> &)> add = [&](const QList<const TXMLUrlItem *> &run) {
        QByteArray xml = SitemapXml(run);
        // A single record cannot be split, so it is kept even when it exceeds maxBytes; this also
        // ends the recursion.
        if (xml.size() <= maxBytes || run.size() <= 1) {
            parts.append(std::move(xml));
            return;
        }
        // Five records become runs of 2 and 3, each serialised again and halved further if still
        // too large.
        const qsizetype half = run.size() / 2;
        add(run.first(half));
        add(run.sliced(half));
    };
    // The second condition lets an empty list through once, which gives one part with no entries.
    // With 5 records and maxURLs 2 the runs hold 2, 2 and 1.
    for (qsizetype from = 0; from < records.size() || (from == 0 && parts.isEmpty()); from += maxURLs)
        add(records.mid(from, maxURLs));
    return parts;
}

QByteArray SitemapIndexXml(const QStringList &sitemapURLs)
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElementNS(QString::fromLatin1(kSitemapNamespace), QStringLiteral("sitemapindex"));
    document.appendChild(root);
    for (const QString &url : sitemapURLs) {
        QDomElement sitemap = document.createElement(QStringLiteral("sitemap"));
        QDomElement loc = document.createElement(QStringLiteral("loc"));
        loc.appendChild(document.createTextNode(SitemapLoc(url)));
        sitemap.appendChild(loc);
        root.appendChild(sitemap);
    }
    return document.toByteArray(-1);
}

// Puts the number before the last suffix and stays in the same folder: map.xml with 2 becomes
// map2.xml, and a.b.xml becomes a.b2.xml.
QString SitemapPartFile(const QString &fileName, int number)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    return info.dir().filePath(info.completeBaseName() + QString::number(number) + suffix);
}

namespace {

// QSaveFile collects the bytes in a temporary file and replaces the target only in commit, so a
// failed write leaves an existing file as it was.
void WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        Fail(QStringLiteral("Cannot write \"%1\". %2").arg(fileName, file.errorString()));
}

} // namespace

// siteFolderURL is joined directly to each part's file name, so it has to end with a slash. The
// result lists the files written, with the requested name first.
QStringList SaveSitemap(const QList<const TXMLUrlItem *> &records, const QString &fileName, const QString &siteFolderURL)
{
    const QList<QByteArray> parts = SitemapParts(records);
    if (parts.size() == 1) {
        WriteFile(fileName, parts.first());
        return {fileName};
    }
    QStringList written = {fileName};
    QStringList urls;
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = SitemapPartFile(fileName, i + 1);
        WriteFile(part, parts[i]);
        written << part;
        urls << siteFolderURL + QFileInfo(part).fileName();
    }
    // Written last, so the index takes its place only after the parts it lists have been saved.
    WriteFile(fileName, SitemapIndexXml(urls));
    return written;
}

// Text that is not a number gives the default priority instead of an error. The C locale keeps the
// dot as decimal sign whatever the user's settings.
double ParsePriority(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? value : kDefaultPriority;
}

// Loadurlset throws before the manager is touched, so a file it rejects adds nothing. Skipped and
// failed entries are not in the returned count.
int ImportSitemap(TLinkCheckManager &manager, const QString &fileName)
{
    const auto urlset = Loadurlset(fileName);
    TCrawlTreeModel *tree = manager.VirtualTree();
    int added = 0;
    for (const std::unique_ptr<IXMLUrl> &entry : urlset->Urls()) {
        const QString address = TLinkCheckManager::CanonicalBaseURL(entry->GetLoc().trimmed());
        // Also drops repeats within the file, since the first occurrence is already known to the
        // manager by then.
        if (address.isEmpty() || manager.IndexOfURL(address) >= 0)
            continue;
        TTreeNode *node = nullptr;
        if (tree) {
            node = tree->AddChild(nullptr, true);
            node->Check = Qt::Checked;
        }
        TXMLUrlItem *record = manager.NewNode(address, node);
        try {
            if (const QString lastmod = entry->GetLastmod(); !lastmod.isEmpty()) {
                record->Lastmod = ParseW3CDateTime(lastmod);
                // A result of 0 counts as a failed parse; the exception is caught below, so only
                // this entry is lost.
                if (record->Lastmod == 0)
                    Fail(QStringLiteral("'%1' is not a valid date and time").arg(lastmod));
            }
            if (const QString freq = entry->GetChangefreq(); !freq.isEmpty())
                record->Changefreq = StrToChangeFreq(freq);
            if (const QString priority = entry->GetPriority(); !priority.isEmpty())
                record->Priority = ParsePriority(priority);
            record->Level = kImportLevel;
            // Comes last in the block, so an entry that threw earlier is not counted.
            ++added;
        } catch (const std::exception &) {
            // One bad entry costs only itself.
            manager.DeleteURL(manager.IndexOfURL(address));
            // Undoes the second step made before the try block: the record is already gone from
            // the manager, and now its row leaves the tree.
            if (tree && node)
                tree->DeleteNode(node);
        }
    }
    return added;
}

} // namespace qvSiteMapURLSet
