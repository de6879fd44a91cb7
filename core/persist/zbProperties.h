#pragma once
// How the persistence code sees a QObject's Q_PROPERTYs: which are persisted, of what kind,
// their declared defaults and their text form. Shared by the component stream, the XML form
// and the generic copy.

#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class TCollection;

namespace zb {

enum class TPropertyClass {
    Unsupported,
    Integer,     // int, uint
    Int64,       // qint64
    Boolean,
    Enumeration, // Q_ENUM types, stored by identifier
    Set,         // TEnumSet<E>
    Float,       // double (date-times are day numbers)
    String,      // QString
    StringList,  // QStringList
    Binary,      // QByteArray (pictures)
    Collection,  // TCollection* (filled in place)
    Object,      // any other QObject* (its properties under dotted names)
};

// The kind numbers of the XML form.
enum TTypeKind {
    tkInteger = 1, tkChar = 2, tkEnumeration = 3, tkFloat = 4, tkString = 5, tkSet = 6,
    tkClass = 7, tkMethod = 8, tkWChar = 9, tkLString = 10, tkWString = 11, tkInt64 = 16,
    tkUString = 18,
};

// The Q_PROPERTYs of the class after QObject's own, ancestors first, in declared order.
QList<QMetaProperty> PublishedProperties(const QMetaObject &meta);
// Looks a property up by name without regard to letter case.
std::optional<QMetaProperty> FindProperty(const QMetaObject &meta, const QString &name);

TPropertyClass ClassifyProperty(const QMetaProperty &prop);
// The enumeration of an Enumeration property, also when its type is written unqualified.
QMetaEnum EnumeratorOf(const QMetaProperty &prop);
bool IsObjectClass(TPropertyClass cls);
TTypeKind TypeKindOf(TPropertyClass cls);
// The type name the XML form carries ("Integer", "string", "TStrings", "TThreadStatus", ...).
QString TypeNameOf(const QObject &owner, const QMetaProperty &prop, TPropertyClass cls);

// The QObject an object-valued property holds (nullptr when none).
QObject *ObjectValue(const QObject &owner, const QMetaProperty &prop);

// Q_CLASSINFO("default:<Name>", "<value>") of the class or an ancestor.
std::optional<QString> DeclaredDefault(const QMetaObject &meta, const char *propertyName);
// True when the value need not be written: it equals the declared default, or it is an empty string.
bool IsDefaultValue(const QObject &owner, const QMetaProperty &prop, TPropertyClass cls);

// Text form of scalar values (C locale; enumerations and Booleans by identifier, sets as "[a,b]").
QString ValueToText(const QMetaProperty &prop, TPropertyClass cls, const QVariant &value);
// Parses the text form; nullopt when the text does not fit the property's type.
std::optional<QVariant> TextToValue(const QMetaProperty &prop, TPropertyClass cls, const QString &text);

// Copies every published property (also those not stored) from one object to another of the
// same class: scalars and lists by value, collections item by item, nested objects recursively.
void AssignProperties(const QObject &source, QObject &target);

} // namespace zb
