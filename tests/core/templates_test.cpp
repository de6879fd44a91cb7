// Template stores: files, lookups, keyword items kept across edits, locks.

#include "model/qvClassesTemplates.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::platform::ELockFileError;

// Exercises the template stores through real files in a temporary directory, so each check covers
// what reaches the disk as well as what is in memory. A store gets its file name first; saving,
// loading and locking then all work from that name, while items are reached through Items(). The
// cases cover a save and reload, location text, copying between item kinds, keyword items
// surviving an edit of their lines, import of older XML, and lock files. Each test builds its own
// stores and directory, so none depends on another having run.
TEST(TemplateStores, AccessStoreRoundTripsOwnerOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Accesss.template"));
    TAccessTemplatesStorage store;
    store.SetFileName(file);
    auto *ftp = static_cast<TAccessTemplateItem *>(store.Items()->Add());
    ftp->SetName(QStringLiteral("Shop FTP"));
    ftp->LocationType = tlSFTP;
    ftp->HostName = QStringLiteral("ftp.example.test");
    ftp->Password = QStringLiteral("s3cret");
    ftp->Passive = false;
    auto *local = store.Items()->Add();
    local->SetName(QStringLiteral("Local"));
    store.SaveToFile();
    EXPECT_GT(store.LastChange(), 40000.0);
    // Qt reports the owner's rights and the current user's separately, so read and write are
    // masked out for both; any execute, group or other bit left over fails the check.
    EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions()) << "a store holding passwords must be readable by its owner only";

    TAccessTemplatesStorage loaded;
    loaded.SetFileName(file);
    // An item present before loading shows that LoadFromFile replaces the list: appending would
    // give three items, not two.
    loaded.Items()->Add()->SetName(QStringLiteral("stale"));
    loaded.LoadFromFile();
    ASSERT_EQ(loaded.Items()->Count(), 2);
    const TAccessTemplateItem *back = loaded.Items()->GetItem(0);
    EXPECT_EQ(back->LocationType, tlSFTP);
    EXPECT_EQ(back->Password, QStringLiteral("s3cret"));
    EXPECT_FALSE(back->Passive);
    // HostPort was never set, so 21 is the item's default, and choosing tlSFTP does not change it.
    EXPECT_EQ(back->HostPort, 21);
    EXPECT_TRUE(loaded.Items()->GetItem(1)->Passive);
    EXPECT_EQ(loaded.GetTemplates()->FindByName(QStringLiteral("shop ftp")), back);
    EXPECT_EQ(loaded.GetTemplates()->FindByName(QStringLiteral("Shop")), nullptr);
    loaded.Items()->Add()->SetName(QStringLiteral("\u00c9t\u00e9"));
    EXPECT_EQ(loaded.GetTemplates()->FindByName(QStringLiteral("\u00e9T\u00e9")), nullptr)
        << "only ASCII letters compare without case";

    TAccessTemplatesStorage missing;
    missing.SetFileName(dir.filePath(QStringLiteral("none.template")));
    // Loading a file that does not exist must neither throw nor add items.
    missing.LoadFromFile();
    EXPECT_EQ(missing.Items()->Count(), 0);
}

TEST(TemplateStores, LocationTextAndCopyBetweenKinds)
{
    TAccessTemplateItem item;
    item.LocationType = tlFTP;
    item.HostName = QStringLiteral("ftp.example.test");
    item.HostDir = QStringLiteral("/www/");
    EXPECT_EQ(item.Location(), QStringLiteral("ftp://ftp.example.test/www/"));
    // The host fields stay filled in, so this also checks that LocationType alone decides which
    // fields Location() reads.
    item.LocationType = tlLocal;
    item.LocalFolder = QStringLiteral("/srv/site");
    EXPECT_EQ(item.Location(), QStringLiteral("/srv/site"));

    TAccessTemplateItem copy;
    copy.Assign(item);
    EXPECT_EQ(copy.LocalFolder, QStringLiteral("/srv/site"));
    TReportTemplateItem report;
    // Assigning from an unrelated item kind throws rather than copying the fields both share.
    EXPECT_THROW(report.Assign(item), std::bad_cast);
}

// Reordering or editing the keyword lines must not lose the research figures of a keyword.
TEST(TemplateStores, KeywordLinesKeepTheirFigures)
{
    TKeywordsTemplateItem item;
    item.StringsToKeywordItems({QStringLiteral(" seo "), QStringLiteral("tools"), QStringLiteral("audit")});
    item.GetKeywordItems()->GetItem(0)->SetNOP(1000);
    item.GetKeywordItems()->GetItem(1)->SetKEI(2.5);
    item.GetKeywordItems()->GetItem(1)->SetTopURLs({QStringLiteral("https://a.test/")});
    EXPECT_EQ(item.GetKeywords(), QStringList({"seo", "tools", "audit"}));

    // Items are matched by their trimmed text, not by position: "seo" moves from index 0 to 2 with
    // its 1000, "tools" stays at 1 with its KEI and URL, "audit" is dropped, and "new" starts at
    // 0.
    item.StringsToKeywordItems({QStringLiteral("new"), QStringLiteral("tools"), QStringLiteral("seo")});
    const TKeywordItems &items = *item.GetKeywordItems();
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.GetItem(0)->GetNOP(), 0);
    EXPECT_EQ(items.GetItem(1)->GetKEI(), 2.5);
    EXPECT_EQ(items.GetItem(1)->GetTops()->Count(), 1);
    EXPECT_EQ(items.GetItem(2)->GetNOP(), 1000);
}

// Stores written before keyword items existed carry plain keyword lines.
TEST(TemplateStores, OldKeywordLinesBecomeItems)
{
    QTemporaryDir dir;
    const QString xml = dir.filePath(QStringLiteral("old.xml"));
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="utf-8"?>
<object class="TKeywordsTemplatesStorage"><property name="Templates" type="TBaseTemplates" kind="7">
<item type="TKeywordsTemplateItem"><property name="Name" type="string" kind="18" value="Old"/>
<property name="Keywords" type="TStrings" kind="7"><line>seo</line><line> web tools</line><line>audit</line></property>
</item></property></object>)");
    file.close();
    TKeywordsTemplatesStorage store;
    store.ImportFromXML(xml);
    ASSERT_EQ(store.Items()->Count(), 1);
    const TKeywordsTemplateItem *old = store.Items()->GetItem(0);
    ASSERT_EQ(old->GetKeywordItems()->Count(), 3);
    // The blank before the text is trimmed, but the one inside it does not split the line into two
    // keywords.
    EXPECT_EQ(old->GetKeywordItems()->GetItem(1)->GetText(), QStringLiteral("web tools"));
}

TEST(TemplateStores, LocksExcludeOtherHoldersAndStayApart)
{
    // Declared before the stores so that it is destroyed after them, while their lock files may
    // still exist.
    QTemporaryDir dir;
    TKeywordsTemplatesStorage keywords, keywordsAgain;
    TWebsiteTemplatesStorage websites;
    keywords.SetFileName(dir.filePath(QStringLiteral("Keywords.template")));
    keywordsAgain.SetFileName(keywords.GetFileName());
    websites.SetFileName(dir.filePath(QStringLiteral("Websites.template")));
    EXPECT_EQ(keywords.LockFileName(), dir.filePath(QStringLiteral("Keywords.~lock")));

    keywords.Lock();
    websites.Lock();
    // The second store is refused although it lives in the same process, and the failed attempt
    // must not leave it marked as locked.
    EXPECT_THROW(keywordsAgain.Lock(), ELockFileError);
    EXPECT_FALSE(keywordsAgain.IsLocked());
    keywords.UnLock();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Keywords.~lock"))));
    EXPECT_TRUE(websites.IsLocked());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Websites.~lock"))));
    EXPECT_NO_THROW(keywordsAgain.Lock());
}
