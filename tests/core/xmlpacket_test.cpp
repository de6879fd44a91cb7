// The XML data packet of a client data set: what other tools read of engine reports.

#include "data/qvClientDataSet.h"
#include "data/qvLookupTables.h"

#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// What a test compares of a packet: the field definitions by name, and one attribute set per row
// in document order.
struct Packet {
    QHash<QString, QStringList> fields; // name -> type, width
    QList<QXmlStreamAttributes> rows;
};

// Walks the stream once and keeps only FIELD and ROW start tags, so the nesting around them is not
// checked. An absent attribute reads as an empty text, which keeps each field's list at two
// entries.
Packet ReadPacket(const QByteArray &xml)
{
    Packet packet;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == QLatin1String("FIELD"))
            packet.fields[a.value("attrname").toString()] = {a.value("fieldtype").toString(), a.value("WIDTH").toString()};
        else if (reader.name() == QLatin1String("ROW"))
            packet.rows << a;
    }
    // Malformed XML also ends the loop, because atEnd() is true after an error; this check tells
    // that apart from a complete packet.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return packet;
}

} // namespace

// Catches values that break the XML (quotes, "<", "&", line breaks), missing field types and
// widths, and null values written as empty texts.
TEST(XmlPacket, EngineRecordReadsBackWithItsFieldsAndValues)
{
    TClientDataSet engine(QStringLiteral("SearchEngine"));
    DefineSearchEngine(engine);
    engine.CreateDataSet();
    engine.Append();
    engine.SetField("Name", "a \"b\" <c> & d");
    engine.SetField("URL", "http://e.test/?a=1&b=2");
    // A parser turns a raw line break inside an attribute into a space, so this value survives
    // only if it is written as a character reference.
    engine.SetField("Comments", "line 1\nline 2");
    engine.SetField("Country_ID", 49);
    engine.SetField("Language_ID", 33);
    engine.SetField("EngineType_ID", 2);
    engine.SetField("EncodeURL", false);
    engine.SetField("SubManual", true);
    engine.SetField("Importance_ID", 2);
    engine.SetField("Status_ID", 0);
    engine.Post();

    QTemporaryDir dir;
    const QString file = dir.filePath("engine.xml");
    engine.SaveToXMLFile(file);
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const Packet packet = ReadPacket(read.readAll());
    EXPECT_EQ(packet.fields.value("Name"), QStringList({"string", "100"}));
    // value(0) gives an empty text when the field is missing, so the comparison fails without an
    // invalid index.
    EXPECT_EQ(packet.fields.value("Country_ID").value(0), "i4");
    EXPECT_EQ(packet.fields.value("SubManual").value(0), "boolean");
    EXPECT_FALSE(packet.fields.contains("tName")) << "only stored fields";
    // Must stop the test on failure, since first() on an empty list is invalid.
    ASSERT_EQ(packet.rows.size(), 1);
    const QXmlStreamAttributes &row = packet.rows.first();
    EXPECT_EQ(row.value("Name"), QLatin1String("a \"b\" <c> & d"));
    EXPECT_EQ(row.value("URL"), QLatin1String("http://e.test/?a=1&b=2"));
    EXPECT_EQ(row.value("Comments"), QLatin1String("line 1\nline 2"));
    EXPECT_EQ(row.value("Country_ID"), QLatin1String("49"));
    EXPECT_EQ(row.value("EncodeURL"), QLatin1String("FALSE"));
    EXPECT_EQ(row.value("SubManual"), QLatin1String("TRUE"));
    // The test never sets ID; the number comes from the data set itself.
    EXPECT_EQ(row.value("ID"), QLatin1String("32000"));
    // hasAttribute is needed here because value() is empty for a missing attribute and for an
    // empty one alike.
    EXPECT_FALSE(row.hasAttribute("SubURL")) << "null values are left out";
}

// Catches a failed write reported as success.
TEST(XmlPacket, UnwritableFileRaises)
{
    TClientDataSet table(QStringLiteral("T"));
    table.AddField("Name", TFieldType::ftString, 10);
    table.CreateDataSet();
    EXPECT_THROW(table.SaveToXMLFile("/nonexistent-folder/x.xml"), EDataSetError);
}
