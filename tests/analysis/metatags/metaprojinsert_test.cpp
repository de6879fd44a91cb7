// Inserting the meta-tag project into pages: which META elements go and stay, where the new
// block lands, and that everything else of the file keeps its bytes.

#include "metatags/MetaProj.h"

#include "html/HTMLParser.h"

#include "EncodedPages.h"
#include "HeadRulePages.h"
#include "QStringPrinter.h"
#include "ServerPages.h"
#include "TemplatePages.h"
#include "TemplateValues.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

using namespace qvMetaTags;
using namespace qv::test::charsets;

namespace {

QStringList Lines(const QString &text) { return text.split(u'\n'); }

// What file holds after project was inserted into page there.
QByteArray InsertedInto(TMetaProj &project, const QString &file, const QByteArray &page, TInsertNotes *notes = nullptr)
{
    EXPECT_TRUE(qv::test::WriteBytes(file, page));
    EXPECT_EQ(project.InsertInHTMLFile(file, notes), 0);
    return qv::test::ReadBytes(file);
}

// The generator's tags of the template tests: a description and a robots META.
void AddDescriptionAndRobots(TMetaProj &project)
{
    project.AddTag("description", "New", {}, {});
    project.AddTag("robots", "index, follow", {}, {});
}

// Catches elements of the page that should stay being dropped (or the reverse), a new block in
// the wrong place, and empty lines of the page's own taken away.
TEST(MetaProjInsert, ReplacesGeneratedElementsAndKeepsTheRest)
{
    TMetaProj project;
    project.AddTag("description", "New", {}, {});
    project.AddTag({}, "0", "expires", {});
    QStringList page = Lines("<html>\n<HEAD>\n<title>t</title>\n"
                             "<meta name=\"Author\" content=\"Ann\">\n"
                             "  <meta name=\"description\" content=\"Old\"><meta charset=\"utf-8\">\n"
                             "<link rel=\"schema.DC\" href=\"http://purl.org/DC/elements/1.1/\">\n"
                             "<meta http-equiv=\"refresh\" content=\"5\"><meta http-equiv=\"Expires\"\n"
                             " content=\"-1\">\n"
                             "\n<script>\nvar a;\n\nvar b;\n</script>\n</head>\n<body><pre>\n\n</pre></body></html>");
    ASSERT_EQ(project.InsertInHTMLStrings(page), 0);
    EXPECT_EQ(page.join(u'\n'), "<html>\n<HEAD>\n"
                                "<meta name=\"author\" content=\"Ann\" />\n"
                                "<meta http-equiv=\"refresh\" content=\"5\" />\n"
                                "<meta name=\"description\" content=\"New\" />\n"
                                "<meta http-equiv=\"expires\" content=\"0\" />\n"
                                "<title>t</title>\n"
                                "  <meta charset=\"utf-8\">\n"
                                "\n<script>\nvar a;\n\nvar b;\n</script>\n</head>\n<body><pre>\n\n</pre></body></html>");

    // An element over two lines with another behind it on its last line, and a schema link that
    // the removal of another one joins together.
    page = Lines("<html>\n<head><meta name=\"a\"\n content=\"1\"><meta name=\"b\" content=\"2\"> text<link rel=\"sche"
                 "<link rel=\"schema.DC\" href=\"http://purl.org/DC/elements/1.1/\">ma.DC\" href=\"http://purl.org/DC/elements/1.1/\">\n"
                 "<LINK REL=\"SCHEMA.DC\" HREF=\"HTTP://PURL.ORG/DC/ELEMENTS/1.1/\">\n</head><body>x</body></html>");
    ASSERT_EQ(project.InsertInHTMLStrings(page), 0);
    EXPECT_EQ(page.join(u'\n'), "<html>\n<head>\n<meta name=\"a\" content=\"1\" />\n<meta name=\"b\" content=\"2\" />\n"
                                "<meta name=\"description\" content=\"New\" />\n<meta http-equiv=\"expires\" content=\"0\" />\n"
                                " text\n</head><body>x</body></html>");
}

// Catches the block written behind "</head>" when the head stands on one line or behind a
// "<head>" that is no head tag (in a script of the body, or the text of another element), the
// page's character set declaration moved behind other elements, and bytes of the page changed
// that are no replaced element: the file must be the page with the old description taken out
// and the new block put in behind the head tag and the declarations that open it.
TEST(MetaProjInsert, BlockGoesInsideTheHeadOfEveryShapeAndNothingElseChanges)
{
    const QByteArray block = "<meta name=\"description\" content=\"New\" />";
    const QByteArray old = "<meta name=\"description\" content=\"Old\">";
    const struct {
        const char *shape;
        QByteArray page;
        QByteArray written; // empty: nothing inserted, the file unchanged
    } cases[] = {
        {"one line",
         "<html><head><meta charset=\"utf-8\">" + old + "<title>x</title></head><body>b</body></html>\n",
         "<html><head><meta charset=\"utf-8\">\n" + block + "\n<title>x</title></head><body>b</body></html>\n"},
        {"one line, no line end", "<html><head><title>x</title></head></html>",
         "<html><head>\r\n" + block + "\r\n<title>x</title></head></html>"},
        {"several lines",
         "<html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n<title>x</title>\r\n" + old + "\r\n</head>\r\n",
         "<html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n" + block + "\r\n<title>x</title>\r\n</head>\r\n"},
        {"upper case, content type",
         "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\"><TITLE>x</TITLE></HEAD>\n",
         "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">\n" + block
             + "\n<TITLE>x</TITLE></HEAD>\n"},
        {"no head", "<html><title>x</title>" + old + "</html>\n", ""},
        {"comments",
         "<!-- <head> -->\n<html><head><!-- " + old + " -->\n<title>x</title></head>\n",
         "<!-- <head> -->\n<html><head>\n" + block + "\n<!-- " + old + " -->\n<title>x</title></head>\n"},
        {"comment before the character set",
         "<html><head><!-- saved page --><meta charset=\"utf-8\">" + old + "<title>x</title></head>\n",
         "<html><head><!-- saved page --><meta charset=\"utf-8\">\n" + block + "\n<title>x</title></head>\n"},
        {"comment line before the content type",
         "<html>\n<head>\n  <!-- a\n  b -->\n<meta http-equiv=\"content-type\" content=\"text/html\">\n<title>x</title>\n",
         "<html>\n<head>\n  <!-- a\n  b -->\n<meta http-equiv=\"content-type\" content=\"text/html\">\n" + block
             + "\n<title>x</title>\n"},
        // Only the page's head start tag is its head: "<head>" in a script, an attribute or
        // a stray tag of the body behind a head with attributes is none. (A META of the body
        // is not the head's and stays.)
        {"head in a script of the body",
         "<html><head><title>x</title></head><body><script>var s = \"<head>\";</script>" + old + "</body></html>\n",
         "<html><head>\n" + block + "\n<title>x</title></head><body><script>var s = \"<head>\";</script>" + old
             + "</body></html>\n"},
        {"head in an attribute",
         "<html>\n<head>\n<title>x</title>\n</head>\n<body><a title=\"<head>\">a</a></body></html>\n",
         "<html>\n<head>\n" + block + "\n<title>x</title>\n</head>\n<body><a title=\"<head>\">a</a></body></html>\n"},
        {"stray head in the body", "<html><head lang=\"en\"><title>x</title></head><body><head>b</body></html>\n", ""},
        // Nor is "<head>" the text of another element: such a page has no head, or its head
        // comes after that text.
        {"head in a paragraph", "<html><p>Write <head> first</p><title>x</title>" + old + "</html>\n", ""},
        {"head in preformatted text", "<html><pre>\n<head>\n</pre>" + old + "</html>\n", ""},
        {"head in a text area", "<html><textarea><head></textarea>" + old + "</html>\n", ""},
        {"head in the title", "<html><title>About <head></title>" + old + "</html>\n", ""},
        {"head in a noscript before the real head",
         "<html><noscript><head></noscript><head><title>x</title>" + old + "</head></html>\n",
         "<html><noscript><head></noscript><head>\n" + block + "\n<title>x</title></head></html>\n"},
    };
    QTemporaryDir folder;
    const QString file = folder.filePath("page.html");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shape);
        ASSERT_TRUE(qv::test::WriteBytes(file, c.page));
        TMetaProj project;
        project.AddTag("description", "New", {}, {});
        EXPECT_EQ(project.InsertInHTMLFile(file), c.written.isEmpty() ? 1 : 0);
        EXPECT_EQ(qv::test::ReadBytes(file), c.written.isEmpty() ? c.page : c.written);
    }
}

// Catches the tags refused by the head of a server page (a PHP or Razor page without body tag
// among them) or of a page with an element left open before "<html>", and written into the
// text of a page whose body has begun; and a META that is not the head's own (in a noscript, a
// template, an inline drawing, the body) read by "Insert from file...", or removed and moved
// into the new block: a noscript's refresh moved so sent every visitor away. The file must be
// the page with the block put in, or unchanged.
TEST(MetaProjInsert, BlockGoesBehindThePageHeadAndLeavesMetaThatIsNotTheHeadsOwn)
{
    const QByteArray block = "\n<meta name=\"description\" content=\"New\" />\n<meta http-equiv=\"refresh\" content=\"0\" />";
    std::vector<qv::test::THeadRulePage> pages(std::begin(qv::test::kHeadRulePages), std::end(qv::test::kHeadRulePages));
    pages.insert(pages.end(), std::begin(qv::test::kForeignMetaPages), std::end(qv::test::kForeignMetaPages));
    QTemporaryDir folder;
    const QString file = folder.filePath("page.html");
    for (const auto &row : pages) {
        SCOPED_TRACE(row.what);
        const QByteArray page = qv::test::HeadRulePageText(row);
        const QByteArray written = qv::test::HeadRulePageWith(row, block);
        ASSERT_TRUE(qv::test::WriteBytes(file, page));
        TMetaProj read;
        read.LoadFromFile(file);
        EXPECT_EQ(read.Count(), 0);
        TMetaProj project;
        project.AddTag("description", "New", {}, {});
        project.AddTag({}, "0", "refresh", {});
        EXPECT_EQ(project.InsertInHTMLFile(file), written.isEmpty() ? 1 : 0);
        EXPECT_EQ(qv::test::ReadBytes(file), written.isEmpty() ? page : written);
    }
}

// Catches a META that a server page's code writes (in an "if" of PHP, ASP.NET, JSP or classic
// ASP, on a line with the code, in a JSTL tag) moved out of its condition into the new block,
// where the server writes it for every request (a theme's "noindex" for its later pages then
// told search engines to index none of its pages), or rewritten with its code broken, and a
// second META of its name written beside it: each stays, byte for byte, with every line of
// code around it, and is named; a footer without head is left alone.
TEST(MetaProjInsert, AMetaThatServerCodeWritesStaysWhereItIs)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("page.php");
    for (const auto &row : qv::test::kServerPages) {
        SCOPED_TRACE(row.what);
        const QByteArray page(row.page);
        ASSERT_TRUE(qv::test::WriteBytes(file, page));
        TMetaProj project;
        project.AddTag("description", "New", {}, {});
        TInsertNotes notes;
        EXPECT_EQ(project.InsertInHTMLFile(file, &notes), 0);
        EXPECT_EQ(notes.Kept.join(u'\n'), row.kept);
        const QByteArray written = qv::test::ReadBytes(file);
        const bool serverDescription = QByteArray(row.kept).contains("name=\"description\"");
        EXPECT_EQ(written.count("<meta name=\"description\" content=\"New\" />"), serverDescription ? 0 : 1)
            << written.toStdString();
        EXPECT_EQ(notes.NotWritten.size(), serverDescription ? 1 : 0);
        // The lines of code and of the kept META, in their order and as they were.
        QList<QByteArray> untouched;
        for (const QByteArray &line : page.split('\n'))
            if (line.contains("<?") || line.contains("<%") || line.contains("c:if")
                || std::any_of(notes.Kept.cbegin(), notes.Kept.cend(), [&](const QString &meta) { return line.contains(meta.toUtf8()); }))
                untouched.append(line);
        qsizetype at = 0;
        for (const QByteArray &line : untouched) {
            at = written.indexOf(line, at);
            EXPECT_GE(at, 0) << line.toStdString() << "\n" << written.toStdString();
        }
    }
    ASSERT_TRUE(qv::test::WriteBytes(file, qv::test::kWordPressFooter));
    TMetaProj project;
    project.AddTag("description", "New", {}, {});
    EXPECT_EQ(project.InsertInHTMLFile(file), 1);
    EXPECT_EQ(qv::test::ReadBytes(file), qv::test::kWordPressFooter);
}

// Catches a template's condition the program cannot read (a template language's "if" between
// tags, code it cannot count, a comment the server reads, an attribute or element HTML does not
// define) emptied and its robots META written for every page at the top of the head, a META
// whose value the server fills in replaced by one static value or cut at the quotes of the code
// in it, and one more description with every run where the server writes one: the part of the
// head the server writes stays as it was, byte for byte, no second META of a kept name is
// written, the log names both, and running Insert again changes nothing.
TEST(MetaProjInsert, ATemplatesConditionsAndFilledValuesStayTheServers)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("page.html");
    for (const auto &row : qv::test::kTemplateHeads) {
        SCOPED_TRACE(row.what);
        TMetaProj project;
        AddDescriptionAndRobots(project);
        TInsertNotes notes;
        const QByteArray once = InsertedInto(project, file, qv::test::TemplatePage(row), &notes);
        EXPECT_TRUE(once.contains(QByteArray(row.server) + "</head>")) << once.toStdString();
        EXPECT_EQ(notes.Kept.join(u'\n'), row.kept);
        for (const char *name : {"robots", "description"}) {
            const QByteArray attribute = QByteArray("name=\"") + name + "\"";
            const bool kept = QByteArray(row.kept).contains(attribute);
            EXPECT_EQ(once.count(attribute), kept ? QByteArray(row.kept).count(attribute) : 1) << name << "\n" << once.toStdString();
            EXPECT_EQ(std::count_if(notes.NotWritten.cbegin(), notes.NotWritten.cend(),
                                    [&](const QString &tag) { return tag.contains(attribute); }),
                      kept ? 1 : 0);
        }
        for (int run = 2; run <= 3; ++run) {
            ASSERT_EQ(project.InsertInHTMLFile(file), 0);
            EXPECT_EQ(qv::test::ReadBytes(file), once) << "run " << run;
        }
    }
}

// Catches a head the program reads whole (PHP code holding quotes and brackets before the HTML
// tag and in the head, a Dreamweaver template's comments with a blank before "#", AMP's and
// Angular's attributes HTML does not define on elements that hold no META) taken for the
// server's, so that its old description stayed beside the new one (three runs left three) or
// was kept and no new one written, or not found at all ("Head section not found"): the old
// description is replaced, and a second run changes nothing.
TEST(MetaProjInsert, AHeadReadWholeIsWrittenOnceWhateverRunsFollow)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("page.html");
    std::vector<QByteArray> pages;
    for (const auto &row : qv::test::kReadableTemplateHeads)
        pages.push_back(qv::test::TemplatePage(row));
    pages.push_back("<?php $id = $_GET['id'] ?? 'home'; $page = $pages[$id]; ?>\n<html>\n<head>\n"
                    "<title><?= $page['title'] ?></title>\n<meta name=\"description\" content=\"Old\">\n</head>\n"
                    "<body>x</body>\n</html>\n");
    for (const QByteArray &page : pages) {
        SCOPED_TRACE(page.toStdString());
        ASSERT_TRUE(qv::test::WriteBytes(file, page));
        TMetaProj project;
        project.AddTag("description", "New", {}, {});
        TInsertNotes notes;
        ASSERT_EQ(project.InsertInHTMLFile(file, &notes), 0);
        const QByteArray once = qv::test::ReadBytes(file);
        EXPECT_EQ(once, QByteArray(page)
                            .replace("<meta name=\"description\" content=\"Old\">\n", "")
                            .replace("<head>\n", "<head>\n<meta name=\"description\" content=\"New\" />\n"));
        EXPECT_TRUE(notes.Kept.isEmpty());
        ASSERT_EQ(project.InsertInHTMLFile(file), 0);
        ASSERT_EQ(project.InsertInHTMLFile(file), 0);
        EXPECT_EQ(qv::test::ReadBytes(file), once);
    }
}

// Catches a server tag or a template's part inside a quoted value cut at its first inner quote,
// leaving '">' alone on a line of the head (where it made all that follows the server's: FreeMarker's
// "<@spring.message "d"/>"), or logged cut short ("<$mt:EntryExcerpt encode_html="): the META is
// kept whole, byte for byte, and named, nothing stray stays, and the next runs change nothing.
// So is one whose code never closes, and one whose template string holds the value's quote and a
// ">" (logged cut at it, and the plain METAs beside it left unreplaced).
TEST(MetaProjInsert, AServerTagInAValueIsKeptWhole)
{
    const char *const metas[] = {
        "<meta name=\"description\" content=\"<TMPL_VAR NAME=\"description\">\">",
        "<meta name=\"description\" content=\"<!--#echo var=\"DESC\" -->\">",
        "<meta name=\"description\" content=\"<!--#include virtual=\"/description.txt\" -->\" />",
        "<meta name=\"description\" content=\"<$mt:EntryExcerpt encode_html=\"1\"$>\">",
        "<meta name=\"description\" content=\"{{ i18n \"siteDescription\" }}\">",
        "<meta name=\"description\" content=\"{{ __(\"messages.description\") }}\">",
        "<meta name=\"description\" content=\"{{ \"site.description\"|trans }}\">",
        "<meta name=\"description\" content=\"{{t \"meta.description\"}}\">",
        "<meta name=\"description\" content=\"<@spring.message \"site.description\"/>\">",
        "<meta name=\"description\" content=\"@ViewData[\"Description\"]\">",
        "<meta name=\"description\" content=\"@Localizer[\"MetaDescription\"]\">",
        "<meta name=\"description\" content=\"@(ViewData[\"d\"])\">",
        "<meta name=\"description\" content=\"@lang(\"messages.description\")\">",
        "<meta name=\"description\" content=\"{$d|escape:\"html\"}\">",
        "<meta name=\"description\" content=\"{\"key\"|lang}\">",
        "<meta name=\"description\" content=\"$!{page.get(\"d\")}\">",
        "<meta name=\"description\" content=\"$msg.get(\"d\")\">",
        "<meta name=\"description\" content=\"<& comp, x => \"a\" &>\">",
        "<meta name=\"description\" content=\"<#if x == \"a\">\">",
        "<meta name=\"description\" content=\"{{ i18n \"siteDescription\" }\">",
        // A string of the template that holds the value's quote and a ">".
        "<meta name=\"description\" content=\"{{ page.title ~ \" > \" ~ site.name }}\">",
        "<meta name=\"description\" content=\"{{ page.title | append: \" > \" | append: site.title }}\">",
        "<meta name=\"description\" content=\"{{ crumbs | join(\" > \") }}\">",
        "<meta name=\"description\" content=\"@(Model.Title + \" > \" + Model.Site)\">",
        "<meta name=\"description\" content=\"${title + \" > \" + site}\">",
        "<meta name=\"description\" content=\"{$title|cat:\" > \"|cat:$site}\">",
        "<meta name=\"description\" content=\"{{ page.title ~ \">\" ~ site.name }}\">",
        "<meta name=\"description\" content=\"{{ page.title ~ \"/>\" ~ site.name }}\">",
    };
    QTemporaryDir folder;
    const QString file = folder.filePath("page.html");
    for (const char *meta : metas) {
        SCOPED_TRACE(meta);
        const QByteArray page = QByteArray("<html>\n<head>\n") + meta + "\n<meta name=\"author\" content=\"Ann\">\n</head>\n<body>x</body>\n</html>\n";
        TMetaProj project;
        project.AddTag("description", "New", {}, {});
        project.AddTag("author", "Bob", {}, {});
        TInsertNotes notes;
        const QByteArray once = InsertedInto(project, file, page, &notes);
        EXPECT_EQ(once, QByteArray("<html>\n<head>\n<meta name=\"author\" content=\"Bob\" />\n") + meta
                            + "\n</head>\n<body>x</body>\n</html>\n");
        EXPECT_EQ(notes.Kept, QStringList{QString::fromUtf8(meta)});
        EXPECT_EQ(notes.NotWritten.size(), 1);
        ASSERT_EQ(project.InsertInHTMLFile(file), 0);
        EXPECT_EQ(qv::test::ReadBytes(file), once);
    }
}

// Catches a META whose value a quote cut rewritten from what the parse read of it ("say " of
// "say "hi" there"), and a plain value holding an opener that never closes read on into the next
// META ("Gifts <$50" taking in the keywords), so that Insert wrote a second keywords META: a cut
// element stays as it stands and is named; the next element is read as its own.
TEST(MetaProjInsert, AValueACutQuoteOrAnOpenerLeftOpenLosesNothing)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("page.html");
    const QByteArray cut = "<meta name=\"author\" content=\"Ann \"the\" Smith\">";
    TMetaProj project;
    project.AddTag("description", "New", {}, {});
    TInsertNotes notes;
    const QByteArray page = "<html>\n<head>\n" + cut + "\n</head>\n<body>x</body>\n</html>\n";
    EXPECT_EQ(InsertedInto(project, file, page, &notes),
              "<html>\n<head>\n<meta name=\"description\" content=\"New\" />\n" + cut + "\n</head>\n<body>x</body>\n</html>\n");
    EXPECT_EQ(notes.Kept, QStringList{QString::fromUtf8(cut)});

    const QByteArray gifts = "<meta name=\"description\" content=\"Gifts <$50\">";
    TMetaProj keywords;
    keywords.AddTag("keywords", "gifts, toys", {}, {});
    const QByteArray once = InsertedInto(keywords, file,
                                         "<html>\n<head>\n" + gifts + "\n<meta name=\"keywords\" content=\"gifts, $>100\">\n"
                                         "</head>\n<body>x</body>\n</html>\n");
    EXPECT_EQ(once, "<html>\n<head>\n<meta name=\"keywords\" content=\"gifts, toys\" />\n" + gifts + "\n</head>\n<body>x</body>\n</html>\n");
    ASSERT_EQ(keywords.InsertInHTMLFile(file), 0);
    EXPECT_EQ(qv::test::ReadBytes(file), once);
}

// Catches a minifier's META without blanks between its attributes ("name="description"content=",
// or a "/" between them) read as no description or keywords: Insert wrote a second one beside it.
// The page's METAs are replaced by the new block.
TEST(MetaProjInsert, AMinifiedMetaIsReplaced)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("page.html");
    TMetaProj project;
    project.AddTag("description", "New", {}, {});
    project.AddTag("keywords", "rakes", {}, {});
    const QByteArray once = InsertedInto(project, file,
                                         "<html>\n<head>\n<meta name=\"description\"content=\"Garden tools\">"
                                         "<meta name=\"keywords\"/content=\"hoes\"/>\n</head>\n<body>x</body>\n</html>\n");
    EXPECT_EQ(once, "<html>\n<head>\n<meta name=\"description\" content=\"New\" />\n<meta name=\"keywords\" content=\"rakes\" />\n"
                    "</head>\n<body>x</body>\n</html>\n");
    ASSERT_EQ(project.InsertInHTMLFile(file), 0);
    EXPECT_EQ(qv::test::ReadBytes(file), once);
}

// The trimmed texts of a page's head (what stands between its elements): a value cut short
// leaves the rest of itself there.
QStringList HeadTexts(const QByteArray &page)
{
    THTMLParser parser;
    parser.Parse(QString::fromUtf8(page));
    QStringList texts;
    if (const TTagNode *head = parser.PageHead())
        for (qsizetype i = 0; i < head->GetChildCount(); ++i)
            if (const TTagNode *child = head->GetChild(i); child->GetNodeType() == ntText && !child->GetText().trimmed().isEmpty())
                texts.append(child->GetText().trimmed());
    return texts;
}

// Catches, over generated values of a META that Insert does not write (an opener of every kind,
// quotes, brackets and ">" inside, closed or not, of any length), the META rewritten from a value
// the parse read cut at a quote, the rest of it left behind in the head, or the next META taken
// in: a META is kept byte for byte, or moved with every character of its value; the head's texts
// stay as they were, and the next META keeps its value.
TEST(MetaProjInsert, AGeneratedTemplateValueIsKeptOrMovedWhole)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("page.html");
    TMetaProj project;
    project.AddTag("keywords", "gen", {}, {});
    int moved = 0;
    for (const QByteArray &value : qv::test::GeneratedTemplateValues(240, 115)) {
        const QByteArray meta = "<meta name=\"description\" content=\"" + value + "\">";
        SCOPED_TRACE(meta.left(120).toStdString());
        const QByteArray page = "<html>\n<head>\n<title>Shop</title>\n" + meta + "\n<meta name=\"author\" content=\"Ann\">\n"
                                "</head>\n<body>x</body>\n</html>\n";
        THTMLParser parser;
        parser.SetHTML(QString::fromUtf8(page));
        const QByteArray element = parser.GetMetaElement("description").value_or(QString()).toUtf8();
        const QString content = parser.GetMetaSource("description");
        const QString shown = parser.GetMeta("description");
        TInsertNotes notes;
        const QByteArray out = InsertedInto(project, file, page, &notes);
        EXPECT_EQ(HeadTexts(out), HeadTexts(page)) << out.toStdString();
        const qsizetype browsersEnd = qv::test::BrowsersTagEnd(page, page.indexOf(meta));
        parser.SetHTML(QString::fromUtf8(out));
        if (browsersEnd > 0 && browsersEnd <= page.indexOf(meta) + meta.size())
            EXPECT_EQ(parser.GetMeta("author"), "Ann") << out.toStdString();
        if (element.isEmpty() || notes.Kept.contains(QString::fromUtf8(element))) {
            EXPECT_TRUE(out.contains(element));
            continue;
        }
        // Moved into the block: the element was its value between its quotes, and the value is
        // written whole (as Insert writes values, with ">" as a reference).
        ++moved;
        const QByteArray opening = "<meta name=\"description\" content=\"" + content.toUtf8() + "\"";
        EXPECT_TRUE(element.startsWith(opening) && QByteArrayView(" />").contains(element.at(opening.size()))) << element.toStdString();
        EXPECT_EQ(parser.GetMeta("description"), shown) << out.toStdString();
    }
    EXPECT_GT(moved, 0) << "plain values are moved into the block";
}

// Catches the page's own META of a name the server writes taken away with nothing in its place
// (a theme's plain "max-image-preview:large" lost beside its robots META in a PHP condition),
// and a block that a header opens before the head and its footer closes taken for a condition
// of each META in it: the first run kept the page's META and wrote the new ones into the block,
// and every later run logged them as the server's, so a changed author was never written. The
// page's own META of a kept name stays byte for byte; what stands in a block around the whole
// head is the page's, replaced by each run.
TEST(MetaProjInsert, WhatTheServerDoesNotConditionIsThePages)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("header.php");
    const QByteArray robots = "<html>\n<head>\n<meta name=\"robots\" content=\"max-image-preview:large\">\n"
                              "<?php if ( is_search() ) { ?>\n<meta name=\"robots\" content=\"noindex\">\n<?php } ?>\n"
                              "<meta name=\"description\" content=\"Old\">\n</head>\n<body>x</body>\n</html>\n";
    TMetaProj project;
    AddDescriptionAndRobots(project);
    TInsertNotes notes;
    const QByteArray once = InsertedInto(project, file, robots, &notes);
    EXPECT_EQ(once, QByteArray(robots)
                        .replace("<meta name=\"description\" content=\"Old\">\n", "")
                        .replace("<head>\n", "<head>\n<meta name=\"description\" content=\"New\" />\n"));
    EXPECT_EQ(notes.Kept, QStringList{"<meta name=\"robots\" content=\"noindex\">"});
    EXPECT_EQ(notes.NotWritten, QStringList{"<meta name=\"robots\" content=\"index, follow\" />"});
    ASSERT_EQ(project.InsertInHTMLFile(file), 0);
    EXPECT_EQ(qv::test::ReadBytes(file), once);

    const QByteArray around = "<?php if ( ! defined( 'DOING_AJAX' ) ) { ?>\n<!DOCTYPE html>\n<html>\n<head>\n<title>T</title>\n"
                              "<meta name=\"author\" content=\"Ann\">\n<meta name=\"description\" content=\"Old\">\n"
                              "</head>\n<body>x</body>\n</html>\n<?php } ?>\n";
    const auto written = [&around](const char *author, const char *description) {
        return QByteArray(around)
            .replace("<meta name=\"author\" content=\"Ann\">\n<meta name=\"description\" content=\"Old\">\n", "")
            .replace("<head>\n", QByteArray("<head>\n<meta name=\"author\" content=\"") + author
                                     + "\" />\n<meta name=\"description\" content=\"" + description + "\" />\n");
    };
    QByteArray page = around;
    for (const char *author : {"Bob", "Cy", "Cy"}) {
        SCOPED_TRACE(author);
        TMetaProj authors;
        authors.AddTag("author", author, {}, {});
        authors.AddTag("description", "New", {}, {});
        page = InsertedInto(authors, file, page, &notes);
        EXPECT_EQ(page, written(author, "New"));
        EXPECT_TRUE(notes.Kept.isEmpty());
    }
}

// Catches a head found where there is none usable, and a document changed although nothing
// was inserted.
TEST(MetaProjInsert, NeedsALineWithABareHeadTag)
{
    TMetaProj project;
    project.AddTag("description", "New", {}, {});
    QStringList empty;
    EXPECT_EQ(project.InsertInHTMLStrings(empty), 2);
    QStringList withAttributes = Lines("<html>\n<head lang=\"en\">\n<meta name=\"description\" content=\"Old\">\n</head>");
    const QStringList before = withAttributes;
    EXPECT_EQ(project.InsertInHTMLStrings(withAttributes), 1);
    EXPECT_EQ(withAttributes, before);

    QStringList twoHeads = Lines("<!-- <head> -->\n<html><head>\n</head>");
    ASSERT_EQ(project.InsertInHTMLStrings(twoHeads), 0);
    EXPECT_EQ(twoHeads[2], "<meta name=\"description\" content=\"New\" />") << "after the last head line";
}

// Catches a file written in the wrong character set or with other bytes changed: the new
// description must land in the page's own encoding, as references what the character set the
// page declares in plain HTML cannot hold (everything beyond ASCII where it declares none: a
// typed "–" written as UTF-8 into an ASCII theme whose server sends Latin-1 shows "â€“"),
// everything else byte for byte (a stray byte of a UTF-8 page too); and a page read in another
// character set than the one it declares (Cyrillic in a META or an XHTML page's XML declaration,
// Shift_JIS).
TEST(MetaProjInsert, FileKeepsItsCharacterSetAndItsOtherBytes)
{
    struct Case {
        const char *what;
        QByteArray head;        // up to and with the head line
        QByteArray kept;        // elements of the page that come back first in the block
        QByteArray body;        // the rest of the page
        QString description;
        QByteArray written;     // the description as the file must hold it
    };
    const QByteArray body = "<title>T</title>\r\n</head>\r\n<body>\xC3\xB6\r\n<pre>\r\n\r\n</pre></body></html>";
    const Case cases[] = {
        {"UTF-8 without byte order mark", "<html><head>\r\n", "", body, "M\u00FCller", "M\xC3\xBCller"},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF<html><head>\r\n", "", body, "M\u00FCller", "M\xC3\xBCller"},
        {"single bytes, no character set declared", "<html><head>\n", "", "</head><body>\xF6\x81\n",
         "M\u00FCller \u20AC \u0141", "M&#252;ller &#8364; &#321;"},
        {"ASCII, the character set declared by PHP", "<html><head>\n", "<meta charset=\"<?php bloginfo( 'charset' ); ?>\">\n",
         "</head><body>x</body>\n", "Caf\u00E9 \u2013 Shop", "Caf&#233; &#8211; Shop"},
        {"declared Windows-1252", "<html><head>\n", "<meta charset=\"windows-1252\">\n", "</head><body>\xF6</body>\n",
         "M\u00FCller \u20AC \u0141", "M\xFCller \x80 &#321;"},
        {"declared ISO-8859-2", "<html><head>\n", "<meta charset=\"iso-8859-2\">\n", "</head><body>\xB3</body>\n",
         "\u0141\u00F3d\u017A \u20AC", "\xA3\xF3\x64\xBC &#8364;"},
        {"declared UTF-8, a stray byte of another set", "<html><head>\n", "<meta charset=\"utf-8\">\n",
         "</head><body>\xF6</body>\n", "M\u00FCller", "M\xC3\xBCller"},
        {"declared windows-1251", "<html><head>\n", "<meta charset=\"windows-1251\">\n",
         QByteArray("</head><body>") + kWorld1251 + "</body>\n", "\u041F\u0440\u0438\u0432\u0435\u0442 \u00E9",
         QByteArray(kHello1251) + " &#233;"},
        {"declared Shift_JIS", "<html><head>\n", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n",
         QByteArray("</head><body>") + kKonSJIS + "</body>\n", "\u65E5\u672C \u00E9", QByteArray(kJapanSJIS) + " &#233;"},
        {"XHTML, windows-1251 in the XML declaration", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<html><head>\n", "",
         QByteArray("</head><body>") + kZhe1251 + "</body>\n", "\u041F\u0440\u0438\u0432\u0435\u0442 \u00E9",
         QByteArray(kHello1251) + " &#233;"},
    };
    QTemporaryDir folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = folder.filePath("page.html");
        const QByteArray eol = c.head.endsWith("\r\n") ? "\r\n" : "\n";
        ASSERT_TRUE(qv::test::WriteBytes(file, c.head + c.kept + "<meta name=\"description\" content=\"Old\">" + eol + c.body));
        TMetaProj project;
        project.AddTag("description", c.description, {}, {});
        ASSERT_EQ(project.InsertInHTMLFile(file), 0);
        EXPECT_EQ(qv::test::ReadBytes(file),
                  c.head + c.kept + "<meta name=\"description\" content=\"" + c.written + "\" />" + eol + c.body);
    }
}

// Catches the stray bytes of a UTF-8 page (Latin-1 letters in it) written as U+FFFD or as
// another element's byte where Insert moves the METAs that hold them into its block ahead of
// the title: each stays with its META, the others where they stood; the log shows U+FFFD.
TEST(MetaProjInsert, StrayBytesOfAUTF8PageStayWithTheirElements)
{
    TMetaProj project;
    project.AddTag("description", "New", {}, {});
    const QByteArray head = "<html>\n<head>\n<meta charset=\"utf-8\">\n";
    const QByteArray rest = "</head>\n<body>Stra\xDF" "e</body>\n</html>\n";
    const QByteArray page = head + "<title>Caf\xE9</title>\n<meta name=\"author\" content=\"M\xFCller\">\n"
                            "<meta name=\"keywords\" content=\"\xE4, \xF6\">\n<meta name=\"robots\" content=\"<?= $r ?> \xFC\">\n" + rest;
    QTemporaryDir folder;
    TInsertNotes notes;
    EXPECT_EQ(InsertedInto(project, folder.filePath("page.html"), page, &notes),
              head + "<meta name=\"author\" content=\"M\xFCller\" />\n<meta name=\"keywords\" content=\"\xE4, \xF6\" />\n"
                     "<meta name=\"description\" content=\"New\" />\n<title>Caf\xE9</title>\n"
                     "<meta name=\"robots\" content=\"<?= $r ?> \xFC\">\n" + rest);
    EXPECT_EQ(notes.Kept, QStringList{QString::fromUtf16(u"<meta name=\"robots\" content=\"<?= $r ?> \uFFFD\">")});
}

// Catches a generated private-use character (an icon font's U+E037 in a description) written as
// the stray byte B7 that its character stood for in a UTF-8 page with stray bytes: it is written
// as itself, the page's stray bytes and its own private-use character (U+E080) as they were.
TEST(MetaProjInsert, GeneratedPrivateUseCharactersAreThemselves)
{
    TMetaProj project;
    project.AddTag("description", "Play \uE037 now", {}, {});
    const QByteArray head = "<html>\n<head>\n<meta charset=\"utf-8\">\n";
    const QByteArray rest = "<title>Caf\xE9 \xEE\x82\x80</title>\n</head>\n<body>\xB7</body>\n</html>\n";
    QTemporaryDir folder;
    EXPECT_EQ(InsertedInto(project, folder.filePath("page.html"), head + rest),
              head + "<meta name=\"description\" content=\"Play \xEE\x80\xB7 now\" />\n" + rest);
}

// Catches a UTF-16 page written back in another character set or cut, and one whose bytes do
// not read as UTF-16 written with generated lines of single bytes: a page is written in UTF-16
// with its byte order mark, whole; one that cannot be written back as read is left alone.
TEST(MetaProjInsert, UTF16PagesAreWrittenInUTF16Whole)
{
    const char16_t *const page = u"<html>\r\n<head>\r\n<meta name=\"description\" content=\"Alt\">\r\n<title>Gr\u00FC\u00DFe</title>\r\n"
                                 u"</head>\r\n<body><p>\u20AC</p></body>\r\n</html>\r\n";
    const char16_t *const written = u"<html>\r\n<head>\r\n<meta name=\"description\" content=\"Gr\u00FC\u00DFe \U0001F600\" />\r\n"
                                    u"<title>Gr\u00FC\u00DFe</title>\r\n</head>\r\n<body><p>\u20AC</p></body>\r\n</html>\r\n";
    QTemporaryDir folder;
    const QString file = folder.filePath("page.html");
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        ASSERT_TRUE(qv::test::WriteBytes(file, UTF16(page, bigEndian)));
        TMetaProj project;
        project.AddTag("description", "Gr\u00FC\u00DFe \U0001F600", {}, {});
        ASSERT_EQ(project.InsertInHTMLFile(file), 0);
        EXPECT_EQ(qv::test::ReadBytes(file), UTF16(written, bigEndian));
    }
    const QByteArray cut = UTF16(page).chopped(1);
    ASSERT_TRUE(qv::test::WriteBytes(file, cut));
    TMetaProj project;
    project.AddTag("description", "New", {}, {});
    EXPECT_EQ(project.InsertInHTMLFile(file), 4);
    EXPECT_EQ(qv::test::ReadBytes(file), cut);
}

// Catches a file touched although nothing could be inserted, and missing files not told apart.
TEST(MetaProjInsert, FileIsLeftAloneWhenNothingIsInserted)
{
    QTemporaryDir folder;
    TMetaProj project;
    project.AddTag("description", "New", {}, {});
    const QByteArray page = "<html><head profile=\"x\">\n<meta name=\"description\" content=\"Old\">\n</head>\n";
    const QString file = folder.filePath("page.htm");
    ASSERT_TRUE(qv::test::WriteBytes(file, page));
    EXPECT_EQ(project.InsertInHTMLFile(file), 1);
    EXPECT_EQ(qv::test::ReadBytes(file), page);
    ASSERT_TRUE(qv::test::WriteBytes(file, ""));
    EXPECT_EQ(project.InsertInHTMLFile(file), 1);
    EXPECT_EQ(project.InsertInHTMLFile(folder.filePath("none.htm")), 2);
}

} // namespace
