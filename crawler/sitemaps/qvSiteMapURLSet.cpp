#include "qvSiteMapURLSet.h"

#include "engines/qvLinkCheckManager.h"

#include "web/qvUtilsText.h"
#include "web/ThisAndThatURL.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>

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
        child = FElement.ownerDocument().createElement(name); // in the urlset's default namespace
        FElement.appendChild(child);
    }
    while (child.hasChildNodes())
        child.removeChild(child.firstChild());
    child.appendChild(FElement.ownerDocument().createTextNode(value));
}

TXMLUrlset::TXMLUrlset(QDomDocument document, QDomElement root)
    : FDocument(std::move(document)), FRoot(std::move(root))
{
}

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

std::unique_ptr<IXMLUrl> TXMLUrlset::Insert(int index)
{
    const QList<QDomElement> entries = Entries();
    if (index < 0 || index >= entries.size())
        return Add();
    QDomElement entry = NewEntry();
    FRoot.insertBefore(entry, entries.at(index));
    return std::make_unique<TXMLUrl>(entry);
}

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
    QDomDocument document;
    QString error;
    int line = 0, column = 0;
    if (!document.setContent(&file, /*namespaceProcessing=*/true, &error, &line, &column))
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

QString SitemapLoc(const QString &address)
{
    return RequestURL(URLToASCII(address));
}

void WriteUrlEntry(IXMLUrl &entry, const TXMLUrlItem &record)
{
    entry.SetLoc(SitemapLoc(record.Loc));
    if (record.LastmodMode == 2)
        entry.SetLastmod(FormatW3CDate(record.LastmodCustom));
    else if (record.LastmodMode == 0 && record.Lastmod > 1.0)
        entry.SetLastmod(FormatW3CDateTime(record.Lastmod));
    if (record.Changefreq != cfNone)
        entry.SetChangefreq(ChangeFreqToStr(record.Changefreq));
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

void SaveSitemap(const QList<const TXMLUrlItem *> &records, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(SitemapXml(records)) < 0 || !file.commit())
        Fail(QStringLiteral("Cannot write \"%1\". %2").arg(fileName, file.errorString()));
}

double ParsePriority(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? value : kDefaultPriority;
}

int ImportSitemap(TLinkCheckManager &manager, const QString &fileName)
{
    const auto urlset = Loadurlset(fileName);
    TCrawlTreeModel *tree = manager.VirtualTree();
    int added = 0;
    for (int i = 0; i < urlset->Count(); ++i) {
        const auto entry = urlset->GetUrl(i);
        const QString address = CanonicalizeURL(entry->GetLoc().trimmed(), ICU_NO_ENCODE);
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
                if (record->Lastmod == 0)
                    Fail(QStringLiteral("'%1' is not a valid date and time").arg(lastmod));
            }
            if (const QString freq = entry->GetChangefreq(); !freq.isEmpty())
                record->Changefreq = StrToChangeFreq(freq);
            if (const QString priority = entry->GetPriority(); !priority.isEmpty())
                record->Priority = ParsePriority(priority);
            record->Level = kImportLevel;
            ++added;
        } catch (const std::exception &) {
            // One bad entry costs only itself.
            manager.DeleteURL(manager.IndexOfURL(address));
            if (tree && node)
                tree->DeleteNode(node);
        }
    }
    return added;
}

} // namespace qvSiteMapURLSet
