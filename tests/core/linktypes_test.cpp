// Link records, the tag table and the collection base the crawlers build on.

#include "model/qvTypes.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TLinkItem *AddLink(TLinkItems &items, const char *url, std::initializer_list<const char *> rels)
{
    TLinkItem *item = items.ForceAdd(QString::fromLatin1(url));
    for (const char *rel : rels)
        item->GetLinkRefs()->Add()->SetAttr(QString::fromLatin1(rel));
    return item;
}

} // namespace

// Stored files hold ordinals: catches a reordered or inserted member.
TEST(LinkTypes, OrdinalsAndTagTableStayFixed)
{
    EXPECT_EQ(ltScript, 12);
    EXPECT_EQ(cfNone, 7);
    EXPECT_EQ(tsSkipNOINDEX, 6);
    EXPECT_EQ(foGreaterOrEqual, 7);
    EXPECT_EQ(fdDateTime, 3);
    ASSERT_EQ(int(LinkTagAttribs.size()), ltScript + 1);
    EXPECT_EQ(LinkTagAttribs[ltAPPLET].Attrib, "CODE");
    EXPECT_EQ(LinkTagAttribs[ltScript].Tag, "SCRIPT");
    EXPECT_EQ(LinkTagAttribs[ltTH].Attrib, "BACKGROUND");
}

// Catches a case-sensitive lookup that would record one target twice, and a lost first spelling.
TEST(LinkTypes, ForceAddFindsTargetsRegardlessOfCase)
{
    TLinkItems items;
    TLinkItem *first = AddLink(items, "http://Site.test/Page", {"", "", ""});
    EXPECT_EQ(items.ForceAdd(QStringLiteral("HTTP://site.test/page")), first);
    AddLink(items, "http://other.test/", {""});
    EXPECT_EQ(items.Count(), 2);
    EXPECT_EQ(first->GetURL(), "http://Site.test/Page");
    EXPECT_EQ(items.TotalLinks(), 4);
    EXPECT_EQ(items.FindByURL(QStringLiteral("http://none.test/")), nullptr);
}

TEST(LinkTypes, NofollowFollowsAnyReference)
{
    TLinkItems items;
    EXPECT_FALSE(AddLink(items, "http://a.test/", {})->IsNofollow());
    EXPECT_FALSE(AddLink(items, "http://b.test/", {"external", ""})->IsNofollow());
    EXPECT_TRUE(AddLink(items, "http://c.test/", {"", "external NOFOLLOW"})->IsNofollow());
}

// Catches a copy that shares references with its source or copies the owner's pointer.
TEST(LinkTypes, CopyTakesReferencesButNotData)
{
    TLinkItems items;
    TLinkItem *source = AddLink(items, "http://a.test/", {"nofollow"});
    source->SetIsLinkEmbedded(true);
    int record = 0;
    source->SetData(&record);

    TLinkItem *copy = items.Add();
    items.SetItem(1, *source);
    EXPECT_EQ(copy->GetURL(), "http://a.test/");
    EXPECT_TRUE(copy->GetIsLinkEmbedded());
    EXPECT_EQ(copy->GetData(), nullptr);
    ASSERT_EQ(copy->GetLinkRefs()->Count(), 1);
    EXPECT_NE(copy->GetLinkRefs()->GetItem(0), source->GetLinkRefs()->GetItem(0));
    source->GetLinkRefs()->GetItem(0)->SetAttr(QString());
    EXPECT_TRUE(copy->IsNofollow());
}

// Catches one notification per item where a batch should give one, and lost items on Assign.
TEST(LinkTypes, CollectionBatchesChangesAndAssigns)
{
    TLinkItems items;
    QSignalSpy changed(&items, &TCollection::Changed);
    items.BeginUpdate();
    for (const char *url : {"http://a.test/", "http://b.test/", "http://c.test/"})
        AddLink(items, url, {""});
    items.Move(2, 0);
    items.Delete(1);
    items.EndUpdate();
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items[0]->GetURL(), "http://c.test/");
    EXPECT_EQ(items[1]->Index(), 1);

    TLinkItems copy;
    copy.Assign(items);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy[1]->GetURL(), "http://b.test/");
    EXPECT_EQ(copy[1]->Collection(), &copy);
    EXPECT_EQ(copy.TotalLinks(), 2);
}
