#pragma once
// The component stream: "TPF0", then one object record
//     class name, component name, { property name, tagged value }, "",
//     { child object record }, ""
// Every value carries its tag, so a reader can skip a property it does not know, and a
// truncated or damaged stream stops at the damage with everything before it kept.
// Names and texts are a 32-bit little-endian length and UTF-8 bytes; "" ends a list.

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zb {

enum TValueTag : quint8 {
    vaNull = 0,       // end of a list
    vaList = 1,       // tagged strings up to vaNull
    vaInt32 = 2,
    vaInt64 = 3,
    vaDouble = 4,     // IEEE 754, little-endian
    vaFalse = 5,
    vaTrue = 6,
    vaIdent = 7,      // enumeration identifier
    vaString = 8,
    vaSet = 9,        // identifiers up to ""
    vaCollection = 10, // items up to vaNull; each item vaList, its properties, ""
    vaBinary = 11,
};

struct TStreamProperty;
using TStreamProperties = std::vector<TStreamProperty>;

// The values of the rarer kinds, apart: a large document holds hundreds of thousands of
// values, nearly all numbers and texts.
struct TStreamValueParts {
    QByteArray bytes;                      // vaBinary
    QStringList strings;                   // vaList, vaSet
    std::vector<TStreamProperties> items;  // vaCollection
};

struct TStreamValue {
    TValueTag tag = vaNull;
    qint64 integer = 0;
    double real = 0;
    QString text;                             // vaString, vaIdent
    std::unique_ptr<TStreamValueParts> parts; // vaBinary, vaList, vaSet, vaCollection

    TStreamValueParts &Parts()
    {
        if (!parts)
            parts = std::make_unique<TStreamValueParts>();
        return *parts;
    }
};

struct TStreamProperty {
    QString name; // dotted for properties of nested objects
    TStreamValue value;
};

struct TStreamObject {
    QString className;
    QString name;
    TStreamProperties properties;
    std::vector<TStreamObject> children;
};

// Serialises the object record of root (with its signature). childrenOf names the child
// objects of every object written.
QByteArray EncodeComponent(const QObject &root,
                           const std::function<QList<QObject *>(const QObject &)> &childrenOf);

// Parses as much of a component stream as is intact. Returns false when the signature is
// missing; a damaged or cut-off record keeps what was complete before the damage. consumed
// gets the length of the record (all of data when it is damaged); complete tells whether the
// record was read to its end.
bool DecodeComponent(const QByteArray &data, TStreamObject &root, qint64 *consumed = nullptr,
                     bool *complete = nullptr);

// Makes the object of a child record of parent; nullptr reads the record past.
using TChildMaker = std::function<QObject *(QObject &parent, const QString &className, const QString &name)>;

// The most items one collection, and the most child records one record, takes from a file: a
// file of a few megabytes could otherwise make millions of objects. The largest lists the
// program writes itself (a million imported back links) stay well below it.
inline constexpr qsizetype kMaxListItems = 4'000'000;
qsizetype MaxListItems();
// Sets that bound for the whole process and returns the one before (tests of a cut list use a
// small one).
qsizetype SetMaxListItems(qsizetype bound);

// How a LoadComponent went.
struct TLoadStatus {
    QString rootClass;     // the record's class name
    qint64 consumed = 0;   // the length of the record (all of the data when it is damaged)
    bool complete = false; // the record was read to its end
    bool listsCut = false; // a list held more than MaxListItems() entries; the rest was read past
};

// Reads a component stream straight into root and the children makeChild makes, with no decoded
// copy between (most of the time a large document took). Each property is set once its value is
// read whole and a collection's items as they come, each once read whole, so a damaged record
// keeps what was read before the damage. Returns false when the signature is missing.
bool LoadComponent(const QByteArray &data, QObject &root, const TChildMaker &makeChild, TLoadStatus &status);

// Assigns the decoded properties to target by name; unknown names and values that do not
// fit the property are skipped.
void ApplyStreamProperties(const TStreamProperties &properties, QObject &target);

} // namespace zb
