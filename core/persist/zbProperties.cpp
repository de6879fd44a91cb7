/*
 * Reads Qt's meta-object data to sort properties into kinds and to turn their values into text and
 * back. ClassifyProperty picks the TPropertyClass, and callers hand it to the type, text and
 * default functions, which switch on it. That class must have been worked out for the same
 * property: the Set branches use the result of FindEnumSetType without a null test. IsDefaultValue
 * joins DeclaredDefault, TextToValue and ValueToText, while AssignProperties copies values
 * directly without going through text. No state is kept between calls.
 */
#include "persist/zbProperties.h"

#include "persist/zbCollections.h"
#include "persist/zbEnumSet.h"

#include <QLocale>

namespace zb {

QList<QMetaProperty> PublishedProperties(const QMetaObject &meta)
{
    QList<QMetaProperty> result;
    // Qt numbers inherited properties before a class's own, so starting at QObject's count leaves
    // out objectName and keeps the order from ancestor to descendant.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta.propertyCount(); ++i)
        result << meta.property(i);
    return result;
}

std::optional<QMetaProperty> FindProperty(const QMetaObject &meta, const QString &name)
{
    // The exact spelling is tried first, so it wins when two names differ in letter case alone. A
    // result of -1, or an index that belongs to QObject itself, fails the range test and goes on
    // to the search without regard to case, which also looks past QObject's properties.
    const int exact = meta.indexOfProperty(name.toLatin1().constData());
    if (exact >= QObject::staticMetaObject.propertyCount())
        return meta.property(exact);
    for (const QMetaProperty &prop : PublishedProperties(meta))
        if (name.compare(QLatin1String(prop.name()), Qt::CaseInsensitive) == 0)
            return prop;
    return std::nullopt;
}

QMetaEnum EnumeratorOf(const QMetaProperty &prop)
{
    if (prop.isEnumType())
        return prop.enumerator();
    // When the property does not report an enumeration itself, its registered type may still be
    // one. The type's meta-object is then the class or namespace that declares the enum, and
    // without it there are no identifiers to look up, so an invalid QMetaEnum is returned.
    const QMetaType type = prop.metaType();
    const QMetaObject *scope = type.metaObject();
    if (!(type.flags() & QMetaType::IsEnumeration) || !scope)
        return QMetaEnum();
    // Enumerators are looked up by their bare name, so the scope is cut off: "zb::TKind" splits at
    // the colons into "zb", "" and "TKind", and the last part is used.
    const QByteArray name = QByteArray(type.name()).split(':').constLast();
    const int index = scope->indexOfEnumerator(name.constData());
    return index >= 0 ? scope->enumerator(index) : QMetaEnum();
}

namespace {

// Enumeration values travel as their ordinal, whatever the enum's underlying size.
int EnumOrdinal(const QVariant &value)
{
    const QMetaType type = value.metaType();
    if (!(type.flags() & QMetaType::IsEnumeration))
        return value.toInt();
    // The storage is read at the enum's own width. Reading four bytes for an enum of one byte
    // would take in bytes that are not part of the value.
    switch (type.sizeOf()) {
    case 1: return *static_cast<const qint8 *>(value.constData());
    case 2: return *static_cast<const qint16 *>(value.constData());
    case 8: return int(*static_cast<const qint64 *>(value.constData()));
    default: return *static_cast<const qint32 *>(value.constData());
    }
}

// Counterpart of EnumOrdinal: makes a variant of the property's own enum type and puts the ordinal
// into its storage at the matching width. A property whose type is not registered as an
// enumeration gets a plain int instead.
QVariant EnumVariant(const QMetaProperty &prop, int ordinal)
{
    const QMetaType type = prop.metaType();
    if (!(type.flags() & QMetaType::IsEnumeration))
        return QVariant(ordinal);
    QVariant value(type);
    void *data = value.data();
    switch (type.sizeOf()) {
    case 1: *static_cast<qint8 *>(data) = qint8(ordinal); break;
    case 2: *static_cast<qint16 *>(data) = qint16(ordinal); break;
    case 8: *static_cast<qint64 *>(data) = ordinal; break;
    default: *static_cast<qint32 *>(data) = ordinal; break;
    }
    return value;
}

} // namespace

// The tests run from the special to the general: object pointers, then enumerations, then sets,
// and last the built-in type ids. A type that none of them knows becomes Unsupported, which the
// copy and the XML form leave out.
TPropertyClass ClassifyProperty(const QMetaProperty &prop)
{
    const QMetaType type = prop.metaType();
    if (type.flags() & QMetaType::PointerToQObject) {
        const QMetaObject *meta = type.metaObject();
        // The inherits test also holds for TCollection itself. A pointer type without a
        // meta-object is treated as a plain Object.
        return meta && meta->inherits(&TCollection::staticMetaObject) ? TPropertyClass::Collection
                                                                      : TPropertyClass::Object;
    }
    // Flag enumerations are turned away here, because they may hold several identifiers at once;
    // they can still be recognised as a set by the next test.
    if (EnumeratorOf(prop).isValid() && !EnumeratorOf(prop).isFlag())
        return TPropertyClass::Enumeration;
    if (FindEnumSetType(type))
        return TPropertyClass::Set;
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
        return TPropertyClass::Integer;
    case QMetaType::LongLong:
        return TPropertyClass::Int64;
    case QMetaType::Bool:
        return TPropertyClass::Boolean;
    case QMetaType::Double:
        return TPropertyClass::Float;
    case QMetaType::QString:
        return TPropertyClass::String;
    case QMetaType::QStringList:
        return TPropertyClass::StringList;
    case QMetaType::QByteArray:
        return TPropertyClass::Binary;
    default:
        return TPropertyClass::Unsupported;
    }
}

// Also true for StringList and Binary, which hold no QObject but share the tkClass kind. The XML
// code uses this to choose between element content and a value attribute.
bool IsObjectClass(TPropertyClass cls)
{
    return TypeKindOf(cls) == tkClass;
}

// Several classes share one number: Boolean and Enumeration both give 3, and the four classes with
// element content all give 7. The number alone therefore does not lead back to a TPropertyClass.
TTypeKind TypeKindOf(TPropertyClass cls)
{
    switch (cls) {
    case TPropertyClass::Integer: return tkInteger;
    case TPropertyClass::Int64: return tkInt64;
    case TPropertyClass::Boolean:
    case TPropertyClass::Enumeration: return tkEnumeration;
    case TPropertyClass::Set: return tkSet;
    case TPropertyClass::Float: return tkFloat;
    case TPropertyClass::String: return tkUString;
    case TPropertyClass::StringList:
    case TPropertyClass::Binary:
    case TPropertyClass::Collection:
    case TPropertyClass::Object: return tkClass;
    case TPropertyClass::Unsupported: return tkMethod; // never written
    }
    return tkMethod;
}

QString TypeNameOf(const QObject &owner, const QMetaProperty &prop, TPropertyClass cls)
{
    switch (cls) {
    case TPropertyClass::Integer: return QStringLiteral("Integer");
    case TPropertyClass::Int64: return QStringLiteral("Int64");
    case TPropertyClass::Boolean: return QStringLiteral("Boolean");
    case TPropertyClass::Enumeration: return QString::fromLatin1(EnumeratorOf(prop).name());
    case TPropertyClass::Set: return FindEnumSetType(prop.metaType())->typeName;
    case TPropertyClass::Float: return QStringLiteral("Double");
    case TPropertyClass::String: return QStringLiteral("string");
    case TPropertyClass::StringList: return QStringLiteral("TStrings");
    case TPropertyClass::Binary: return QStringLiteral("TPicture");
    case TPropertyClass::Collection:
    case TPropertyClass::Object: {
        // A held object is named by its run-time class, which may be derived from the declared
        // one. With a null pointer the declared pointer type supplies the name.
        const QObject *object = ObjectValue(owner, prop);
        const QMetaObject *meta = object ? object->metaObject() : prop.metaType().metaObject();
        return meta ? QString::fromLatin1(meta->className()) : QString();
    }
    case TPropertyClass::Unsupported: break;
    }
    return QString::fromLatin1(prop.typeName());
}

QObject *ObjectValue(const QObject &owner, const QMetaProperty &prop)
{
    const QVariant value = prop.read(&owner);
    if (!(value.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    // The variant stores a pointer to the property's declared class, and its storage is read as a
    // QObject pointer. This relies on QObject being the first base, as moc requires. The flag test
    // above must come first, since the storage of another type would be misread as an address.
    return *static_cast<QObject *const *>(value.constData());
}

std::optional<QString> DeclaredDefault(const QMetaObject &meta, const char *propertyName)
{
    const QByteArray key = QByteArray("default:") + propertyName;
    // The lookup begins at the most derived class, so a subclass can replace the default its
    // ancestor declared by repeating the same key. The property name has to match in letter case.
    const int index = meta.indexOfClassInfo(key.constData());
    if (index < 0)
        return std::nullopt;
    return QString::fromUtf8(meta.classInfo(index).value());
}

bool IsDefaultValue(const QObject &owner, const QMetaProperty &prop, TPropertyClass cls)
{
    const QVariant value = prop.read(&owner);
    if (cls == TPropertyClass::String && value.toString().isEmpty())
        return true;
    const std::optional<QString> declared = DeclaredDefault(*owner.metaObject(), prop.name());
    if (!declared)
        return false;
    // Both sides are brought to the same text form before they are compared, so the spelling of
    // the declared default does not matter: "1" declared for a Boolean is parsed to true, becomes
    // "True", and equals the text of a true value.
    const std::optional<QVariant> defaultValue = TextToValue(prop, cls, *declared);
    // The assertion works in debug builds. In a release build a default that cannot be parsed
    // makes the function return false, so the value is written out.
    Q_ASSERT_X(defaultValue, prop.name(), "declared default does not fit the property type");
    return defaultValue && ValueToText(prop, cls, *defaultValue) == ValueToText(prop, cls, value);
}

QString ValueToText(const QMetaProperty &prop, TPropertyClass cls, const QVariant &value)
{
    switch (cls) {
    case TPropertyClass::Integer:
    case TPropertyClass::Int64:
        return QString::number(value.toLongLong());
    case TPropertyClass::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TPropertyClass::Enumeration: {
        const int ordinal = EnumOrdinal(value);
        const char *key = EnumeratorOf(prop).valueToKey(ordinal);
        return key ? QString::fromLatin1(key) : QString::number(ordinal);
    }
    case TPropertyClass::Set: {
        const TEnumSetType *type = FindEnumSetType(prop.metaType());
        return EnumSetToText(*type, type->toBits(value));
    }
    case TPropertyClass::Float:
        // The shortest form is the fewest digits that read back as the same double, so 0.1 is
        // written as "0.1" and not with a tail of rounding digits.
        return QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case TPropertyClass::String:
        return value.toString();
    case TPropertyClass::StringList:
    case TPropertyClass::Binary:
    case TPropertyClass::Collection:
    case TPropertyClass::Object:
    case TPropertyClass::Unsupported:
        break;
    }
    return QString();
}

// Numbers, Booleans and enumerations are trimmed before parsing, but a String is taken as it
// stands, because its blanks are data. Parsing is separate from writing: the result is a variant
// of a type the property accepts, and the caller decides what a nullopt means.
std::optional<QVariant> TextToValue(const QMetaProperty &prop, TPropertyClass cls, const QString &text)
{
    bool ok = false;
    switch (cls) {
    case TPropertyClass::Integer: {
        const int number = QLocale::c().toInt(text.trimmed(), &ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    case TPropertyClass::Int64: {
        const qint64 number = QLocale::c().toLongLong(text.trimmed(), &ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    case TPropertyClass::Boolean: {
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            return QVariant(true);
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return QVariant(false);
        return std::nullopt;
    }
    case TPropertyClass::Enumeration: {
        const QMetaEnum enumeration = EnumeratorOf(prop);
        // Identifiers are matched with their letter case, unlike the Boolean words above.
        const int ordinal = enumeration.keyToValue(text.trimmed().toLatin1().constData(), &ok);
        if (ok)
            return EnumVariant(prop, ordinal);
        // A number is accepted as well, but just when the enumeration has an identifier for it:
        // with values 0 to 3, "2" is taken and "7" gives nullopt.
        const int number = text.trimmed().toInt(&ok);
        return ok && enumeration.valueToKey(number) ? std::optional<QVariant>(EnumVariant(prop, number))
                                                    : std::nullopt;
    }
    case TPropertyClass::Set: {
        const TEnumSetType *type = FindEnumSetType(prop.metaType());
        quint64 bits = 0;
        return TextToEnumSet(*type, text, bits) ? std::optional<QVariant>(type->fromBits(bits)) : std::nullopt;
    }
    case TPropertyClass::Float: {
        const double number = QLocale::c().toDouble(text.trimmed(), &ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    case TPropertyClass::String:
        return QVariant(text);
    case TPropertyClass::StringList:
    case TPropertyClass::Binary:
    case TPropertyClass::Collection:
    case TPropertyClass::Object:
    case TPropertyClass::Unsupported:
        break;
    }
    return std::nullopt;
}

// Goes by the target's properties and looks each one up in the source by exact name, so a property
// the source lacks keeps its value in the target.
void AssignProperties(const QObject &source, QObject &target)
{
    // Stops before a collection would be asked to assign from itself; the recursion below also
    // ends here when both sides hold the same nested object.
    if (&source == &target)
        return;
    for (const QMetaProperty &prop : PublishedProperties(*target.metaObject())) {
        const int index = source.metaObject()->indexOfProperty(prop.name());
        if (index < 0)
            continue;
        const QMetaProperty from = source.metaObject()->property(index);
        const TPropertyClass cls = ClassifyProperty(prop);
        switch (cls) {
        case TPropertyClass::Collection: {
            auto *to = qobject_cast<TCollection *>(ObjectValue(target, prop));
            auto *fromCollection = qobject_cast<TCollection *>(ObjectValue(source, from));
            if (to && fromCollection)
                to->Assign(*fromCollection);
            break;
        }
        case TPropertyClass::Object: {
            QObject *to = ObjectValue(target, prop);
            QObject *fromObject = ObjectValue(source, from);
            // Nested objects are filled and not replaced, so the target keeps its own pointers.
            // When either side holds none, nothing is copied.
            if (to && fromObject)
                AssignProperties(*fromObject, *to);
            break;
        }
        case TPropertyClass::Unsupported:
            break;
        // Scalars, sets, string lists and binary data come here and pass as variants. A property
        // without a setter is passed over; collections and objects above need none.
        default:
            if (prop.isWritable())
                prop.write(&target, from.read(&source));
            break;
        }
    }
}

} // namespace zb
