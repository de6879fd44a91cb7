// The project document: defaults, the file round trip, identifiers, setters with side effects
// and the operations the views rely on.

#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "app/qvUtilsFolders.h"
#include "persist/zbComponentStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks a project by filling it, writing it out and comparing a second object loaded from that
// file, and by calling the setters and counters directly. FillProject feeds both the binary and
// the XML round trip, so the two forms are held to the same data. FileBytes gives the raw content
// for searches and returns an empty array when the file can't be opened, so a save that wrote
// nothing fails a text check. Later tests build odd files or odd states themselves and look at
// what loading, submitting or analysing makes of them.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A project with something in every kind of property.
void FillProject(TQVProject &project)
{
    project.SetTitle(QStringLiteral("Shop"));
    project.SetURL(QStringLiteral("https://shop.example.test/"));
    project.SetKeywords({QStringLiteral("shoes"), QStringLiteral("red shoes")});
    project.SetPrimaryKeyword(QStringLiteral("red shoes"));
    project.SetPassword(QStringLiteral("ftp-secret"));
    project.SetLocationType(tlFTP);
    // The defaults here are true, 500 and rcssBlue. A default is left out of the file, so only a
    // differing value proves that a property travels through it.
    project.SetPassive(false);
    project.SetMaxScanPages(100);
    project.SetReportCSS(rcssSilver);
    project.SetCustomerTemplate(QStringLiteral("Acme"));
    project.SetReportTemplate(QStringLiteral("Agency"));
    // The length is given because the data holds a NUL byte, where a plain C string would end. All
    // six bytes must come back.
    project.SetScreenshot(QByteArray("\x89PNG\0\1", 6));
    // This list lives only in memory: its name must be absent from the file and the list empty
    // after loading.
    project.SetSelectedPowerEngines({QStringLiteral("not stored")});
    project.GetSummary()->SEOErrors = 4;
    project.GetSummary()->Top10 = {QStringLiteral("https://a.test/")};
    TEngineSubmissionItem *submission = project.GetEngineSubmissionItems()->Add();
    submission->SetID(17);
    submission->SetStatus(tsCompleted);
    project.GetSEOCheckList()->Add()->SetCheckType(seoRank2);
    // Needs the address set above, because it puts the project's own site first in the list. The
    // rival added next makes two entries.
    project.InitTop10();
    project.GetTop10Items()->Add()->SetURL(QStringLiteral("https://rival.test/"));
    // One run more than the history keeps. Each run carries its number in the keyword and the
    // address, so the reload shows which one was dropped.
    for (int run = 0; run < 31; ++run) {
        TEngineQueryItem *query = project.GetRankHistoryItems()->Add()->GetQueries()->Add();
        query->SetKeyword(QStringLiteral("run %1").arg(run));
        query->SetURLs({QStringLiteral("https://shop.example.test/p%1").arg(run)});
    }
    // One check gets a value and another a weight, so that neither figure can stand in for the
    // other after loading.
    project.AnalysisItem()->FindItem(1794)->SetValue(64);
    project.AnalysisItem()->FindItem(257)->SetWeight(300);
}

} // namespace

TEST(Project, NewProjectValues)
{
    TQVProject project;
    EXPECT_EQ(project.GetHostPort(), 21);
    EXPECT_EQ(project.GetCleanSessionID(), QStringLiteral("sid;jsessionid"));
    EXPECT_EQ(project.GetMaxTop100(), 50);
    EXPECT_EQ(project.GetHostDir(), QStringLiteral("/"));
    EXPECT_TRUE(project.GetPassive());
    EXPECT_EQ(project.GetMaxScanLevel(), 65535);
    EXPECT_EQ(project.GetMaxScanPages(), 500);
    EXPECT_EQ(project.GetMaxRankPages(), 10);
    EXPECT_EQ(project.GetMaxRankThreads(), 3);
    EXPECT_EQ(project.GetChartColor(), 9715731);
    EXPECT_EQ(project.GetReportCSS(), rcssBlue);
    EXPECT_EQ(project.GetCompetitorMode(), cmAuto);
    EXPECT_FALSE(project.GetIncludeCompetitorsDetails());
    EXPECT_TRUE(project.GetIncludeTOC());
    EXPECT_EQ(project.AnalysisItem()->GetItems()->Count(), 6);
    // Reading the defaults and fetching the analysis above must not count as a change.
    EXPECT_FALSE(project.GetModified());
}

TEST(Project, SavesAndReloadsWithEqualContent)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shop.sit"));
    TQVProject project;
    FillProject(project);
    // Without a valid identifier the load would make a new one and mark the project modified, and
    // the check on GetModified below would fail.
    project.SetProjectID(NewProjectID());
    project.SaveToFile(file);
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions())
        << "the project file holds passwords";
    const QByteArray bytes = FileBytes(file);
    // Property names stand as readable text in the file, so a search shows which ones were
    // written. MaxScanLevel was left at 65535, MaxScanPages was changed to 100.
    EXPECT_FALSE(bytes.contains("MaxScanLevel")) << "a default value must not be written";
    EXPECT_TRUE(bytes.contains("MaxScanPages"));
    EXPECT_FALSE(bytes.contains("SelectedPowerEngines"));

    TQVProject loaded;
    loaded.LoadFromFile(file);
    EXPECT_FALSE(loaded.GetModified());
    EXPECT_EQ(loaded.GetProjectID(), project.GetProjectID());
    EXPECT_EQ(loaded.GetTitle(), QStringLiteral("Shop"));
    EXPECT_EQ(loaded.GetKeywords(), project.GetKeywords());
    // The primary keyword's words come first and repeats are dropped: "red shoes" gives red and
    // shoes, and the keyword list then adds nothing new.
    EXPECT_EQ(loaded.AllKeywords(), QStringList({"red", "shoes"}));
    EXPECT_EQ(loaded.GetPassword(), QStringLiteral("ftp-secret"));
    EXPECT_EQ(loaded.GetLocationType(), tlFTP);
    EXPECT_FALSE(loaded.GetPassive());
    EXPECT_EQ(loaded.GetMaxScanPages(), 100);
    // Not in the file, so this value comes from the new object's own default.
    EXPECT_EQ(loaded.GetMaxScanLevel(), 65535);
    EXPECT_EQ(loaded.GetReportCSS(), rcssSilver);
    EXPECT_EQ(loaded.GetCustomerTemplate(), QStringLiteral("Acme"));
    EXPECT_EQ(loaded.GetReportTemplate(), QStringLiteral("Agency"));
    EXPECT_EQ(loaded.GetScreenshot(), project.GetScreenshot());
    EXPECT_TRUE(loaded.GetSelectedPowerEngines().isEmpty());
    EXPECT_EQ(loaded.GetSummary()->SEOErrors, 4);
    EXPECT_EQ(loaded.GetSummary()->Top10, project.GetSummary()->Top10);
    ASSERT_EQ(loaded.GetEngineSubmissionItems()->Count(), 1);
    EXPECT_EQ(loaded.GetEngineSubmissionItems()->FindItem(17)->GetStatus(), tsCompleted);
    EXPECT_EQ(loaded.GetSEOCheckList()->GetItem(0)->GetCheckType(), seoRank2);
    ASSERT_EQ(loaded.GetTop10Items()->Count(), 2);
    EXPECT_EQ(loaded.GetTop10Items()->GetItem(0)->GetURL(), QStringLiteral("https://shop.example.test/"));
    // A second InitTop10 after a change of address updates the first entry in place. Were it to
    // insert one, the count would be 3 and the old address would stay in the list.
    loaded.SetURL(QStringLiteral("https://moved.test/"));
    loaded.InitTop10();
    EXPECT_EQ(loaded.GetTop10Items()->Count(), 2);
    EXPECT_EQ(loaded.GetTop10Items()->GetItem(0)->GetURL(), QStringLiteral("https://moved.test/"));

    const TRankHistoryItems &runs = *loaded.GetRankHistoryItems();
    ASSERT_EQ(runs.Count(), 30) << "the oldest of 31 runs must be gone";
    EXPECT_EQ(runs.GetItem(0)->GetQueries()->GetItem(0)->GetKeyword(), QStringLiteral("run 1"));
    // QueryItems gives the queries of the latest run, here number 30, not those of the oldest one
    // kept.
    EXPECT_EQ(loaded.QueryItems()->GetItem(0)->GetURLs(), QStringList({"https://shop.example.test/p30"}));
    // FillProject sets no date, so a day number above 40000 shows that the history stamps its runs
    // itself and that the stamp is stored.
    EXPECT_GT(runs.GetItem(29)->GetQueryDate(), 40000.0);

    EXPECT_EQ(loaded.AnalysisItem()->FindItem(1794)->GetValue(), 64);
    EXPECT_EQ(loaded.AnalysisItem()->FindItem(257)->GetWeight(), 300);
    EXPECT_EQ(loaded.AnalysisItem()->GetItems()->Count(), 6);
    EXPECT_EQ(loaded.OwnedComponents().size(), 1) << "exactly one analysis after loading";
}

TEST(Project, XmlFormCarriesTheSameProperties)
{
    QTemporaryDir dir;
    const QString xml = dir.filePath(QStringLiteral("shop.xml"));
    TQVProject project;
    FillProject(project);
    project.ExportToXML(xml);
    const QByteArray text = FileBytes(xml);
    // On failure the first 400 bytes are printed, enough to see which form was written.
    EXPECT_TRUE(text.contains(R"(name="ReportCSS")")) << text.left(400).constData();
    // The enumeration is written by its name, not as a number.
    EXPECT_TRUE(text.contains("rcssSilver"));

    TQVProject imported;
    imported.ImportFromXML(xml);
    // One property of each kind is compared: enumerations, a flag, a collection, a nested object
    // and binary data.
    EXPECT_EQ(imported.GetReportCSS(), rcssSilver);
    EXPECT_EQ(imported.GetLocationType(), tlFTP);
    EXPECT_FALSE(imported.GetPassive());
    EXPECT_EQ(imported.GetRankHistoryItems()->Count(), 30);
    EXPECT_EQ(imported.GetSummary()->SEOErrors, 4);
    EXPECT_EQ(imported.GetScreenshot(), project.GetScreenshot());
}

// Catches a file that is no project (random bytes, another document's stream) opening as an
// empty project, which the next save would write over it.
TEST(Project, OnlyAProjectRecordLoads)
{
    QTemporaryDir dir;
    TWebsiteTemplatesStorage other;
    // A well-formed stream of another class, so the load must look at the class of the record and
    // not just at whether it can be decoded.
    other.SaveToFile(dir.filePath(QStringLiteral("other.sit")));
    QFile noise(dir.filePath(QStringLiteral("noise.sit")));
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    noise.write(QByteArray(2000, '\x5a'));
    // Closing flushes the buffered bytes; the load below opens the file by name and would
    // otherwise miss them.
    noise.close();
    for (const char *name : {"noise.sit", "other.sit"}) {
        TQVProject project;
        EXPECT_THROW(project.LoadFromFile(dir.filePath(QString::fromLatin1(name))), EStorageError) << name;
    }
}

// Catches a file of many analysis records keeping all of them until the end of the read (each
// listed after a search of the others: quadratic), and the analysis making objects of records
// it never writes: the last analysis is the project's, an analysis's own child records are read
// past.
TEST(Project, OnlyTheLastAnalysisOfAFileIsKept)
{
    QTemporaryDir dir;
    TQVProject project;
    project.SetTitle(QStringLiteral("Shop"));
    // The dates tell the first two apart after loading. The third is used only as a child record
    // inside an analysis.
    TSiteAnalysisItem earlier, last, stray;
    earlier.SetDate(40000);
    last.SetDate(45000);
    // The callback names the children to write under each object. This gives a file with two
    // analyses side by side, which a project that owns a single one would not save.
    const QByteArray bytes = zb::EncodeComponent(project, [&](const QObject &object) -> QList<QObject *> {
        if (&object == &project)
            return {&earlier, &last};
        // The same object listed twice gives two child records, both of which the reader has to
        // step over to reach the end of the file.
        if (&object == &last)
            return {&stray, &stray};
        return {};
    });
    const QString file = dir.filePath(QStringLiteral("p.sit"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    TQVProject loaded;
    loaded.LoadFromFile(file);
    // Records that are passed over must not make the load count as a partial one.
    EXPECT_EQ(loaded.LastLoad().outcome, TBaseComponentStorage::TLoadOutcome::Complete);
    ASSERT_EQ(loaded.OwnedComponents().size(), 1);
    EXPECT_EQ(loaded.OwnedComponents().constFirst(), loaded.AnalysisItem());
    // 45000 is the date of the second record, so the later analysis replaced the earlier one.
    EXPECT_EQ(loaded.AnalysisItem()->GetDate(), 45000);
    EXPECT_TRUE(loaded.AnalysisItem()->OwnedComponents().isEmpty());
    EXPECT_EQ(loaded.AnalysisItem()->GetItems()->Count(), 6);
}

// The identifier names a folder that is created and deleted recursively.
TEST(Project, IdentifierFromFileIsCheckedAndKept)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.sit"));
    const QString guid = NewProjectID();
    // The flag says whether loading keeps the stored text as the identifier or puts a new one in
    // its place.
    struct Case { QString stored; bool kept; };
    // An empty text, a path that climbs out of the folder, braces without a GUID inside, and a
    // proper identifier.
    for (const Case &c : {Case{QString(), false}, Case{QStringLiteral("../../Documents"), false},
                          Case{QStringLiteral("{x}"), false}, Case{guid, true}}) {
        TQVProject project;
        project.SetProjectID(c.stored);
        project.SaveToFile(file);
        TQVProject loaded;
        loaded.LoadFromFile(file);
        EXPECT_TRUE(IsValidProjectID(loaded.GetProjectID())) << c.stored.toStdString();
        EXPECT_EQ(loaded.GetProjectID() == c.stored, c.kept) << c.stored.toStdString();
        EXPECT_EQ(loaded.GetModified(), !c.kept) << "a renewed identifier must be saved";
        if (!c.kept) {
            // Called without a name, it writes back to the file the project was loaded from, which
            // the next load reads.
            loaded.SaveToFile();
            TQVProject again;
            again.LoadFromFile(file);
            // Once saved, the new identifier stays the same. If it changed with every load, the
            // project would lose its data folder each time.
            EXPECT_EQ(again.GetProjectID(), loaded.GetProjectID());
        }
    }

    TQVProject fresh;
    // Asking for the folder gives the project an identifier if it needs one and marks it modified,
    // since the folder can be found again only if that identifier is saved. The second call below
    // must return the same folder.
    const QString folder = GetProjectDataFolder(&fresh);
    EXPECT_TRUE(IsValidProjectID(fresh.GetProjectID()));
    EXPECT_TRUE(fresh.GetModified());
    EXPECT_EQ(GetProjectDataFolder(&fresh), folder);
    EXPECT_TRUE(QDir(folder).exists());
    // The folder lies outside the temporary directory of this test, so the test has to remove it
    // itself.
    EXPECT_TRUE(DeleteProjectDataFolder(&fresh));
    EXPECT_FALSE(QDir(folder).exists());
    // Without a project the shared temporary folder is returned.
    EXPECT_EQ(GetProjectDataFolder(nullptr), TempFolder);
}

TEST(Project, SettersWithSideEffects)
{
    TQVProject project;
    // The comma, the double blank and the exclamation mark only part the words. The change
    // refreshes AllKeywords but leaves the modified flag alone.
    project.SetPrimaryKeyword(QStringLiteral("red,  shoes sale!"));
    EXPECT_EQ(project.AllKeywords(), QStringList({"red", "shoes", "sale"}));
    EXPECT_FALSE(project.GetModified());
    // 500 is already the value, so nothing changes. The 20 below differs from the default of 10
    // and sets the flag.
    project.SetMaxScanPages(500);
    EXPECT_FALSE(project.GetModified());
    project.SetMaxRankPages(20);
    EXPECT_TRUE(project.GetModified());
    // Cleared so that the next check sees only the effect of SetReportTemplate.
    project.SetModified(false);
    project.SetReportTemplate(QStringLiteral("Agency"));
    EXPECT_TRUE(project.GetModified());

    TsviValueItem check;
    check.SetID(1794);
    // Exclusion goes by the ID, not by the object: the same item serves for both entries, and
    // adding 1794 twice leaves one.
    project.AddExcludedItem(&check);
    project.AddExcludedItem(&check);
    check.SetID(257);
    project.AddExcludedItem(&check);
    EXPECT_EQ(project.GetExcludedItems(), QStringList({"1794", "257"}));
    EXPECT_TRUE(project.IsItemExcluded(&check));
    project.RemoveExcludedItem(&check);
    EXPECT_FALSE(project.IsItemExcluded(&check));
}

TEST(Project, SubmissionSelectionAndCounters)
{
    TQVProject project;
    const double now = NowAsDayNumber();
    struct Case { double daysAgo; TIndexStatus index; bool selected; };
    // The limit lies between 30.8 and 31.2 days. Past it, unknown and not found addresses are
    // selected again; one already found is not, and one not recommended stays out even after 400
    // days.
    const Case cases[] = {{30.8, isUnknown, false}, {31.2, isUnknown, true}, {31.2, isNotFound, true},
                          {31.2, isFound, false}, {400, isNotRecommended, false}};
    for (const Case &c : cases) {
        TEngineSubmissionItem *item = project.GetEngineSubmissionItems()->Add();
        item->SetLastSubmitted(now - c.daysAgo);
        item->SetIndexStatus(c.index);
        // Each item starts with the opposite of the expected answer, so UpdateSubmissionRec has to
        // both set and clear the mark.
        item->SetSelected(!c.selected);
    }
    project.UpdateSubmissionRec();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(project.GetEngineSubmissionItems()->GetItem(i)->GetSelected(), cases[i].selected) << i;

    TEngineSubmissionItems counted;
    // Only the second pair is a success, because the first was never submitted. Both failed pairs
    // count whatever their date, and the pending one counts nowhere.
    for (auto [last, status] : {std::pair{0.0, tsCompleted}, std::pair{now, tsCompleted}, std::pair{now, tsFailed},
                                std::pair{0.0, tsFailed}, std::pair{0.0, tsPending}}) {
        TEngineSubmissionItem *item = counted.Add();
        item->SetLastSubmitted(last);
        item->SetStatus(status);
    }
    EXPECT_EQ(counted.SuccessCount(), 1) << "never submitted must not count";
    EXPECT_EQ(counted.FailedCount(), 2) << "a failed first attempt keeps LastSubmitted 0 and still counts";
}

TEST(Project, AnalysisSnapshotsAndErrorCounts)
{
    QTemporaryDir dir;
    TQVProject project;
    project.AnalysisItem()->FindItem(1025)->SetValue(42);
    project.SaveCurrentAnalysis(dir.path());
    // The file name goes down to the minute, so the second call normally writes over the first
    // file.
    project.SaveCurrentAnalysis(dir.path());
    const QStringList snapshots = QDir(dir.path()).entryList({QStringLiteral("*.adb")}, QDir::Files);
    EXPECT_GE(snapshots.size(), 1);
    EXPECT_LE(snapshots.size(), 2) << "at most one per minute, two only across a minute boundary";
    EXPECT_EQ(snapshots.first().size(), 16) << "yyyyMMddhhmm.adb";
    TSiteAnalysisItem snapshot;
    // Both calls saved the same analysis, so it doesn't matter which file comes first.
    snapshot.LoadFromFile(QDir(dir.path()).filePath(snapshots.first()));
    EXPECT_EQ(snapshot.FindItem(1025)->GetValue(), 42);

    TSiteAnalysisItem *analysis = project.AnalysisItem();
    analysis->FindItem(1793)->SetOptimizationStatus(osNotoptimized);
    analysis->FindItem(1794)->SetOptimizationStatus(osNotoptimized);
    TsviValueItem *withSubs = analysis->FindItem(257);
    withSubs->SetOptimizationStatus(osNotoptimized);
    for (TOptimizationStatus status : {osNotoptimized, osNotoptimized, osOptimized})
        withSubs->GetSubItems()->Add()->SetOptimizationStatus(status);
    // 1793 and 1794 count one each. 257 has findings, so its two unoptimized ones count in place
    // of the check itself: 1 + 1 + 2 = 4.
    EXPECT_EQ(project.TotalErrorsCount(), 4);
    project.UpdateSummary();
    // The summary counts more narrowly than TotalErrorsCount, giving 2 where the total over the
    // same statuses is 4.
    EXPECT_EQ(project.GetSummary()->SEOErrors, 2);

    project.StartNewAnalysis();
    EXPECT_EQ(project.TotalErrorsCount(), 0);
    EXPECT_EQ(project.OwnedComponents().size(), 1);
}

// Catches a check with findings saved with the mean of its findings instead of its own value:
// the reopened project, and every snapshot, then carries another rating than the run gave.
TEST(Project, ChecksWithFindingsKeepTheirOwnValueAndTheRatingThroughFiles)
{
    struct Case { int id; int own; QList<int> findings; };
    // Every own value differs from the mean of its findings, for instance 25 against 75 for 0x107,
    // so a mean saved in its place shows up. 0x101 is the 257 of the other tests.
    const Case cases[] = {
        {0x101, 0, {100, 97, 94, 91}},  // many HTML warnings spread over the pages
        {0x102, 0, {75, 75, 50}},       // broken links
        {0x107, 25, {50, 75, 100}},     // hreflang
        {0x401, 40, {100, 0, 100}},     // submission engines
    };
    QTemporaryDir dir;
    TQVProject project;
    TSiteAnalysisItem *analysis = project.AnalysisItem();
    for (const Case &c : cases) {
        TsviValueItem *check = analysis->FindItem(c.id);
        check->SetValue(c.own);
        check->SetStatus(visCompleted); // as the run leaves it: rated
        for (int value : c.findings)
            check->GetSubItems()->Add()->SetValue(value);
    }
    analysis->UpdateRating();
    const double rating = analysis->GetRating();
    // With a rating of 0 the comparisons below could pass without anything having been stored.
    ASSERT_GT(rating, 0.0);
    project.SaveToFile(dir.filePath("p.sit"));
    project.SaveCurrentAnalysis(dir.path());

    TQVProject reopened;
    reopened.LoadFromFile(dir.filePath("p.sit"));
    TSiteAnalysisItem snapshot;
    // If no snapshot was written, value(0) gives an empty name where first() would be invalid on
    // an empty list.
    snapshot.LoadFromFile(QDir(dir.path()).filePath(QDir(dir.path()).entryList({"*.adb"}).value(0)));
    for (TSiteAnalysisItem *loaded : {reopened.AnalysisItem(), &snapshot}) {
        for (const Case &c : cases) {
            const TsviValueItem *check = loaded->FindItem(c.id);
            EXPECT_EQ(check->StoredValue(), c.own) << c.id;
            EXPECT_EQ(check->GetValue(), c.own) << c.id << ": a check shows its own value";
            EXPECT_EQ(check->GetSubItems()->Count(), c.findings.size()) << c.id;
        }
        // The stored rating has to be compared first, because UpdateRating then overwrites it with
        // one computed from the loaded checks.
        EXPECT_DOUBLE_EQ(loaded->GetRating(), rating);
        loaded->UpdateRating();
        EXPECT_DOUBLE_EQ(loaded->GetRating(), rating) << "the reopened analysis rates as the run did";
    }
}
