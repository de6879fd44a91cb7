// The HTML site map and the two sitemap settings dialogs, headless: the page's blocks with the
// options, escaping of crawled texts, content samples, relative links, the style sheet beside
// the page, and the dialogs "Customize HTML Site Map" and "Default Sitemap XML Index Settings".

#include "QStringPrinter.h"

#include "engines/qvLinkCheckManager.h"
#include "engines/qvSiteMapTypes.h"
#include "sitemaps/qvHtmlSiteMap.h"
#include "sitemaps/qvSiteMapCustomize.h"
#include "sitemaps/qvSiteMapDefSettings.h"

#include "app/qvOptions.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "model/qvClassesProject.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qvHtmlSiteMap;
using qvSiteMapCustomize::HtmlSiteMapOptions;
using qvSiteMapCustomize::TfrmSiteMapSettings;
using qvSiteMapCustomize::THtmlSiteMapOptions;
using qvSiteMapDefSettings::TfrmDefSiteMapSettings;
using qvSiteMapTypes::TLinkCheckManager;
using qvSiteMapTypes::TXMLUrlItem;

namespace {

// Runs act on the next modal dialog once it shows, then closes it with OK (accept) or Cancel.
template <typename Dialog>
void WhenShown(std::function<void(Dialog *)> act, bool accept = true)
{
    QTimer::singleShot(0, [act, accept] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            WhenShown<Dialog>(act, accept);
            return;
        }
        act(dialog);
        accept ? dialog->accept() : dialog->reject();
    });
}

QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class HtmlSiteMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HtmlSiteMapOptions() = THtmlSiteMapOptions();
        g_CheckerDefaultPage = QStringLiteral("index.html");
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        HtmlSiteMapOptions() = THtmlSiteMapOptions();
        qv::DM = nullptr;
    }
    TXMLUrlItem *Page(const QString &loc, const QString &title, const QString &description = {})
    {
        auto item = std::make_unique<TXMLUrlItem>();
        item->Loc = loc;
        item->Title = title;
        item->Description = description;
        records.push_back(std::move(item));
        return records.back().get();
    }
    QList<const TXMLUrlItem *> Pages() const
    {
        QList<const TXMLUrlItem *> pages;
        for (const auto &r : records)
            pages << r.get();
        return pages;
    }
    // The written page for the records so far.
    QString Written(const QString &baseURL = QStringLiteral("http://example.test/"))
    {
        const QString target = dir.filePath(QStringLiteral("out/sitemap.html"));
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        WriteHtmlSiteMap(Pages(), baseURL, target);
        return QString::fromUtf8(ReadFile(target));
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<TXMLUrlItem>> records;
};

} // namespace

// Catches a wrong default block: the title must be the link, then description and the address
// decoded for reading, each in its span class.
TEST_F(HtmlSiteMapTest, DefaultsGiveTitleLinkDescriptionAndDecodedAddress)
{
    Page(QStringLiteral("http://example.test/gr%C3%BC%C3%9Fe.html"), QStringLiteral("Greetings"), QStringLiteral("Kind words"));
    const QString html = Written();
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<br /><span class=\"sm_title\"><a href=\"http://example.test/gr%C3%BC%C3%9Fe.html\">Greetings</a></span><br />"
        "<span class=\"sm_description\">Kind words</span><br />"
        "<span class=\"sm_url\">http://example.test/grüße.html</span><br />\n")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("sm_content\">"))) << "no sample by default";
}

// Catches a built-in page that is not the declared XHTML 1.0 Strict UTF-8 page, lacks one of
// the styles or leaves a tag unfilled; without a project the title is "Site Map".
TEST_F(HtmlSiteMapTest, BuiltInPageIsStrictUtf8WithItsStyles)
{
    Page(QStringLiteral("http://example.test/"), QStringLiteral("Home"));
    const QString html = Written();
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("content=\"text/html; charset=utf-8\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Site Map</title>")));
    for (const char *cls : {".sm_title", ".sm_description", ".sm_url", ".sm_content"})
        EXPECT_TRUE(html.contains(QLatin1String(cls))) << cls;
    EXPECT_FALSE(html.contains(QStringLiteral("<#"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<link"))) << "no style sheet chosen";
}

// Catches a project title written in another encoding than the page declares: the title's
// letters must arrive as their UTF-8 bytes, escaped where they are markup.
TEST_F(HtmlSiteMapTest, ProjectTitleIsUtf8AndEscaped)
{
    qv::TDM dm{{}};
    TQVProject project;
    project.SetTitle(QStringLiteral("Bäckerei Müller & Söhne — Здравствуйте"));
    qv::DM = &dm;
    SetCurrentProject(&project);
    const auto noProject = qScopeGuard([] { SetCurrentProject(nullptr); });
    Page(QStringLiteral("http://example.test/"), QStringLiteral("Home"));
    Written();
    const QByteArray bytes = ReadFile(dir.filePath(QStringLiteral("out/sitemap.html")));
    EXPECT_TRUE(bytes.contains("<title>B\xC3\xA4" "ckerei M\xC3\xBCller &amp; S\xC3\xB6hne \xE2\x80\x94 "
                               "\xD0\x97\xD0\xB4\xD1\x80\xD0\xB0\xD0\xB2\xD1\x81\xD1\x82\xD0\xB2\xD1\x83\xD0\xB9\xD1\x82\xD0\xB5</title>"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("charset=utf-8"));
}

// Catches crawled texts inserted raw: a title or description that is markup must show as
// text, and a quote in an address must not end the href attribute.
TEST_F(HtmlSiteMapTest, CrawledTextsAreEscaped)
{
    HtmlSiteMapOptions().HrefURL = true;
    Page(QStringLiteral("http://example.test/a\"onmouseover=\"x&y=1"), QStringLiteral("<script>alert(1)</script> Tom & Jerry"),
         QStringLiteral("1 < 2 > 0"));
    const QString html = Written();
    EXPECT_FALSE(html.contains(QStringLiteral("<script>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; Tom &amp; Jerry</a>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"sm_description\">1 &lt; 2 &gt; 0</span>")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"http://example.test/a&quot;onmouseover=&quot;x&amp;y=1\"")));
    EXPECT_FALSE(html.contains(QStringLiteral("a\"onmouseover"))) << html.toStdString();
}

// Catches a crawled title written over the lines its page wrote it on: the sitemap's link is
// the title as a browser shows it, as the list shows it, in link text and in plain text alike.
TEST_F(HtmlSiteMapTest, ATitleIsWrittenAsABrowserShowsIt)
{
    Page(QStringLiteral("http://example.test/sale.html"), QStringLiteral("\n    Spring\n    sale\t"));
    for (const bool link : {true, false}) {
        HtmlSiteMapOptions().HrefTitle = link;
        const QStringList lines = SiteMapLines(Pages(), QStringLiteral("http://example.test/"));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(link ? QStringLiteral("<br /><span class=\"sm_title\"><a href=\"http://example.test/"
                                                              "sale.html\">Spring sale</a></span>")
                                             : QStringLiteral("<br /><span class=\"sm_title\">Spring sale</span>")))
            << lines[0].toStdString();
    }
}

// Catches the link boxes and the display boxes read the wrong way round: a link is written
// whenever its box is ticked, plain text only when shown without a link, nothing otherwise.
TEST_F(HtmlSiteMapTest, OptionsChooseLinkTextOrNothing)
{
    TXMLUrlItem *page = Page(QStringLiteral("http://example.test/p.html"), QStringLiteral("T"), QStringLiteral("D"));
    page->SetCachedFile(WriteFile(dir.filePath(QStringLiteral("p.cache")), "<html><body>Body text</body></html>"));
    THtmlSiteMapOptions &o = HtmlSiteMapOptions();
    o.DisplayTitle = false;
    o.HrefTitle = false;
    o.HrefDesc = true;
    o.DisplayURL = false;
    o.DisplayContent = true;
    const QStringList lines = SiteMapLines(Pages(), QStringLiteral("http://example.test/"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("<br /><span class=\"sm_description\"><a href=\"http://example.test/p.html\">D</a></span><br />"
                                       "<span class=\"sm_content\">Body text</span><br />"));
}

// Catches a sample that is not the body's decoded text, squeezed and cut with "...".
TEST_F(HtmlSiteMapTest, ContentSampleIsCutBodyText)
{
    struct Row { const char *html; int length; const char *sample; };
    const Row rows[] = {
        {"<html><body>Some text here</body></html>", 0, "..."},
        {"<html><body>Some text here</body></html>", 2, "..."},
        {"<html><body>Some text here</body></html>", 10, "Some te..."},
        {"<html><body>Some text here</body></html>", 14, "Some text here"},
        {"<html><head><title>x</title></head><body>\tA\t\tB &amp; C  </body></html>", 100, "A B & C"},
        {"<html><body></body></html>", 0, ""},
        {"<html><head><title>No body</title></head></html>", 100, ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ContentSample(QString::fromUtf8(row.html), row.length), QString::fromUtf8(row.sample)) << row.html << " / " << row.length;
    EXPECT_EQ(ContentSample(QString(), 100), QString());
}

// Catches a cached page's sample read as an address ("+" a blank, "%25" a "%"), the old
// references a browser reads without ";" left as written, and a page not read in its own
// character set (declared in the page or only by its server), or a page's missing file
// giving anything.
TEST_F(HtmlSiteMapTest, ContentSampleIsTheBodyAsABrowserReadsIt)
{
    HtmlSiteMapOptions().DisplayContent = true;
    const struct { const char *bytes; const char *contentType; const char *sample; } rows[] = {
        {"<html><body>C++ &amp; C# tools + 100%25 cotton</body></html>", "text/html", "C++ &amp; C# tools + 100%25 cotton"},
        {"<html><body>Tom &amp Jerry &copy 2024</body></html>", "text/html", "Tom &amp; Jerry \u00A9 2024"},
        {"<html><head><meta charset=\"utf-8\"></head><body>Gr\xC3\xBC\xC3\x9F" "e %41</body></html>", "text/html",
         "Gr\u00FC\u00DFe %41"},
        {"<html><body>\xCF\xF0\xE8\xE2\xE5\xF2 + 1%25</body></html>", "text/html; charset=windows-1251",
         "\u041F\u0440\u0438\u0432\u0435\u0442 + 1%25"},
    };
    for (const auto &row : rows) {
        records.clear();
        TXMLUrlItem *page = Page(QStringLiteral("http://example.test/"), QStringLiteral("Home"));
        page->SetContentType(QString::fromLatin1(row.contentType));
        page->SetCachedFile(WriteFile(dir.filePath(QStringLiteral("p.cache")), row.bytes));
        const QString html = Written();
        EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"sm_content\">%1</span>").arg(QString::fromUtf8(row.sample))))
            << html.toStdString();
    }
    records.clear();
    Page(QStringLiteral("http://example.test/"), QStringLiteral("Home"))->SetCachedFile(dir.filePath(QStringLiteral("gone.cache")));
    EXPECT_TRUE(Written().contains(QStringLiteral("<span class=\"sm_content\"></span>")));
}

// Catches a sample inserted raw into the page.
TEST_F(HtmlSiteMapTest, ContentSampleIsEscapedInThePage)
{
    HtmlSiteMapOptions().DisplayContent = true;
    Page(QStringLiteral("http://example.test/"), QStringLiteral("Home"))->SetCachedFile(
        WriteFile(dir.filePath(QStringLiteral("p.cache")), "<html><body>a &lt;b&gt; c</body></html>"));
    EXPECT_TRUE(Written().contains(QStringLiteral("<span class=\"sm_content\">a &lt;b&gt; c</span>")));
}

// Catches relative links that point at a folder (which a saved site map cannot open) or that
// lose their folders.
TEST_F(HtmlSiteMapTest, RelativeLinksEndInTheDefaultPage)
{
    const QString base = QStringLiteral("http://example.test/shop/");
    struct Row { const char *loc; const char *link; };
    const Row rows[] = {
        {"http://example.test/shop/", "index.html"},
        {"http://example.test/shop/a.html", "a.html"},
        {"http://example.test/shop/sub/", "sub/index.html"},
        {"http://example.test/other/b.html", "../other/b.html"},
        {"http://elsewhere.test/", "http://elsewhere.test/index.html"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(PageLink(QString::fromLatin1(row.loc), base, true, QStringLiteral("index.html")), QString::fromLatin1(row.link)) << row.loc;
    EXPECT_EQ(PageLink(QStringLiteral("http://example.test/shop/"), base, false, QStringLiteral("index.html")),
              QStringLiteral("http://example.test/shop/"));

    HtmlSiteMapOptions().Relative = true;
    Page(QStringLiteral("http://example.test/shop/sub/"), QStringLiteral("Sub"));
    EXPECT_TRUE(Written(base).contains(QStringLiteral("<a href=\"sub/index.html\">Sub</a>")));
}

// Catches a style sheet linked by its full path, or missing beside a page saved elsewhere.
TEST_F(HtmlSiteMapTest, StyleSheetIsLinkedByNameAndCopiedBesideThePage)
{
    QDir().mkpath(dir.filePath(QStringLiteral("styles")));
    HtmlSiteMapOptions().StyleSheet = WriteFile(dir.filePath(QStringLiteral("styles/my site.css")), ".sm_title { color: red; }");
    Page(QStringLiteral("http://example.test/"), QStringLiteral("Home"));
    const QString html = Written();
    EXPECT_TRUE(html.contains(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"my%20site.css\" />\n</head>")))
        << html.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out/my site.css"))));

    QDir().mkpath(dir.filePath(QStringLiteral("saved")));
    CopyStyleSheetBeside(dir.filePath(QStringLiteral("saved/map.html")));
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("saved/my site.css"))), QByteArray(".sm_title { color: red; }"));

    HtmlSiteMapOptions().StyleSheet = dir.filePath(QStringLiteral("styles/gone.css"));
    EXPECT_FALSE(Written().contains(QStringLiteral("<link"))) << "a missing sheet is not linked";
}

// Catches the external template ignored, or a missing one failing instead of the built-in page.
TEST_F(HtmlSiteMapTest, ExternalTemplateIsFilled)
{
    Page(QStringLiteral("http://example.test/"), QStringLiteral("Home"));
    HtmlSiteMapOptions().HtmlTemplate = WriteFile(dir.filePath(QStringLiteral("mine.html")), "[<#TITLE>]{<#SITEMAP>}");
    EXPECT_EQ(Written(), QStringLiteral("[Site Map]{<br /><span class=\"sm_title\"><a href=\"http://example.test/\">Home</a></span><br />"
                                        "<span class=\"sm_description\"></span><br /><span class=\"sm_url\">http://example.test/</span><br />}"));
    HtmlSiteMapOptions().HtmlTemplate = dir.filePath(QStringLiteral("gone.html"));
    EXPECT_TRUE(Written().contains(QStringLiteral("XHTML 1.0 Strict")));
}

// Catches an unwritable target reported as success.
TEST_F(HtmlSiteMapTest, UnwritableTargetRaises)
{
    Page(QStringLiteral("http://example.test/"), QStringLiteral("Home"));
    EXPECT_THROW(WriteHtmlSiteMap(Pages(), QString(), dir.filePath(QStringLiteral("no/such/folder/map.html"))), std::runtime_error);
}

// Catches the coupling of the two box groups not applied (at open or on a click), the sample
// length enabled without the sample, and OK not storing the controls.
TEST_F(HtmlSiteMapTest, CustomizeDialogCouplesDisplayAndLinkBoxes)
{
    THtmlSiteMapOptions &o = HtmlSiteMapOptions();
    o.DisplayDesc = false;
    o.HrefDesc = true; // an inconsistent stored state: the rule clears it when the dialog opens
    WhenShown<TfrmSiteMapSettings>([](TfrmSiteMapSettings *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Customize HTML Site Map"));
        EXPECT_FALSE(d->chkHREFDesc->isChecked()) << "rule applied at open";
        EXPECT_TRUE(d->chkHREFTitle->isChecked());
        EXPECT_FALSE(d->seContentLenght->isEnabled());
        EXPECT_FALSE(d->lblContentLength->isEnabled());
        d->chkDisplayTitle->click();
        EXPECT_FALSE(d->chkHREFTitle->isChecked()) << "unticking Page Title unticks its link";
        d->chkDisplayContent->click();
        EXPECT_TRUE(d->seContentLenght->isEnabled());
        EXPECT_EQ(d->seContentLenght->singleStep(), 10);
        EXPECT_EQ(d->seContentLenght->maximum(), 1000);
        d->seContentLenght->setValue(0);
        d->chkHREFURL->click();
        d->chkRelative->click();
    });
    ASSERT_TRUE(qvSiteMapCustomize::ShowSiteMapSettings());
    EXPECT_FALSE(o.DisplayTitle);
    EXPECT_FALSE(o.HrefTitle);
    EXPECT_FALSE(o.HrefDesc);
    EXPECT_TRUE(o.DisplayContent);
    EXPECT_EQ(o.ContentLength, 0);
    EXPECT_TRUE(o.HrefURL);
    EXPECT_TRUE(o.Relative);

    WhenShown<TfrmSiteMapSettings>([](TfrmSiteMapSettings *d) { d->chkRelative->click(); }, false);
    EXPECT_FALSE(qvSiteMapCustomize::ShowSiteMapSettings());
    EXPECT_TRUE(o.Relative) << "Cancel keeps the options";

    // The stored options shape the page: a sample of length 0 is "...", linked.
    Page(QStringLiteral("http://example.test/"), QStringLiteral("Home"))->SetCachedFile(
        WriteFile(dir.filePath(QStringLiteral("p.cache")), "<html><body>Body</body></html>"));
    EXPECT_TRUE(Written().contains(QStringLiteral("<span class=\"sm_content\">...</span>")));
}

class DefSiteMapSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    TLinkCheckManager manager;
};

// Catches the priority text not following the track bar, a number not in the locale's format,
// and a stored value off 0.7.
TEST_F(DefSiteMapSettingsTest, TrackBarShowsAndStoresTheValue)
{
    for (const auto &[locale, expected] :
         {std::pair{QLocale::English, "Use Value: 0.7"}, std::pair{QLocale::German, "Use Value: 0,7"}}) {
        QLocale::setDefault(QLocale(locale));
        const char *text = expected;
        manager.DefPriority = -1;
        WhenShown<TfrmDefSiteMapSettings>([text](TfrmDefSiteMapSettings *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Default Sitemap XML Index Settings"));
            EXPECT_TRUE(d->rbPriorityNone->isChecked());
            EXPECT_FALSE(d->tbPriority->isEnabled());
            d->rbPriorityValue->click();
            EXPECT_TRUE(d->tbPriority->isEnabled());
            d->tbPriority->setValue(7);
            EXPECT_EQ(d->rbPriorityValue->text(), QString::fromUtf8(text));
        });
        ASSERT_TRUE(qvSiteMapDefSettings::ShowDefSiteMapSettings(manager));
        EXPECT_DOUBLE_EQ(manager.DefPriority, 0.7);
    }
}

// Catches "Server Response" not stored as mode 0 or shown as another choice next time.
TEST_F(DefSiteMapSettingsTest, ServerResponseSurvivesReopening)
{
    manager.LastmodMode = -1;
    WhenShown<TfrmDefSiteMapSettings>([](TfrmDefSiteMapSettings *d) {
        EXPECT_TRUE(d->rbModifiedNone->isChecked());
        d->rbModifiedServer->click();
        EXPECT_FALSE(d->dtModified->isEnabled());
    });
    ASSERT_TRUE(qvSiteMapDefSettings::ShowDefSiteMapSettings(manager));
    EXPECT_EQ(manager.LastmodMode, 0);
    WhenShown<TfrmDefSiteMapSettings>([](TfrmDefSiteMapSettings *d) {
        EXPECT_TRUE(d->rbModifiedServer->isChecked());
        EXPECT_EQ(d->rbModifiedServer->text(), QStringLiteral("Server Response"));
    }, false);
    EXPECT_FALSE(qvSiteMapDefSettings::ShowDefSiteMapSettings(manager));
}

// Catches stored defaults shown as the wrong choice, and a round trip that changes them.
TEST_F(DefSiteMapSettingsTest, FillShowsEachStoredDefault)
{
    struct Row { TChangeFrequency freq; double priority; int mode; int freqIndex; int choice; int position; int modeChoice; };
    const Row rows[] = {
        {cfNone, -1, -1, 7, 0, -1, 0},
        {cfWeekly, 2, 0, 3, 1, -1, 1},
        {cfAlways, 0.26, 2, 0, 2, 3, 2},
        {cfNever, 1, 5, 6, 2, 10, 1},
        {cfDaily, 0, 2, 2, 2, 0, 2},
    };
    const double day = qv::DateTimeToDayNumber(QDateTime(QDate(2024, 5, 17), QTime(0, 0)));
    for (const Row &row : rows) {
        manager.DefChangeFreq = row.freq;
        manager.DefPriority = row.priority;
        manager.LastmodMode = row.mode;
        manager.LastmodCustom = day;
        TfrmDefSiteMapSettings d;
        d.Fill(manager);
        EXPECT_EQ(d.cbChangeFreq->currentIndex(), row.freqIndex) << row.freq;
        QRadioButton *priority[] = {d.rbPriorityNone, d.rbPriorityAuto, d.rbPriorityValue};
        EXPECT_TRUE(priority[row.choice]->isChecked()) << row.priority;
        if (row.position >= 0)
            EXPECT_EQ(d.tbPriority->value(), row.position) << row.priority;
        QRadioButton *modes[] = {d.rbModifiedNone, d.rbModifiedServer, d.rbModifiedValue};
        EXPECT_TRUE(modes[row.modeChoice]->isChecked()) << row.mode;
        EXPECT_EQ(d.dtModified->isEnabled(), row.modeChoice == 2);
        TLinkCheckManager stored;
        d.Store(stored);
        EXPECT_EQ(stored.DefChangeFreq, row.freq);
        EXPECT_DOUBLE_EQ(stored.DefPriority, row.position >= 0 ? row.position / 10.0 : row.priority);
        EXPECT_EQ(stored.LastmodMode, row.modeChoice == 0 ? -1 : row.modeChoice == 1 ? 0 : 2);
        if (row.modeChoice == 2)
            EXPECT_DOUBLE_EQ(stored.LastmodCustom, day);
    }
}
