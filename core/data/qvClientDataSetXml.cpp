// The XML data packet writer of TClientDataSet: the layout other data access tools read
// (METADATA/FIELDS, then ROWDATA with one ROW element a record).

#include "data/qvClientDataSet.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace qv {
namespace {

// Turns the stored rows of a data set into one XML byte array built whole in memory, and
// optionally writes it to disk. The field definitions are written first, then the records, both
// driven by the same list of data fields so that attribute names match the declared ones. Two
// switches over the field type must agree: one names the type in the metadata, the other formats
// the values.
struct TPacketType {
    const char *type;
    const char *subtype; // nullptr: none
};

// switch without default: a new field type must be given its packet type here.
TPacketType PacketType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftAutoInc: return {"i4", "Autoinc"};
    case TFieldType::ftString: return {"string", nullptr};
    case TFieldType::ftInteger: return {"i4", nullptr};
    case TFieldType::ftBoolean: return {"boolean", nullptr};
    case TFieldType::ftFloat: return {"r8", nullptr};
    case TFieldType::ftCurrency: return {"r8", "Money"};
    case TFieldType::ftDateTime: return {"dateTime", nullptr};
    case TFieldType::ftBlob: return {"bin.hex", "Binary"};
    }
    return {"string", nullptr};
}

// Expects a non-null value, because a null would come out as an ordinary one, such as 0 or FALSE.
QString PacketValue(TFieldType type, const QVariant &value)
{
    switch (type) {
    case TFieldType::ftBoolean: return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TFieldType::ftFloat:
    // 17 significant digits let a double read back exactly: 0.1 becomes 0.10000000000000001.
    case TFieldType::ftCurrency: return QString::number(value.toDouble(), 'g', 17);
    case TFieldType::ftDateTime:
        // Milliseconds follow the seconds without a separator: 14:07:09.050 on 5 March 2024 gives
        // 20240305T14:07:09050.
        return value.toDateTime().toString(QStringLiteral("yyyyMMdd'T'hh:mm:sszzz"));
    case TFieldType::ftBlob: return QString::fromLatin1(value.toByteArray().toHex());
    case TFieldType::ftAutoInc:
    case TFieldType::ftInteger: return QString::number(value.toLongLong());
    case TFieldType::ftString: return value.toString();
    }
    return value.toString();
}

} // namespace

QByteArray TClientDataSet::XMLDataPacket() const
{
    // Holds positions in m_fields, not a running count: with a calculated field between two data
    // fields the list is 0, 2.
    QList<int> fields;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].Kind == TFieldKind::fkData)
            fields << i;
    QByteArray packet;
    QXmlStreamWriter xml(&packet);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (int i : fields) {
        const TFieldDef &def = m_fields[i];
        const TPacketType type = PacketType(def.Type);
        // An empty element takes the attributes written after it and closes itself at the next
        // element, so it needs no writeEndElement.
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), def.Name);
        xml.writeAttribute(QStringLiteral("fieldtype"), QString::fromLatin1(type.type));
        if (def.Required)
            xml.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (type.subtype)
            xml.writeAttribute(QStringLiteral("SUBTYPE"), QString::fromLatin1(type.subtype));
        if (def.Type == TFieldType::ftString)
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(def.Size));
    }
    xml.writeEndElement(); // FIELDS
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement(); // METADATA
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (int record = 0; record < StoredCount(); ++record) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (int i : fields) {
            const QVariant value = Value(record, i);
            // A missing attribute is how a reader tells null from 0 or FALSE.
            if (!value.isNull())
                xml.writeAttribute(m_fields[i].Name, PacketValue(m_fields[i].Type, value));
        }
    }
    xml.writeEndElement(); // ROWDATA
    xml.writeEndElement(); // DATAPACKET
    xml.writeEndDocument();
    return packet;
}

void TClientDataSet::SaveToXMLFile(const QString &fileName) const
{
    QSaveFile file(fileName);
    // The order matters: QSaveFile writes to a temporary file and only commit replaces the target,
    // so a failure at any step leaves an existing file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(XMLDataPacket()) < 0 || !file.commit())
        throw EDataSetError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

} // namespace qv
