// The meta-tag project: which tags it keeps, how it writes them, the rows it shows, and its
// ".mtg" file.

#include "metatags/MetaProj.h"

#include "persist/zbStorageError.h"

#include "QStringPrinter.h"
#include "TestFiles.h"

#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace qvMetaTags;

namespace {

// Catches a NAME taken for the wrong kind of tag: Dublin Core tags are kept apart from
// ordinary ones and are dropped without UseDC.
TEST(MetaProj, TagTypeFollowsTheName)
{
    const std::map<QString, THistoryType> cases = {
        {"DC.Language", dcLanguage},         {"dc.subject", dcSubject},       {"DC.Description", dcDescription},
        {"DC.Identifier", dcIdentifier},     {"DC.Source", dcSource},         {"DC.Relation.isPartOf", dcRelation},
        {"DC.Rights", dcRights},             {"DC.Type", dcType},             {"DC.Format.extent", dcFormat},
        {"DC.Date.modified", dcDate},        {"DC.Coverage.temporal", dcDate}, {"DC.Title", dcSimple},
        {"DC.Date.other", dcSimple},         {"keywords", dcStandart},        {"", dcStandart},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(MetaTagType(name), type) << qPrintable(name);
}

// Catches a Dublin Core tag slipping in without UseDC, and a second tag for a NAME that is
// already there.
TEST(MetaProj, KeepsOneOrdinaryTagPerNameAndDublinCoreOnlyWhenAsked)
{
    TMetaProj project;
    project.LoadFromString(R"(<meta name="DC.Title" content="T"><meta name="keywords" content="a">)"
                           R"(<META NAME="Keywords" CONTENT="b"><meta http-equiv="Refresh" content="5">)");
    ASSERT_EQ(project.Count(), 2);
    EXPECT_EQ(project.GetTag(0)->StoredContent(), "b");
    EXPECT_EQ(project.GetTag(0)->GetName(), "Keywords");
    EXPECT_EQ(project.GetTag(1)->GetEquiv(), "Refresh");

    project.SetUseDC(true);
    project.LoadFromString(R"(<meta name="DC.Title" content="T"><meta name="DC.Title" content="U">)");
    EXPECT_EQ(project.Count(), 2) << "Dublin Core tags are never merged";
}

// Catches "expires" contents written back wrongly: "0" and "never" stay, an Internet date is
// stored as that day and written as that day with the current time, anything else is "NEVER".
TEST(MetaProj, ExpiresIsStoredAsADayAndWrittenAsAnInternetDate)
{
    TMetaProj project;
    project.AddTag({}, "0", "expires", {});
    EXPECT_EQ(project.GetContent(), "<meta http-equiv=\"expires\" content=\"0\" />\r\n");
    project.AddTag({}, "never", "expires", {});
    EXPECT_EQ(project.GetContent(), "<meta http-equiv=\"expires\" content=\"never\" />\r\n");

    TMetaTag *tag = project.AddTag({}, "Sun, 06 Nov 1994 08:49:37 GMT", "Expires", {});
    EXPECT_EQ(tag->StoredContent(), ShortDateText(QDate(1994, 11, 6)));
    EXPECT_EQ(ShortDateFromText(tag->StoredContent()), QDate(1994, 11, 6));
    EXPECT_TRUE(QRegularExpression("^Sun, 6 Nov 1994 \\d\\d:\\d\\d:\\d\\d GMT$").match(tag->GetContent()).hasMatch())
        << qPrintable(tag->GetContent());

    tag->SetContent("some day");
    EXPECT_EQ(tag->GetContent(), "NEVER");
    EXPECT_EQ(tag->StoredContent(), "NEVER");
}

// Catches entities where none belong (the ampersand) or missing where asked for, a double
// quote that ends its attribute, and typed code written as code.
TEST(MetaProj, EncodingWritesEntitiesAndQuotesNeverBreakTheAttribute)
{
    int count = 0;
    const TSpecialSimbol *table = SpecialSimbols(&count);
    EXPECT_EQ(count, 104);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(table[i].Char != u'&' && table[i].Char != 182) << table[i].Entity;

    TMetaProj project;
    project.AddTag("author", "Müller & \"Söhne\" \u20AC", {}, {});
    EXPECT_TRUE(project.HasSpecialSimbols());
    EXPECT_EQ(project.GetContent(), "<meta name=\"author\" content=\"Müller & &quot;Söhne&quot; \u20AC\" />\r\n");
    project.SetEncode(true);
    EXPECT_EQ(project.GetContent(),
              "<meta name=\"author\" content=\"M&uuml;ller & &quot;S&ouml;hne&quot; &euro;\" />\r\n");
    project.AddTag("robots", "INDEX,FOLLOW", {}, {});
    EXPECT_TRUE(project.GetTag(1)->GetEncode()) << "a tag added later follows the project";

    // Typed code is text, with or without entities: it must not run in a server page.
    TMetaProj typed;
    typed.AddTag("description", "<?php echo 1; ?> <%= x %>", {}, {});
    EXPECT_EQ(typed.GetContent(), "<meta name=\"description\" content=\"&lt;?php echo 1; ?&gt; &lt;%= x %&gt;\" />\r\n");
}

// Catches a wrong document type form, the missing schema link before Dublin Core tags, a
// "NONE" scheme written out, and tags written although unchecked or empty.
TEST(MetaProj, GeneratedTextFollowsTheDocumentType)
{
    TMetaProj project;
    project.SetUseDC(true);
    project.AddTag("Keywords", "a, b", {}, {});
    project.AddTag("DC.Title", "Home", {}, "NONE");
    project.AddTag("DC.Date", "2024-01-02", {}, "W3CDTF");
    project.AddTag({}, "de", "Content-Language", {});
    project.AddTag("description", "  ", {}, {});
    project.AddTag("robots", "NOINDEX", {}, {})->SetGenerated(false);

    EXPECT_EQ(project.GetContent(), "<link rel=\"schema.dc\" href=\"http://purl.org/DC/elements/1.1/\" />\r\n"
                                    "<meta name=\"dc.title\" content=\"Home\" />\r\n"
                                    "<meta scheme=\"w3cdtf\" name=\"dc.date\" content=\"2024-01-02\" />\r\n"
                                    "<meta name=\"keywords\" content=\"a, b\" />\r\n"
                                    "<meta http-equiv=\"content-language\" content=\"de\" />\r\n");
    EXPECT_EQ(project.GetTag(1)->GetSchema(), "");
    project.SetDTDVersion(dtdHTML401);
    EXPECT_EQ(project.GetContent(), "<link rel=\"schema.DC\" href=\"http://purl.org/DC/elements/1.1/\">\r\n"
                                    "<META NAME=\"DC.Title\" CONTENT=\"Home\">\r\n"
                                    "<META SCHEME=\"W3CDTF\" NAME=\"DC.Date\" CONTENT=\"2024-01-02\">\r\n"
                                    "<META NAME=\"Keywords\" CONTENT=\"a, b\">\r\n"
                                    "<META HTTP-EQUIV=\"Content-Language\" CONTENT=\"de\">\r\n");
    project.SetUseDC(false);
    EXPECT_EQ(project.GetContent(), "<META NAME=\"Keywords\" CONTENT=\"a, b\">\r\n"
                                    "<META HTTP-EQUIV=\"Content-Language\" CONTENT=\"de\">\r\n");
}

// A list view that records its rows as text.
class RecordedRows : public TMetaTagListView {
public:
    void *AddRow(const TMetaTagRow &row) override
    {
        rows.push_back(Text(row));
        return reinterpret_cast<void *>(quintptr(rows.size()));
    }
    void UpdateRow(void *row, const TMetaTagRow &values) override { rows[Index(row)] = Text(values); }
    void RemoveRow(void *row) override { rows[Index(row)] = "<removed>"; }

    std::vector<QString> rows;

private:
    static QString Text(const TMetaTagRow &r)
    {
        return QStringList{r.Caption, r.Content, r.Schema, r.Equiv}.join(u'|') + (r.Checked ? "+" : "-");
    }
    static size_t Index(void *row) { return reinterpret_cast<quintptr>(row) - 1; }
};

// Catches rows that do not follow their tags (added, changed, unchecked, freed), and ordinary
// tags listed one by one while Dublin Core is on.
TEST(MetaProj, RowsFollowTheirTags)
{
    RecordedRows generate, nodes;
    TMetaProj project;
    project.SetGenerateList(&generate);
    project.SetNodeList(&nodes);
    project.AddTag("author", "A", {}, {});
    project.AddTag({}, "never", "expires", {});
    project.SetStandartTag("author", "B", {});
    project.GetTag(1)->SetGenerated(false);
    EXPECT_EQ(generate.rows, (std::vector<QString>{"author|B||+", "expires|never||expires-"}));
    project.Delete(0);
    EXPECT_EQ(generate.rows[0], "<removed>");

    project.Clear();
    EXPECT_EQ(generate.rows[1], "<removed>");

    RecordedRows shared, dublinCore;
    TMetaProj withDC;
    withDC.SetGenerateList(&shared);
    withDC.SetNodeList(&dublinCore);
    withDC.SetUseDC(true);
    withDC.AddTag("author", "A", {}, {});
    withDC.AddTag("DC.Title", "T", {}, "S");
    withDC.AddTag("robots", "NOINDEX", {}, {});
    EXPECT_EQ(shared.rows, (std::vector<QString>{"STANDARD META|||+", "DC.Title|T|S|+"}));
    EXPECT_EQ(dublinCore.rows, (std::vector<QString>{"DC.Title|T|S|-"}));
    withDC.Delete(0);
    EXPECT_EQ(shared.rows[0], "STANDARD META|||+") << "still the row of robots";
    withDC.Clear();
    EXPECT_EQ(shared.rows, (std::vector<QString>{"<removed>", "<removed>"}));
    EXPECT_EQ(dublinCore.rows, (std::vector<QString>{"<removed>"}));
}

// Catches a ".mtg" saved under a name without extension, characters lost on the way out, and
// a missing file not reported with its name.
TEST(MetaProj, MetaTagFileIsTheGeneratedText)
{
    QTemporaryDir folder;
    TMetaProj project;
    project.AddTag("author", "Müller", {}, {});
    project.SaveToFile(folder.filePath("tags"));
    EXPECT_EQ(project.CurrentFileName(), folder.filePath("tags.mtg"));
    EXPECT_EQ(qv::test::ReadBytes(folder.filePath("tags.mtg")), "<meta name=\"author\" content=\"M\xFCller\" />\r\n");

    project.AddTag("description", "Łódź", {}, {});
    project.SaveToFile(folder.filePath("tags.mtg"));
    EXPECT_TRUE(qv::test::ReadBytes(folder.filePath("tags.mtg")).startsWith("\xEF\xBB\xBF<meta name=\"author\""));

    TMetaProj reread;
    reread.LoadFromFile(folder.filePath("tags.mtg"));
    EXPECT_EQ(reread.GetContent(), project.GetContent());
    EXPECT_EQ(reread.CurrentFileName(), folder.filePath("tags.mtg"));

    ASSERT_TRUE(qv::test::WriteBytes(folder.filePath("page.html"), "<meta name=\"author\" content=\"X\">"));
    reread.LoadFromFile(folder.filePath("page.html"));
    EXPECT_EQ(reread.CurrentFileName(), "") << "only a meta-tag file becomes the project's file";

    try {
        reread.LoadFromFile(folder.filePath("none.mtg"));
        FAIL() << "no error for a missing file";
    } catch (const EStorageError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could not find file \"%1\".").arg(folder.filePath("none.mtg")));
    }
}

} // namespace
