/*
 * Writes a QObject and what it holds as nested property elements, and fills an existing object
 * from such a document. WriteProperties and WriteObjectContent call each other to go down the
 * tree, and ReadProperties and ReadObjectContent do the same on the way back. Reading goes by the
 * name and kind attributes; the type attribute is written but not consulted. Scalars equal to
 * their default are left out of the document, and reading leaves absent properties alone, so the
 * target should start with its defaults.
 */
#include "persist/zbXmlStorage.h"

#include "persist/zbCollections.h"
#include "persist/zbProperties.h"
#include "persist/zbStorageError.h"

#include <QDomDocument>
#include <QXmlStreamWriter>

namespace zb {

namespace {

void WriteProperties(QXmlStreamWriter &xml, const QObject &object);

// Writes the content of the property element that WriteProperties has opened. The attributes must
// be written by then, since QXmlStreamWriter takes none once content has begun.
void WriteObjectContent(QXmlStreamWriter &xml, const QObject &object, const QMetaProperty &prop, TPropertyClass cls)
{
    switch (cls) {
    case TPropertyClass::StringList:
        for (const QString &line : prop.read(&object).toStringList())
            xml.writeTextElement(QStringLiteral("line"), line);
        break;
    case TPropertyClass::Binary:
        xml.writeCharacters(QString::fromLatin1(prop.read(&object).toByteArray().toBase64()));
        break;
    case TPropertyClass::Collection:
        if (const auto *collection = qobject_cast<const TCollection *>(ObjectValue(object, prop))) {
            for (int i = 0; i < collection->Count(); ++i) {
                const TCollectionItem *item = collection->Item(i);
                xml.writeStartElement(QStringLiteral("item"));
                // The class name is put down for information; on reading, the collection's AddItem
                // decides what is created.
                xml.writeAttribute(QStringLiteral("type"), QString::fromLatin1(item->metaObject()->className()));
                WriteProperties(xml, *item);
                xml.writeEndElement();
            }
        }
        break;
    case TPropertyClass::Object:
        if (const QObject *nested = ObjectValue(object, prop))
            WriteProperties(xml, *nested);
        break;
    default:
        Q_ASSERT(false);
        break;
    }
}

void WriteProperties(QXmlStreamWriter &xml, const QObject &object)
{
    for (const QMetaProperty &prop : PublishedProperties(*object.metaObject())) {
        const TPropertyClass cls = ClassifyProperty(prop);
        if (!prop.isStored() || cls == TPropertyClass::Unsupported)
            continue;
        const bool isObject = IsObjectClass(cls);
        // The default test is for scalars alone. An empty string list is therefore still written,
        // as an element without lines, and empties the target's list when read.
        if (!isObject && IsDefaultValue(object, prop, cls))
            continue;
        xml.writeStartElement(QStringLiteral("property"));
        xml.writeAttribute(QStringLiteral("name"), QString::fromLatin1(prop.name()));
        xml.writeAttribute(QStringLiteral("type"), TypeNameOf(object, prop, cls));
        xml.writeAttribute(QStringLiteral("kind"), QString::number(TypeKindOf(cls)));
        if (isObject)
            WriteObjectContent(xml, object, prop, cls);
        else
            xml.writeAttribute(QStringLiteral("value"), ValueToText(prop, cls, prop.read(&object)));
        xml.writeEndElement();
    }
}

// The kinds a file may carry for a property of this class; anything else is a mismatch.
bool KindFits(int kind, TPropertyClass cls)
{
    switch (cls) {
    case TPropertyClass::Integer: return kind == tkInteger || kind == tkChar || kind == tkWChar;
    case TPropertyClass::Int64: return kind == tkInt64;
    case TPropertyClass::Boolean:
    case TPropertyClass::Enumeration: return kind == tkEnumeration;
    case TPropertyClass::Set: return kind == tkSet;
    case TPropertyClass::Float: return kind == tkFloat;
    case TPropertyClass::String:
        return kind == tkString || kind == tkLString || kind == tkWString || kind == tkUString;
    case TPropertyClass::StringList:
    case TPropertyClass::Binary:
    case TPropertyClass::Collection:
    case TPropertyClass::Object: return kind == tkClass;
    case TPropertyClass::Unsupported: return false;
    }
    return false;
}

// Collects the direct child elements, passing over text and comments between them.
QList<QDomElement> ChildElements(const QDomElement &parent)
{
    QList<QDomElement> result;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        result << e;
    return result;
}

void ReadProperties(const QDomElement &parent, QObject &target);

void ReadObjectContent(const QDomElement &element, QObject &target, const QMetaProperty &prop, TPropertyClass cls)
{
    switch (cls) {
    case TPropertyClass::StringList: {
        QStringList lines;
        // Each child element counts as one line, whatever its tag is called.
        for (const QDomElement &line : ChildElements(element))
            lines << line.text();
        if (prop.isWritable())
            prop.write(&target, lines);
        break;
    }
    case TPropertyClass::Binary:
        if (prop.isWritable())
            prop.write(&target, QByteArray::fromBase64(element.text().trimmed().toLatin1()));
        break;
    case TPropertyClass::Collection:
        if (auto *collection = qobject_cast<TCollection *>(ObjectValue(target, prop))) {
            collection->BeginUpdate();
            // The items of the file replace those already there. The update bracket encloses both
            // the clearing and the refilling.
            collection->Clear();
            for (const QDomElement &item : ChildElements(element))
                ReadProperties(item, *collection->AddItem());
            collection->EndUpdate();
        }
        break;
    case TPropertyClass::Object:
        if (QObject *nested = ObjectValue(target, prop))
            ReadProperties(element, *nested);
        break;
    default:
        break;
    }
}

// Lenient by design of its tests: an unknown name, a kind that does not fit or a missing setter
// skips that element, and the property keeps its value. Names match without regard to letter case.
void ReadProperties(const QDomElement &parent, QObject &target)
{
    for (const QDomElement &element : ChildElements(parent)) {
        const std::optional<QMetaProperty> prop =
            FindProperty(*target.metaObject(), element.attribute(QStringLiteral("name")));
        if (!prop)
            continue;
        const TPropertyClass cls = ClassifyProperty(*prop);
        bool kindOk = false;
        // A missing kind attribute reads as empty text, fails the conversion and skips the
        // element. So does kind 18 on an Integer property.
        const int kind = element.attribute(QStringLiteral("kind")).toInt(&kindOk);
        if (!kindOk || !KindFits(kind, cls))
            continue;
        if (IsObjectClass(cls)) {
            // Collections and nested objects are filled in place, so they need no setter.
            ReadObjectContent(element, target, *prop, cls);
            continue;
        }
        if (!prop->isWritable())
            continue;
        // A missing value attribute gives empty text, which sets a String to empty but leaves an
        // Integer unchanged, because it does not parse.
        const QString text = element.attribute(QStringLiteral("value"));
        std::optional<QVariant> value = TextToValue(*prop, cls, text);
        // Int64 is the exception among the scalars: text that does not parse stores 0 instead of
        // keeping the old value.
        if (!value && cls == TPropertyClass::Int64)
            value = QVariant(qint64(0));
        if (value)
            prop->write(&target, *value);
    }
}

} // namespace

// Builds the document in memory, with the root element carrying the object's run-time class name.
QByteArray ExportToXml(const QObject &object)
{
    // The declaration is written by hand: the writer would spell the encoding "UTF-8".
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartElement(QStringLiteral("object"));
    xml.writeAttribute(QStringLiteral("class"), QString::fromLatin1(object.metaObject()->className()));
    WriteProperties(xml, object);
    xml.writeEndElement();
    xml.writeEndDocument();
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + body;
}

void ImportFromXml(const QByteArray &xml, QObject &target)
{
    QDomDocument doc;
    QString error;
    int line = 0;
    int column = 0;
    // The whole text is parsed before the target is touched, so malformed XML raises the error
    // with the target unchanged.
    if (!doc.setContent(xml, &error, &line, &column))
        throw EStorageError(QStringLiteral("%1 (line %2, column %3)").arg(error).arg(line).arg(column));
    // The root's tag and class attribute are not compared with the target; its child elements are
    // matched by property name alone.
    ReadProperties(doc.documentElement(), target);
}

} // namespace zb
