// The update service's XML tree: what a document gives, the look-up rules, errors and saving.

#include "QStringPrinter.h"
#include "zbXML.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using zb::TXmlNode;
using zb::TXmlParser;

namespace {

TXmlParser &Loaded(TXmlParser &parser, const QByteArray &document)
{
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    parser.LoadFromStream(buffer);
    return parser;
}

struct ReadCase {
    const char *what;
    QByteArray document;
    std::function<QString(const TXmlNode &root)> read;
    QString expected;
};

} // namespace

// Catches entities decoded twice or not at all, text taken from the wrong place, and the
// constructs the old hand-made reading got wrong (comments, quotes in text, single quotes,
// character references, the byte order mark).
TEST(XmlParser, ReadsWhatTheDocumentSays)
{
    auto attr = [](const char *name) { return [name](const TXmlNode &r) { return r.GetAttribute(name); }; };
    auto text = [](const TXmlNode &r) { return r.Text; };
    auto names = [](const TXmlNode &r) {
        QStringList list;
        for (int i = 0; i < r.ChildNodes.Count(); ++i)
            list << r.ChildNodes.GetItem(i)->NodeName;
        return list.join(u',');
    };
    const ReadCase cases[] = {
        {"escaped entity in an attribute stays escaped once", R"(<r a="&amp;quot;"/>)", attr("a"), "&quot;"},
        {"entities in a text", "<r>&lt;b&gt;</r>", text, "<b>"},
        {"escaped entity in a text", "<r>&amp;lt;</r>", text, "&lt;"},
        {"missing attribute", "<r/>", attr("a"), ""},
        {"missing child", "<r><a>x</a></r>", [](const TXmlNode &r) { return r.GetChildValue("b"); }, ""},
        {"child value", "<r><a> x </a></r>", [](const TXmlNode &r) { return r.GetChildValue("A"); }, "x"},
        {"text before the first child, trimmed", "<r>\n head <c>x</c> tail</r>", text, "head"},
        {"attribute value trimmed", "<r a=\" 11.2.1 \"/>", attr("a"), "11.2.1"},
        {"comment skipped", "<r><!-- <x> --><a/><b/></r>", names, "a,b"},
        {"document type skipped", "<!DOCTYPE r><r><a/><b/></r>", names, "a,b"},
        {"processing instruction skipped", "<r><?pi x?><a/></r>", names, "a"},
        {"double quote in a text", "<r>say \"hi<a/><b/></r>", names, "a,b"},
        {"double quote in a text kept", "<r>say \"hi<a/></r>", text, "say \"hi"},
        {"single-quoted attribute", "<r a='1 2'/>", attr("a"), "1 2"},
        {"character references", "<r>&#60;&#x3E;</r>", text, "<>"},
        {"CDATA is text", "<r><![CDATA[<x>]]></r>", text, "<x>"},
        {"byte order mark", "\xEF\xBB\xBF<r><a/></r>", names, "a"},
        {"blank before the root", " \n<r><a/></r>", names, "a"},
        {"names keep their prefix", "<r><x:a xmlns:x=\"u\"/></r>", names, "x:a"},
    };
    for (const ReadCase &c : cases) {
        TXmlParser parser;
        try {
            EXPECT_EQ(c.read(*Loaded(parser, c.document).Root()), c.expected) << c.what;
        } catch (const std::exception &e) {
            ADD_FAILURE() << c.what << ": " << e.what();
        }
    }
}

// Catches a declaration lost or an instruction named "xml..." taken for it, and a header that
// forgets its attributes on the next load without declaration.
TEST(XmlParser, HeaderCarriesTheDeclaration)
{
    TXmlParser parser;
    EXPECT_EQ(parser.Header()->NodeName, "?xml");
    EXPECT_EQ(parser.Header()->GetAttribute("version"), "1.0");
    Loaded(parser, R"(<?xml version="1.0" encoding="UTF-8"?><?xml-stylesheet href="s.xsl"?><r/>)");
    EXPECT_EQ(parser.Header()->GetAttribute("encoding"), "UTF-8");
    EXPECT_FALSE(parser.Header()->HasAttribute("href"));
    Loaded(parser, "<s/>");
    EXPECT_EQ(parser.Header()->GetAttribute("encoding"), "UTF-8");
    EXPECT_EQ(parser.Root()->NodeName, "s");
}

// Catches a partial tree left behind by a broken document (the update check read it as
// "nothing new"): every one raises with its position and leaves the root without children.
TEST(XmlParser, DocumentThatIsNotWellFormedRaisesAndLeavesTheTreeCleared)
{
    const struct {
        const char *what;
        QByteArray document;
    } cases[] = {
        {"two top-level elements", "<a/><b/>"},
        {"mismatched end tag", "<r><a></b></r>"},
        {"bytes that are not UTF-8", "<r>\xFF</r>"},
        {"empty text", ""},
        {"blank before the declaration", " <?xml version=\"1.0\"?><r/>"},
        {"unknown entity", "<r>&nbsp;</r>"},
        {"cut off", "<r><a>"},
        {"entity expansion beyond the limit",
         "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><r>&c;</r>"},
    };
    for (const auto &c : cases) {
        TXmlParser parser;
        Loaded(parser, "<r><old/></r>");
        try {
            Loaded(parser, c.document);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const zb::EXmlError &e) {
            EXPECT_GE(e.Line, 1) << c.what;
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("line")) << c.what << ": " << e.what();
        }
        EXPECT_FALSE(parser.Root()->HasChildNodes()) << c.what;
    }
}

// Catches the two name rules swapped or made alike: child lists lower-case fully, a node's
// own Find only A-Z; attributes lower-case the stored name in A-Z only.
TEST(XmlParser, LookupRulesForNodesAndAttributes)
{
    TXmlParser parser;
    const TXmlNode &root = *Loaded(parser, "<r NUMBER=\"1\" x=\"2\" \xC3\x89t\xC3\xA9=\"3\"><\xC3\x84rger>k</\xC3\x84rger></r>").Root();
    EXPECT_EQ(root.GetAttribute("number"), "1");
    EXPECT_EQ(root.GetAttribute("Number"), "1");
    EXPECT_EQ(root.GetAttribute("X"), "2");
    EXPECT_FALSE(root.HasAttribute(QString::fromUtf8("\xC3\x89t\xC3\xA9"))); // stored "Été" is never found
    const QString lowerUmlaut = QString::fromUtf8("\xC3\xA4rger"), upperUmlaut = QString::fromUtf8("\xC3\x84RGER");
    EXPECT_NE(root.GetChildNode(lowerUmlaut), nullptr);
    EXPECT_EQ(root.GetChildValue(upperUmlaut), "k");
    EXPECT_EQ(root.Find(lowerUmlaut), nullptr);
    EXPECT_NE(root.Find(upperUmlaut), nullptr);
}

// Catches SetAttribute appending a second attribute or keeping the old spelling.
TEST(XmlParser, SetAttributeKeepsThePlaceAndTakesTheNewSpelling)
{
    TXmlNode node;
    node.SetAttribute("a", "1")->SetAttribute("b", "2")->SetAttribute("A", "3");
    ASSERT_EQ(node.Attributes().Count(), 2);
    EXPECT_EQ(node.Attributes().GetItem(0)->Name, "A");
    EXPECT_EQ(node.Attributes().GetItem(0)->Value, "3");
    node.SetAttr("B", "4");
    EXPECT_EQ(node.GetAttribute("b"), "4");
}

// Catches saving the changed tree, or the text re-encoded (a byte order mark lost).
TEST(XmlParser, SavingWritesTheTextAsLoaded)
{
    const QByteArray document = "\xEF\xBB\xBF<r a=\"1\"><c>x</c></r>";
    TXmlParser parser;
    Loaded(parser, document);
    parser.Root()->SetAttribute("a", "2");
    parser.Root()->AddChild("new");
    QTemporaryDir dir;
    const QString file = dir.filePath("saved.xml");
    parser.SaveToFile(file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), document);

    TXmlParser reread;
    reread.LoadFromFile(file);
    EXPECT_EQ(reread.Root()->GetAttribute("a"), "1");
    EXPECT_THROW(reread.LoadFromFile(dir.filePath("missing.xml")), zb::EXmlFileError);
}

// Catches LoadText taking the characters as text instead of as the bytes of the document.
TEST(XmlParser, LoadTextReadsOneByteACharacter)
{
    TXmlParser parser;
    parser.LoadText(QString::fromLatin1("<r>\xC3\xA4</r>")); // the UTF-8 bytes of "ä", one a character
    EXPECT_EQ(parser.Root()->Text, QString::fromUtf8("\xC3\xA4"));
}

// Catches recursion over the depth in reading, copying or freeing: a deep document would
// exhaust the stack.
TEST(XmlParser, DeepDocumentNeitherRecursesNorLeaks)
{
    constexpr int depth = 200000;
    const QByteArray document = QByteArray("<a>").repeated(depth) + "x" + QByteArray("</a>").repeated(depth);
    TXmlParser parser;
    Loaded(parser, document);
    const TXmlNode *node = parser.Root();
    int levels = 1;
    while (node->HasChildNodes()) {
        node = node->ChildNodes.GetItem(0);
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(node->Text, "x");
    zb::TXmlNodeList copies;
    copies.Add();
    copies.SetItem(0, *parser.Root());
    EXPECT_EQ(copies.GetItem(0)->ChildNodes.GetItem(0)->Parent, copies.GetItem(0));
}
