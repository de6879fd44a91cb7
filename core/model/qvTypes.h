#pragma once
// The shared vocabulary of the crawlers, the sitemap generator, the link tools and the list
// filters: link tags, job states, change frequencies, filter operators and the link records a
// crawled page keeps. Enumeration ordinals are part of the file formats: never reorder them.

#include "persist/zbCollections.h"
#include "persist/zbEnumSet.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>

namespace qvTypes {
Q_NAMESPACE

enum TLinkTag { ltA, ltAPPLET, ltAREA, ltBODY, ltFRAME, ltIFRAME, ltINPUT, ltLINK, ltTABLE, ltTD, ltTH, ltIMG, ltScript };
Q_ENUM_NS(TLinkTag)

enum TChangeFrequency { cfAlways, cfHourly, cfDaily, cfWeekly, cfMonthly, cfYearly, cfNever, cfNone };
Q_ENUM_NS(TChangeFrequency)

// State of any queued job that goes to the network (crawled page, ranking query, submission).
enum TThreadStatus { tsPending, tsActive, tsCompleted, tsAborted, tsFailed, tsSkipExternal, tsSkipNOINDEX };
Q_ENUM_NS(TThreadStatus)

enum TFilterOperator { foContaining, foExcluding, foEqual, foNotEqual, foLessThan, foLessOrEqual, foGreater, foGreaterOrEqual };
Q_ENUM_NS(TFilterOperator)

enum TFilterDatatype { fdString, fdInteger, fdFloat, fdDateTime };
Q_ENUM_NS(TFilterDatatype)

} // namespace qvTypes

using qvTypes::TChangeFrequency;
using qvTypes::TFilterDatatype;
using qvTypes::TFilterOperator;
using qvTypes::TLinkTag;
using qvTypes::TThreadStatus;
using enum qvTypes::TChangeFrequency;
using enum qvTypes::TFilterDatatype;
using enum qvTypes::TFilterOperator;
using enum qvTypes::TLinkTag;
using enum qvTypes::TThreadStatus;

using TLinkTags = TEnumSet<TLinkTag>;

// A link-carrying tag and the attribute that holds the address, both in capitals.
struct TTagAttrib {
    QString Tag;
    QString Attrib;
};

// One entry per TLinkTag, in member order.
extern const std::array<TTagAttrib, 13> LinkTagAttribs;

// A column offered by a list filter.
struct TFilterDataRec {
    QString DisplayName;
    TFilterDatatype DataType = fdString;
};
using TFilterDataArray = QList<TFilterDataRec>;

// One occurrence of a link on a page.
class TLinkRef : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Tag READ GetTag WRITE SetTag)
    Q_PROPERTY(QString Ancor READ GetAncor WRITE SetAncor)
    Q_PROPERTY(QString Attr READ GetAttr WRITE SetAttr)
public:
    explicit TLinkRef(QObject *parent = nullptr) : TCollectionItem(parent) {}

    QString GetTag() const { return FTag; }
    void SetTag(const QString &value) { FTag = value; }
    QString GetAncor() const { return FAncor; }
    void SetAncor(const QString &value) { FAncor = value; }
    QString GetAttr() const { return FAttr; }
    void SetAttr(const QString &value) { FAttr = value; }

    // The rel value holds "nofollow" in any letter case.
    bool IsNofollow() const;

private:
    QString FTag;
    QString FAncor; // the tag's content as the crawler rendered it
    QString FAttr;  // trimmed rel attribute
};

class TLinkRefs : public TTypedCollection<TLinkRef>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

// One distinct link target found on a page.
class TLinkItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString URL READ GetURL WRITE SetURL)
    Q_PROPERTY(TLinkRefs *LinkRefs READ GetLinkRefs)
    Q_PROPERTY(bool IsLinkEmbedded READ GetIsLinkEmbedded WRITE SetIsLinkEmbedded STORED false)
public:
    explicit TLinkItem(QObject *parent = nullptr);

    QString GetURL() const { return FURL; }
    void SetURL(const QString &value) { FURL = value; }
    TLinkRefs *GetLinkRefs() const { return FLinkRefs; }
    bool GetIsLinkEmbedded() const { return FIsLinkEmbedded; }
    void SetIsLinkEmbedded(bool value) { FIsLinkEmbedded = value; }
    // The owner's reference (the crawler's page record): neither copied nor owned.
    void *GetData() const { return FData; }
    void SetData(void *value) { FData = value; }

    // Any of its references is nofollow.
    bool IsNofollow() const;

private:
    QString FURL;
    TLinkRefs *FLinkRefs; // owned (child)
    bool FIsLinkEmbedded = false;
    void *FData = nullptr;
};

class TLinkItems : public TTypedCollection<TLinkItem>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;

    // First item whose URL equals url without regard to letter case; nullptr when none.
    TLinkItem *FindByURL(const QString &url) const;
    // The item of url, appended when missing (keeping the letters it was first added with).
    TLinkItem *ForceAdd(const QString &url);
    // Number of references over all items.
    int TotalLinks() const;
};
