// Documents survive save/load and the XML form; damaged files and failed saves lose nothing.

#include "TestEnvironment.h"

#include "persist/zbClasses.h"
#include "persist/zbComponentStream.h"
#include "persist/zbSafeSave.h"
#include "persist/zbXmlStorage.h"
#include "model/qvTypes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

// A nested persistent object, written under dotted names.
class TTestSummary : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int SEOErrors MEMBER SEOErrors)
    Q_PROPERTY(QStringList TopRanks MEMBER TopRanks)
public:
    int SEOErrors = 0;
    QStringList TopRanks;
};

// A child component (the project's analysis item plays this part).
class TTestChild : public TBaseComponentStorage
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
public:
    using TBaseComponentStorage::TBaseComponentStorage;
    QString Caption;
    bool setWhileLoading = false;
    QString GetCaption() const { return Caption; }
    void SetCaption(const QString &value)
    {
        Caption = value;
        setWhileLoading = IsLoading();
    }
    QStringList *loadLog = nullptr;

protected:
    void Loaded() override
    {
        if (loadLog) *loadLog << QStringLiteral("child:") + Caption;
    }
};

class TTestDocument : public TBaseComponentStorage
{
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(int MaxScanPages MEMBER MaxScanPages)
    Q_CLASSINFO("default:MaxScanPages", "500")
    Q_PROPERTY(bool Passive MEMBER Passive)
    Q_CLASSINFO("default:Passive", "True")
    Q_PROPERTY(TThreadStatus Status MEMBER Status)
    Q_CLASSINFO("default:Status", "tsPending")
    Q_PROPERTY(TLinkTags ReportLinks MEMBER ReportLinks)
    Q_CLASSINFO("default:ReportLinks", "[ltA,ltAREA,ltFRAME,ltIFRAME]")
    Q_PROPERTY(double SiteAge MEMBER SiteAge)
    Q_PROPERTY(qint64 BigCount MEMBER BigCount)
    Q_PROPERTY(QStringList Keywords MEMBER Keywords)
    Q_PROPERTY(QStringList Scratch MEMBER Scratch STORED false)
    Q_PROPERTY(TLinkItems *Links READ GetLinks)
    Q_PROPERTY(TTestSummary *Summary READ GetSummary)
    Q_PROPERTY(QByteArray Screenshot MEMBER Screenshot)
    Q_PROPERTY(QString CleanSessionID MEMBER CleanSessionID)
public:
    explicit TTestDocument(QObject *owner = nullptr) : TBaseComponentStorage(owner)
    {
        Summary.setParent(this);
        Links.setParent(this);
    }

    QString Title;
    int MaxScanPages = 500;
    bool Passive = true;
    TThreadStatus Status = tsPending;
    TLinkTags ReportLinks{ltA, ltAREA, ltFRAME, ltIFRAME};
    double SiteAge = 0;
    qint64 BigCount = 0;
    QStringList Keywords;
    QStringList Scratch;
    QByteArray Screenshot;
    QString CleanSessionID = QStringLiteral("sid;jsessionid"); // constructor value, no declared default
    QList<QObject *> children;
    QStringList loadLog;
    bool failWrite = false;

    TLinkItems *GetLinks() { return &Links; }
    TTestSummary *GetSummary() { return &Summary; }
    void SaveToStream(QIODevice &stream) override
    {
        if (failWrite) {
            stream.write("TPF0 partial");
            throw EStorageError(QStringLiteral("disk full"));
        }
        TBaseComponentStorage::SaveToStream(stream);
    }

protected:
    QList<QObject *> GetChildren() const override { return children; }
    void Loaded() override { loadLog << QStringLiteral("document"); }
    QObject *CreateChildComponent(const QString &className) override
    {
        QObject *child = TBaseComponentStorage::CreateChildComponent(className);
        if (auto *c = qobject_cast<TTestChild *>(child)) c->loadLog = &loadLog;
        return child;
    }

private:
    TLinkItems Links;
    TTestSummary Summary;
};

// The same class as seen by a newer program that knows one more property.
class TTestDocumentV2 : public TTestDocument
{
    Q_OBJECT
    Q_PROPERTY(TLinkItems *NewLinks READ GetNewLinks)
    Q_PROPERTY(QString Comment MEMBER Comment)
public:
    TLinkItems NewLinks{this};
    QString Comment;
    TLinkItems *GetNewLinks() { return &NewLinks; }
};

namespace {

void Fill(TTestDocument &doc)
{
    doc.Title = QStringLiteral("Shop – Übersicht");
    doc.MaxScanPages = 20;
    doc.Passive = false;
    doc.Status = tsSkipNOINDEX;
    doc.ReportLinks = TLinkTags{ltA, ltScript};
    doc.SiteAge = 45123.75;
    doc.BigCount = 9000000000LL;
    doc.Keywords = {QStringLiteral("seo tools"), QString(), QStringLiteral("rank, check")};
    doc.Scratch = {QStringLiteral("not stored")};
    doc.Screenshot = QByteArray("\x89PNG\0\x01\xff", 7);
    TLinkItem *item = doc.GetLinks()->ForceAdd(QStringLiteral("http://a.test/"));
    item->SetIsLinkEmbedded(true);
    TLinkRef *ref = item->GetLinkRefs()->Add();
    ref->SetTag(QStringLiteral("A"));
    ref->SetAncor(QStringLiteral("Home"));
    ref->SetAttr(QStringLiteral("nofollow"));
    item->GetLinkRefs()->Add()->SetTag(QStringLiteral("IMG"));
    doc.GetLinks()->ForceAdd(QStringLiteral("http://b.test/x"));
    doc.GetSummary()->SEOErrors = 7;
    doc.GetSummary()->TopRanks = {QStringLiteral("1=a"), QStringLiteral("2=b")};
}

QByteArray StreamOf(TTestDocument &doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    doc.SaveToStream(buffer);
    return buffer.data();
}

void LoadBytes(TBaseComponentStorage &doc, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    doc.LoadFromStream(buffer);
}

// Every persisted property of two documents, as text, for comparison with a readable diff.
QString PersistedState(TTestDocument &doc)
{
    return QString::fromUtf8(zb::ExportToXml(doc));
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

// Catches a property lost or altered on the way through the stream, and stored values leaking
// from not-stored properties.
TEST(ComponentStream, RoundTripsEveryPropertyKind)
{
    TTestDocument saved;
    Fill(saved);
    const QByteArray bytes = StreamOf(saved);
    ASSERT_TRUE(bytes.startsWith("TPF0"));

    TTestDocument loaded;
    LoadBytes(loaded, bytes);
    EXPECT_EQ(PersistedState(loaded), PersistedState(saved));
    EXPECT_EQ(loaded.Keywords, saved.Keywords);
    EXPECT_EQ(loaded.Screenshot, saved.Screenshot);
    EXPECT_EQ(loaded.ReportLinks, saved.ReportLinks);
    EXPECT_EQ(loaded.BigCount, 9000000000LL);
    EXPECT_EQ(loaded.Status, tsSkipNOINDEX);
    EXPECT_TRUE(loaded.Scratch.isEmpty()) << "a not-stored property must not travel";
    ASSERT_EQ(loaded.GetLinks()->Count(), 2);
    EXPECT_FALSE(loaded.GetLinks()->GetItem(0)->GetIsLinkEmbedded()) << "not stored";
    EXPECT_EQ(loaded.GetLinks()->GetItem(0)->GetLinkRefs()->GetItem(0)->GetAncor(), "Home");
    EXPECT_EQ(loaded.GetSummary()->SEOErrors, 7);
    EXPECT_TRUE(bytes.contains("Summary.SEOErrors")) << "nested objects use dotted names";
}

// Catches a reader that swallows what follows its record in a shared stream.
TEST(ComponentStream, ReadingStopsAtTheEndOfItsRecord)
{
    TTestDocument first, second;
    first.Title = QStringLiteral("first");
    second.Title = QStringLiteral("second");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    first.SaveToStream(buffer);
    second.SaveToStream(buffer);
    buffer.seek(0);
    TTestDocument a, b;
    a.LoadFromStream(buffer);
    b.LoadFromStream(buffer);
    EXPECT_EQ(a.Title, "first");
    EXPECT_EQ(b.Title, "second");
    EXPECT_TRUE(buffer.atEnd());
}

// Catches defaults written needlessly, and the documented consequence: a stored value equal
// to the declared default comes back as the constructor's value.
TEST(ComponentStream, LeavesOutDeclaredDefaultsAndEmptyStrings)
{
    TTestDocument doc;
    doc.CleanSessionID.clear();
    const QByteArray bytes = StreamOf(doc);
    for (const char *name : {"MaxScanPages", "Passive", "Status", "ReportLinks", "Title", "CleanSessionID", "Scratch"})
        EXPECT_FALSE(bytes.contains(name)) << name;
    EXPECT_TRUE(bytes.contains("SiteAge")) << "a property without declared default is always written";

    TTestDocument loaded;
    loaded.MaxScanPages = 65535;
    LoadBytes(loaded, bytes);
    EXPECT_EQ(loaded.MaxScanPages, 65535);
    EXPECT_EQ(loaded.CleanSessionID, "sid;jsessionid");
}

// Catches a reader that gives up on a property it does not know (written by a newer version).
TEST(ComponentStream, SkipsUnknownProperties)
{
    TTestDocumentV2 newer;
    Fill(newer);
    newer.GetNewLinks()->ForceAdd(QStringLiteral("http://new.test/"))->GetLinkRefs()->Add();
    newer.Comment = QStringLiteral("only in v2");

    TTestDocument older;
    LoadBytes(older, StreamOf(newer));
    TTestDocument expected;
    Fill(expected);
    EXPECT_EQ(PersistedState(older), PersistedState(expected));
}

// Catches crashes, exceptions and half-assigned values on a file cut off at any byte; what
// precedes the damage is kept, and the load says that it was not the whole document.
TEST(ComponentStream, TruncatedStreamKeepsWhatPrecedesTheDamage)
{
    using Outcome = TBaseComponentStorage::TLoadOutcome;
    TTestDocument saved;
    Fill(saved);
    const QByteArray bytes = StreamOf(saved);
    for (int size = 0; size < bytes.size(); ++size) {
        TTestDocument loaded;
        LoadBytes(loaded, bytes.left(size));
        EXPECT_TRUE(loaded.Title.isEmpty() || loaded.Title == saved.Title) << size;
        EXPECT_TRUE(loaded.Keywords.isEmpty() || loaded.Keywords == saved.Keywords) << size;
        EXPECT_EQ(loaded.LastLoad().outcome, size < 4 ? Outcome::NoStream : Outcome::Damaged) << size;
    }
    TTestDocument whole;
    LoadBytes(whole, bytes);
    EXPECT_EQ(whole.LastLoad().outcome, Outcome::Complete);
    EXPECT_EQ(whole.LastLoad().className, QString::fromLatin1(whole.metaObject()->className()));
    const int cut = bytes.indexOf("Keywords") + 10;
    TTestDocument partial;
    LoadBytes(partial, bytes.left(cut));
    EXPECT_EQ(partial.Title, saved.Title);
    EXPECT_EQ(partial.BigCount, saved.BigCount);
    EXPECT_TRUE(partial.Keywords.isEmpty());
    EXPECT_EQ(partial.GetLinks()->Count(), 0);

    // A list cut inside its second item keeps the first, whole, and no part of the second.
    TTestDocument firstLink;
    LoadBytes(firstLink, bytes.left(bytes.indexOf("http://b.test/x") + 3));
    ASSERT_EQ(firstLink.GetLinks()->Count(), 1);
    EXPECT_EQ(firstLink.GetLinks()->GetItem(0)->GetLinkRefs()->Count(), 2);
    EXPECT_EQ(firstLink.GetLinks()->GetItem(0)->GetLinkRefs()->GetItem(0)->GetAncor(), "Home");

    TTestDocument foreign;
    LoadBytes(foreign, QByteArray("PK\x03\x04 not a component stream"));
    EXPECT_EQ(foreign.MaxScanPages, 500);
    EXPECT_EQ(foreign.LastLoad().outcome, Outcome::NoStream);
}

// Catches a damaged length field that would make the reader allocate or read past the end.
TEST(ComponentStream, CorruptLengthsStopCleanly)
{
    TTestDocument saved;
    Fill(saved);
    QByteArray bytes = StreamOf(saved);
    for (int i = 4; i < bytes.size(); i += 7) {
        QByteArray damaged = bytes;
        damaged[i] = char(0xff);
        TTestDocument loaded;
        LoadBytes(loaded, damaged);
    }
    SUCCEED();
}

// Catches children lost on save, created without their class, or Loaded run out of order.
TEST(ComponentStream, WritesAndCreatesChildComponents)
{
    RegisterComponentClass<TTestChild>();
    TTestDocument saved;
    TTestChild first(&saved), second(&saved);
    first.Caption = QStringLiteral("one");
    second.Caption = QStringLiteral("two");
    saved.children = {&first, &second};

    TTestDocument loaded;
    LoadBytes(loaded, StreamOf(saved));
    ASSERT_EQ(loaded.OwnedComponents().size(), 2);
    EXPECT_EQ(qobject_cast<TTestChild *>(loaded.OwnedComponents().at(1))->Caption, "two");
    EXPECT_EQ(loaded.loadLog, QStringList({"document", "child:one", "child:two"}));
    EXPECT_TRUE(qobject_cast<TTestChild *>(loaded.OwnedComponents().at(0))->setWhileLoading)
        << "setters must see that the stream is being read";
    EXPECT_FALSE(loaded.IsLoading());
}

// Catches the sweep of freed components' entries losing or reordering live ones, or listing a
// component twice once its earlier entry moved.
TEST(ComponentStream, FreedComponentsLeaveTheOwnedListInOrder)
{
    TTestDocument document;
    QList<QObject *> live;
    for (int i = 0; i < 40; ++i) {
        auto *child = new TTestChild;
        document.AddOwnedComponent(child);
        if (i % 3 == 0)
            delete child;
        else
            live << child;
    }
    document.AddOwnedComponent(live.first());
    EXPECT_EQ(document.OwnedComponents(), live);
}

// Catches a file with a list of millions of entries making millions of objects: past the bound
// a list keeps its first entries, the rest of the file is still read, and the load says that
// not everything was taken.
TEST(ComponentStream, AListLongerThanTheBoundIsCutAndTheLoadSaysSo)
{
    RegisterComponentClass<TTestChild>();
    TTestDocument saved;
    Fill(saved);
    saved.GetLinks()->ForceAdd(QStringLiteral("http://c.test/"));
    TTestChild first(&saved), second(&saved), third(&saved);
    saved.children = {&first, &second, &third};
    const QByteArray bytes = StreamOf(saved);

    const qsizetype bound = zb::SetMaxListItems(2);
    TTestDocument loaded;
    LoadBytes(loaded, bytes);
    zb::SetMaxListItems(bound);

    ASSERT_EQ(loaded.GetLinks()->Count(), 2);
    EXPECT_EQ(loaded.GetLinks()->GetItem(1)->GetURL(), QStringLiteral("http://b.test/x"));
    EXPECT_EQ(loaded.OwnedComponents().size(), 2);
    EXPECT_EQ(loaded.GetSummary()->SEOErrors, 7) << "what follows the cut list is read";
    EXPECT_EQ(loaded.LastLoad().outcome, TBaseComponentStorage::TLoadOutcome::Damaged);
    EXPECT_TRUE(loaded.LastLoad().listsCut);

    TTestDocument whole;
    LoadBytes(whole, bytes);
    EXPECT_EQ(whole.GetLinks()->Count(), 3);
    EXPECT_EQ(whole.LastLoad().outcome, TBaseComponentStorage::TLoadOutcome::Complete);
    EXPECT_FALSE(whole.LastLoad().listsCut);
}

class ComponentFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString Path(const QString &name) const { return dir.filePath(name); }
};

// Catches a save that leaves the ".temp" file behind or changes FileName.
TEST_F(ComponentFile, SavesThroughTempAndLoadsBack)
{
    EXPECT_EQ(zb::TempFileNameFor("/s/shop.sit"), "/s/shop.temp");
    EXPECT_EQ(zb::TempFileNameFor("/s.d/shop"), "/s.d/shop.temp");
    EXPECT_EQ(zb::TempFileNameFor("/s/a.temp"), "/s/a.temp.temp");

    TTestDocument doc;
    Fill(doc);
    doc.SetModified(true);
    doc.SetFileName(Path("other.sit"));
    doc.SaveToFile(Path("shop.sit"));
    EXPECT_FALSE(doc.GetModified());
    EXPECT_EQ(doc.GetFileName(), Path("other.sit"));
    EXPECT_FALSE(QFile::exists(Path("shop.temp")));

    TTestDocument loaded;
    loaded.SetModified(true);
    loaded.LoadFromFile(Path("shop.sit"));
    EXPECT_EQ(PersistedState(loaded), PersistedState(doc));
    EXPECT_EQ(loaded.GetFileName(), Path("shop.sit"));
    EXPECT_FALSE(loaded.GetModified());
}

// Catches a save that loses the old file, clears Modified or reports success when it failed.
TEST_F(ComponentFile, FailedSaveKeepsOldFileAndModified)
{
    TTestDocument doc;
    doc.Title = QStringLiteral("old");
    doc.SaveToFile(Path("shop.sit"));
    ASSERT_TRUE(QFile::setPermissions(Path("shop.sit"), QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray old = ReadAll(Path("shop.sit"));
    doc.Title = QStringLiteral("new");

    struct Case { const char *what; std::function<void()> arrange, undo; };
    const Case cases[] = {
        {"temp file cannot be created", [&] { QDir().mkdir(Path("shop.temp")); }, [&] { QDir().rmdir(Path("shop.temp")); }},
        {"write fails midway", [&] { doc.failWrite = true; }, [&] { doc.failWrite = false; }},
    };
    for (const Case &c : cases) {
        c.arrange();
        doc.SetModified(true);
        EXPECT_THROW(doc.SaveToFile(Path("shop.sit")), EStorageError) << c.what;
        EXPECT_TRUE(doc.GetModified()) << c.what;
        EXPECT_EQ(ReadAll(Path("shop.sit")), old) << c.what;
        c.undo();
    }
    EXPECT_FALSE(QFile::exists(Path("shop.temp"))) << "no half-written temp file stays behind";

    // The rename fails when a folder stands under the target name; the folder is untouched.
    QDir().mkpath(Path("busy.sit/keep"));
    doc.SetModified(true);
    EXPECT_THROW(doc.SaveToFile(Path("busy.sit")), EStorageError);
    EXPECT_TRUE(doc.GetModified());
    EXPECT_TRUE(QFileInfo(Path("busy.sit/keep")).isDir());
    EXPECT_FALSE(QFile::exists(Path("busy.temp")));

    doc.SaveToFile(Path("shop.sit"));
    EXPECT_EQ(QFile::permissions(Path("shop.sit")) & 0x0077, 0) << "owner-only mode is kept";
}

// Catches LoadFromFile without name raising or changing the document for a missing file.
TEST_F(ComponentFile, MissingFile)
{
    TTestDocument doc;
    doc.Title = QStringLiteral("kept");
    doc.SetFileName(Path("missing.sit"));
    doc.SetModified(true);
    EXPECT_NO_THROW(doc.LoadFromFile());
    EXPECT_EQ(doc.Title, "kept");
    EXPECT_TRUE(doc.GetModified());
    EXPECT_THROW(doc.LoadFromFile(Path("missing.sit")), EStorageError);
}

// A file as it was when it was opened: its size is the one seen then, however the file changes.
class TFileOfSizeAtOpen : public QFile
{
public:
    using QFile::QFile;
    bool open(OpenMode mode) override
    {
        const bool opened = QFile::open(mode);
        FSize = QFile::size();
        return opened;
    }
    qint64 size() const override { return FSize; }

private:
    qint64 FSize = 0;
};

// Catches the program dying of SIGBUS when another program shrinks a document's file while it
// is read (a copy over it, a sync client): the reader that had taken its size beforehand gets a
// damaged document, never a signal.
TEST_F(ComponentFile, AFileShrunkWhileItIsReadGivesADamagedDocument)
{
    TTestDocument saved;
    Fill(saved);
    saved.Title = QString(256 * 1024, QLatin1Char('t')); // pages past the cut
    saved.SaveToFile(Path("shrinks.sit"));

    TFileOfSizeAtOpen file(Path("shrinks.sit"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(QFile::resize(Path("shrinks.sit"), 4096));
    TTestDocument loaded;
    loaded.LoadFromStream(file);
    EXPECT_EQ(loaded.LastLoad().outcome, TBaseComponentStorage::TLoadOutcome::Damaged);
    EXPECT_TRUE(loaded.Title.isEmpty());
}

// Catches a pipe or a device named as a document hanging the reader (a pipe until some program
// writes to it, /dev/zero for ever): only a regular file is read, and the document stays as it was.
TEST_F(ComponentFile, OnlyARegularFileIsRead)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.sit")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(Path("folder.sit")));
    for (const QString &name : {Path("pipe.sit"), QStringLiteral("/dev/zero"), Path("folder.sit")}) {
        TTestDocument doc;
        doc.Title = QStringLiteral("kept");
        try {
            doc.LoadFromFile(name);
            ADD_FAILURE() << qPrintable(name) << " was read";
        } catch (const EStorageError &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String("not a regular file"))) << qPrintable(e.Message());
        }
        EXPECT_EQ(doc.Title, "kept") << qPrintable(name);
        EXPECT_TRUE(doc.GetFileName().isEmpty()) << qPrintable(name);
    }
}

// Catches a lossy XML form: every kind, collections, nested objects and string lists come back.
TEST_F(ComponentFile, XmlRoundTrip)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TTestDocument doc;
    Fill(doc);
    doc.ExportToXML(Path("shop.xml"));
    const QByteArray xml = ReadAll(Path("shop.xml"));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << xml.left(60).constData();
    EXPECT_TRUE(xml.contains("value=\"45123.75\"")) << "numbers use the C locale";
    EXPECT_TRUE(xml.contains("name=\"ReportLinks\" type=\"TLinkTags\" kind=\"6\" value=\"[ltA,ltScript]\""));
    EXPECT_TRUE(xml.contains("<item type=\"TLinkItem\">"));
    EXPECT_FALSE(xml.contains("MaxScanPages=\"500\""));

    TTestDocument loaded;
    loaded.ImportFromXML(Path("shop.xml"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(PersistedState(loaded), PersistedState(doc));
    EXPECT_DOUBLE_EQ(loaded.SiteAge, 45123.75);
}

// Catches an import that trusts the kind in the file, keeps old list lines, or ignores
// letter case in names.
TEST_F(ComponentFile, XmlImportChecksKindsAndReplacesLists)
{
    WriteAll(Path("in.xml"), R"(<?xml version="1.0" encoding="utf-8"?>
<object class="Whatever">
  <property name="maxscanpages" type="Integer" kind="1" value="42"/>
  <property name="Title" type="Integer" kind="1" value="7"/>
  <property name="Passive" type="string" kind="18" value="False"/>
  <property name="Status" type="TThreadStatus" kind="3" value="tsFailed"/>
  <property name="BigCount" type="Int64" kind="16" value="many"/>
  <property name="SiteAge" type="Double" kind="4" value="1,5"/>
  <property name="Keywords" type="TStrings" kind="7"><line>a</line><line/><line>c</line></property>
  <property name="Summary" type="TTestSummary" kind="7"><property name="SEOErrors" type="Integer" kind="1" value="3"/></property>
  <property name="NoSuch" type="string" kind="18" value="x"/>
</object>)");
    TTestDocument doc;
    doc.Title = QStringLiteral("kept");
    doc.BigCount = 5;
    doc.SiteAge = 2;
    doc.Keywords = {QStringLiteral("old1"), QStringLiteral("old2"), QStringLiteral("old3"), QStringLiteral("old4")};
    doc.ImportFromXML(Path("in.xml"));
    EXPECT_EQ(doc.MaxScanPages, 42);
    EXPECT_EQ(doc.Title, "kept") << "kind 1 does not fit a string property";
    EXPECT_TRUE(doc.Passive) << "kind 18 does not fit a Boolean";
    EXPECT_EQ(doc.Status, tsFailed);
    EXPECT_EQ(doc.BigCount, 0) << "a 64-bit value that is no number reads as 0";
    EXPECT_EQ(doc.SiteAge, 2) << "\"1,5\" is no C-locale number";
    EXPECT_EQ(doc.Keywords, QStringList({"a", "", "c"}));
    EXPECT_EQ(doc.GetSummary()->SEOErrors, 3);

    WriteAll(Path("bad.xml"), "<object><property name=\"Title\"");
    EXPECT_THROW(doc.ImportFromXML(Path("bad.xml")), EStorageError);
    EXPECT_THROW(doc.ImportFromXML(Path("none.xml")), EStorageError);
}

#include "componentstorage_test.moc"
