/*
 * Turns a tree of QObjects into a tagged binary record and back. A record is the signature, then
 * for an object its class name, object name, properties and child records, where an empty text
 * ends both the property list and the child list. Reading goes two ways over the same primitives:
 * DecodeComponent builds a TStreamObject tree whose properties ApplyStreamProperties can set
 * later, while LoadComponent sets each value on the live objects as it is read. Data that ends
 * early or makes no sense raises TStreamDamaged, which those two functions catch, keeping what was
 * read before.
 */
#include "persist/zbComponentStream.h"

#include "persist/zbCollections.h"
#include "persist/zbEnumSet.h"
#include "persist/zbProperties.h"

#include <QHash>
#include <QtEndian>

#include <atomic>
#include <cstring>
#include <limits>

namespace zb {

namespace {

const QByteArray kSignature = QByteArrayLiteral("TPF0");

// Atomic, so it can be changed while another thread loads; a loader copies it once when it is
// made.
std::atomic<qsizetype> g_maxListItems{kMaxListItems};

class TStreamWriter
{
public:
    explicit TStreamWriter(const std::function<QList<QObject *>(const QObject &)> &childrenOf)
        : FChildrenOf(childrenOf)
    {
    }

    QByteArray Encode(const QObject &root)
    {
        FOut = kSignature;
        WriteObject(root);
        return FOut;
    }

private:
    // Child records use this same layout without a signature of their own. The order is fixed,
    // since the readers take the parts by position and have no marks to tell a name from a class
    // name.
    void WriteObject(const QObject &object)
    {
        WriteText(QString::fromLatin1(object.metaObject()->className()));
        WriteText(object.objectName());
        WriteProperties(object, QString());
        WriteText(QString());
        for (const QObject *child : FChildrenOf(object))
            if (child)
                WriteObject(*child);
        WriteText(QString());
    }

    void WriteProperties(const QObject &object, const QString &prefix)
    {
        // A scalar goes out as name, tag and value. A Tag of 5 becomes the length 3, the letters
        // "Tag", the vaInt32 byte and the four bytes 05 00 00 00.
        for (const QMetaProperty &prop : PublishedProperties(*object.metaObject())) {
            if (!prop.isStored())
                continue;
            const TPropertyClass cls = ClassifyProperty(prop);
            const QString name = prefix + QLatin1String(prop.name());
            switch (cls) {
            case TPropertyClass::Unsupported:
                break;
            case TPropertyClass::Object:
                // A nested object has no tag or end mark of its own; its properties join the same
                // list under dotted names, which ResolveOwner takes apart on reading.
                if (const QObject *nested = ObjectValue(object, prop))
                    WriteProperties(*nested, name + QLatin1Char('.'));
                break;
            case TPropertyClass::Collection:
                if (const auto *collection = qobject_cast<const TCollection *>(ObjectValue(object, prop))) {
                    // Written even when it holds no items, so that reading it back empties the
                    // target's collection instead of leaving old items there.
                    WriteText(name);
                    WriteCollection(*collection);
                }
                break;
            default:
                // A property left out here is not touched on reading: the target keeps the value
                // it already has.
                if (prop.isWritable() && !IsDefaultValue(object, prop, cls)) {
                    WriteText(name);
                    WriteScalar(prop, cls, prop.read(&object));
                }
                break;
            }
        }
    }

    void WriteCollection(const TCollection &collection)
    {
        WriteTag(vaCollection);
        for (int i = 0; i < collection.Count(); ++i) {
            // vaList opens an item and an empty text closes its properties. The item class is not
            // written, because the reading side has the collection's own factory make the items.
            WriteTag(vaList);
            WriteProperties(*collection.Item(i), QString());
            WriteText(QString());
        }
        WriteTag(vaNull);
    }

    void WriteScalar(const QMetaProperty &prop, TPropertyClass cls, const QVariant &value)
    {
        switch (cls) {
        case TPropertyClass::Integer:
        case TPropertyClass::Int64: {
            const qint64 number = value.toLongLong();
            // The width follows the value, not the property type: 7 in a qint64 property takes
            // vaInt32, 3000000000 takes vaInt64. ScalarFromStream therefore accepts either tag for
            // both integer classes.
            if (number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max()) {
                WriteTag(vaInt32);
                WriteNumber<qint32>(qint32(number));
            } else {
                WriteTag(vaInt64);
                WriteNumber<qint64>(number);
            }
            break;
        }
        case TPropertyClass::Boolean:
            WriteTag(value.toBool() ? vaTrue : vaFalse);
            break;
        case TPropertyClass::Enumeration:
            WriteTag(vaIdent);
            WriteText(ValueToText(prop, cls, value));
            break;
        case TPropertyClass::Set: {
            const TEnumSetType *type = FindEnumSetType(prop.metaType());
            const quint64 bits = type->toBits(value);
            WriteTag(vaSet);
            for (int i = 0; i < type->enumeration.keyCount(); ++i) {
                const int ordinal = type->enumeration.value(i);
                // Members go out by name, so the stream does not depend on their ordinals. With
                // bits 0b101, the keys with values 0 and 2 are written. The range test comes first
                // because shifting a 64-bit value by a negative count or by 64 and more is
                // undefined.
                if (ordinal >= 0 && ordinal < 64 && (bits & (quint64(1) << ordinal)))
                    WriteText(QString::fromLatin1(type->enumeration.key(i)));
            }
            WriteText(QString());
            break;
        }
        case TPropertyClass::Float: {
            WriteTag(vaDouble);
            quint64 raw = 0;
            const double number = value.toDouble();
            // Copies the bit pattern, so the number comes back exactly, without a detour through
            // text.
            std::memcpy(&raw, &number, sizeof raw);
            WriteNumber<quint64>(raw);
            break;
        }
        case TPropertyClass::String:
            WriteTag(vaString);
            WriteText(value.toString());
            break;
        case TPropertyClass::StringList:
            WriteTag(vaList);
            for (const QString &line : value.toStringList()) {
                WriteTag(vaString);
                WriteText(line);
            }
            WriteTag(vaNull);
            break;
        case TPropertyClass::Binary:
            WriteTag(vaBinary);
            WriteBytes(value.toByteArray());
            break;
        case TPropertyClass::Collection:
        case TPropertyClass::Object:
        case TPropertyClass::Unsupported:
            // WriteProperties handles these classes itself and does not pass them on.
            Q_ASSERT(false);
            break;
        }
    }

    void WriteTag(TValueTag tag) { FOut.append(char(tag)); }

    template <typename T>
    void WriteNumber(T value)
    {
        char buffer[sizeof(T)];
        // The byte order is fixed whatever the machine: 258 as a quint32 gives 02 01 00 00.
        qToLittleEndian(value, buffer);
        FOut.append(buffer, sizeof buffer);
    }

    void WriteBytes(const QByteArray &bytes)
    {
        WriteNumber<quint32>(quint32(bytes.size()));
        FOut.append(bytes);
    }

    // The length in front counts UTF-8 bytes, not characters: "é" is written with length 2. An
    // empty text is just a zero length, which is what makes it usable as an end mark.
    void WriteText(const QString &text) { WriteBytes(text.toUtf8()); }

    // A reference, so the function has to outlive the writer; EncodeComponent uses the writer up
    // within one expression.
    const std::function<QList<QObject *>(const QObject &)> &FChildrenOf;
    QByteArray FOut;
};

// Thrown inside the reader only, where the data ends early or makes no sense.
struct TStreamDamaged {};

// Reads a record into a TStreamObject tree without touching any live object. Its protected
// primitives also serve TStreamLoader. The signature must have been checked before one is made.
class TStreamReader
{
public:
    explicit TStreamReader(const QByteArray &data) : FData(data) {}

    void ReadObject(TStreamObject &object, int depth)
    {
        if (depth > kMaxDepth)
            throw TStreamDamaged();
        object.className = ReadText();
        object.name = ReadText();
        ReadProperties(object.properties, depth);
        ReadChildren(object, depth);
    }

    qint64 Position() const { return FPos; }

protected:
    static constexpr int kMaxDepth = 64; // guards the recursion against a hostile file

    void ReadChildren(TStreamObject &object, int depth)
    {
        if (depth > kMaxDepth)
            throw TStreamDamaged();
        // The class name doubles as the end mark: an empty one closes the list, and any other
        // starts a child record.
        for (QString className = ReadText(); !className.isEmpty(); className = ReadText()) {
            // Kept even when cut off, so the child's intact properties survive.
            object.children.emplace_back();
            object.children.back().className = className;
            object.children.back().name = ReadText();
            ReadProperties(object.children.back().properties, depth + 1);
            // The root is read at depth 0, its children at 1, so a record nested 65 deep is
            // refused.
            ReadChildren(object.children.back(), depth + 1);
        }
    }

    void ReadProperties(TStreamProperties &properties, int depth)
    {
        for (QString name = ReadText(); !name.isEmpty(); name = ReadText()) {
            TStreamProperty property{name, {}};
            ReadValue(property.value, depth);
            properties.push_back(std::move(property)); // only once complete
        }
    }

    void ReadValue(TStreamValue &value, int depth)
    {
        if (depth > kMaxDepth)
            throw TStreamDamaged();
        // The byte may match no known tag. Such a value ends in the default branch of ReadScalar
        // as damage, since its length is unknown and it cannot be skipped.
        value.tag = static_cast<TValueTag>(ReadByte());
        if (value.tag == vaCollection) {
            for (TValueTag tag = TValueTag(ReadByte()); tag != vaNull; tag = TValueTag(ReadByte())) {
                if (tag != vaList)
                    throw TStreamDamaged();
                // If the data breaks off inside an item, ReadProperties never appends this
                // property, so the whole collection is lost here. TStreamLoader differs: it keeps
                // the items read whole before the break.
                value.Parts().items.emplace_back();
                ReadProperties(value.Parts().items.back(), depth + 1);
            }
            return;
        }
        ReadScalar(value);
    }

    // The value of a tag read, other than a collection.
    void ReadScalar(TStreamValue &value)
    {
        switch (value.tag) {
        case vaInt32: value.integer = ReadNumber<qint32>(); break;
        case vaInt64: value.integer = ReadNumber<qint64>(); break;
        case vaDouble: {
            const quint64 raw = ReadNumber<quint64>();
            std::memcpy(&value.real, &raw, sizeof raw);
            break;
        }
        // The tag is the value; no bytes follow.
        case vaFalse:
        case vaTrue:
            break;
        case vaIdent:
        case vaString: value.text = ReadText(); break;
        case vaBinary: value.Parts().bytes = ReadBytes(); break;
        // Here vaList holds texts, each led by vaString. Inside a vaCollection the same tag opens
        // an item, which ReadValue deals with.
        case vaList:
            for (TValueTag tag = TValueTag(ReadByte()); tag != vaNull; tag = TValueTag(ReadByte())) {
                if (tag != vaString)
                    throw TStreamDamaged();
                value.Parts().strings << ReadText();
            }
            break;
        case vaSet:
            for (QString member = ReadText(); !member.isEmpty(); member = ReadText())
                value.Parts().strings << member;
            break;
        case vaCollection:
        case vaNull:
        default:
            throw TStreamDamaged();
        }
    }

    quint8 ReadByte()
    {
        Need(1);
        return quint8(FData.at(FPos++));
    }

    template <typename T>
    T ReadNumber()
    {
        Need(sizeof(T));
        const T value = qFromLittleEndian<T>(FData.constData() + FPos);
        FPos += sizeof(T);
        return value;
    }

    QByteArray ReadBytes()
    {
        const quint32 size = ReadNumber<quint32>();
        // Checked before the copy, so a damaged length is refused without first allocating memory
        // for it.
        Need(size);
        const QByteArray bytes = FData.mid(FPos, size);
        FPos += size;
        return bytes;
    }

    QString ReadText()
    {
        const quint32 size = ReadNumber<quint32>();
        Need(size);
        const char *at = FData.constData() + FPos;
        FPos += size;
        if (size > kSharedTextLimit)
            return QString::fromUtf8(at, size);
        // Names, and the texts of items, repeat by the thousand in a large document (every
        // check of every page of a site): one shared copy each saves their memory and most of
        // the decoding.
        const QByteArrayView key(at, qsizetype(size));
        // The lookup uses the raw bytes, so a repeated text is neither copied nor decoded again. A
        // key is only a view, which spares a second copy of the bytes.
        auto known = FTexts.constFind(key);
        if (known == FTexts.constEnd())
            known = FTexts.emplace(key, QString::fromUtf8(key));
        return *known;
    }

    void Need(qint64 size) const
    {
        // Compares with what is left rather than adding to the position, which could overflow.
        // With 10 bytes and position 6, a size of 4 passes and 5 throws.
        if (size > FData.size() - FPos)
            throw TStreamDamaged();
    }

    static constexpr quint32 kSharedTextLimit = 1024; // longer texts seldom repeat

    // Not copied: the array must outlive the reader and stay unchanged, as the keys of FTexts
    // point into it as well.
    const QByteArray &FData;
    // Starts behind the signature, so Position counts from the start of the data and includes it.
    qint64 FPos = kSignature.size();
    QHash<QByteArrayView, QString> FTexts; // views into FData
};

// Resolves "Summary.SEOErrors" to the nested object and its property.
QObject *ResolveOwner(QObject &target, const QString &dottedName, QString &leafName)
{
    if (!dottedName.contains(QLatin1Char('.'))) {
        leafName = dottedName;
        return &target;
    }
    const QStringList parts = dottedName.split(QLatin1Char('.'));
    QObject *owner = &target;
    // Walks every part but the last. "Summary.SEOErrors" takes one step, to the object held by
    // Summary, and leaves SEOErrors as the leaf. A part that is missing, is no object property or
    // holds null ends the search with nullptr; whether the leaf exists is left to TargetProperty.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const std::optional<QMetaProperty> prop = FindProperty(*owner->metaObject(), parts.at(i));
        if (!prop || ClassifyProperty(*prop) != TPropertyClass::Object)
            return nullptr;
        owner = ObjectValue(*owner, *prop);
        if (!owner)
            return nullptr;
    }
    leafName = parts.constLast();
    return owner;
}

// Converts a value only where its tag suits the property's class. Otherwise it returns nothing,
// and the caller leaves the property as it is, so a property whose type has changed does not stop
// the reading.
std::optional<QVariant> ScalarFromStream(const QMetaProperty &prop, TPropertyClass cls, const TStreamValue &value)
{
    const bool isInteger = value.tag == vaInt32 || value.tag == vaInt64;
    switch (cls) {
    case TPropertyClass::Integer:
        // A number outside int is dropped rather than narrowed: 3000000000 would otherwise arrive
        // as a different number.
        if (isInteger && value.integer >= std::numeric_limits<int>::min()
            && value.integer <= std::numeric_limits<int>::max())
            return QVariant(int(value.integer));
        break;
    case TPropertyClass::Int64:
        if (isInteger)
            return QVariant(value.integer);
        break;
    case TPropertyClass::Boolean:
        if (value.tag == vaTrue || value.tag == vaFalse)
            return QVariant(value.tag == vaTrue);
        break;
    case TPropertyClass::Enumeration:
        if (value.tag == vaIdent)
            return TextToValue(prop, cls, value.text);
        break;
    case TPropertyClass::Set:
        // Joined into the comma-separated form TextToValue is given. parts is null when the set
        // had no members, which must still clear the property, hence the empty text.
        if (value.tag == vaSet)
            return TextToValue(prop, cls, value.parts ? value.parts->strings.join(QLatin1Char(',')) : QString());
        break;
    case TPropertyClass::Float:
        if (value.tag == vaDouble)
            return QVariant(value.real);
        // Whole numbers are taken as well, so a property that was stored as an integer can be read
        // as a double: 3 becomes 3.0.
        if (isInteger)
            return QVariant(double(value.integer));
        break;
    case TPropertyClass::String:
        if (value.tag == vaString)
            return QVariant(value.text);
        break;
    case TPropertyClass::StringList:
        if (value.tag == vaList)
            return QVariant(value.parts ? value.parts->strings : QStringList());
        break;
    case TPropertyClass::Binary:
        if (value.tag == vaBinary)
            return QVariant(value.parts ? value.parts->bytes : QByteArray());
        break;
    case TPropertyClass::Collection:
    case TPropertyClass::Object:
    case TPropertyClass::Unsupported:
        break;
    }
    return std::nullopt;
}

// A property of a class as the stream names it, looked up once per class and name: a large
// document sets the same few properties of the same classes tens of thousands of times.
struct TTargetProperty {
    std::optional<QMetaProperty> prop;
    TPropertyClass cls = TPropertyClass::Unsupported;
};

TTargetProperty TargetProperty(const QMetaObject &meta, const QString &name)
{
    // One cache per thread, so no lock is needed. The address of the meta-object stands for the
    // class.
    thread_local QHash<const QMetaObject *, QHash<QString, TTargetProperty>> known;
    QHash<QString, TTargetProperty> &ofClass = known[&meta];
    auto found = ofClass.constFind(name);
    if (found == ofClass.constEnd()) {
        TTargetProperty target{FindProperty(meta, name)};
        if (target.prop)
            target.cls = ClassifyProperty(*target.prop);
        // A name the class does not have is stored too, with an empty prop, so unknown properties
        // are searched for only once.
        found = ofClass.insert(name, target);
    }
    return *found;
}

// The object and property a stream's name sets on target; no owner when the name leads nowhere.
struct TNamedProperty {
    QObject *owner = nullptr;
    TTargetProperty known;

    bool Found() const { return owner && known.prop; }
    // The collection the name holds, if it is one.
    TCollection *Collection() const
    {
        if (!Found() || known.cls != TPropertyClass::Collection)
            return nullptr;
        return qobject_cast<TCollection *>(ObjectValue(*owner, *known.prop));
    }
    // Sets a value read whole, where it fits the property.
    void SetScalar(const TStreamValue &value) const
    {
        // A scalar value for a collection property is ignored, and so is one for a property
        // without a setter.
        if (!Found() || known.cls == TPropertyClass::Collection || !known.prop->isWritable())
            return;
        if (const std::optional<QVariant> scalar = ScalarFromStream(*known.prop, known.cls, value))
            known.prop->write(owner, *scalar);
    }
};

TNamedProperty NamedProperty(QObject &target, const QString &name)
{
    QString leafName;
    QObject *owner = ResolveOwner(target, name, leafName);
    if (!owner)
        return {};
    // The lookup uses the class of the owner found, which for a dotted name is the nested object
    // and not the target.
    return {owner, TargetProperty(*owner->metaObject(), leafName)};
}

void ApplyProperty(QObject &target, const TStreamProperty &property)
{
    const TNamedProperty named = NamedProperty(target, property.name);
    if (property.value.tag != vaCollection) {
        named.SetScalar(property.value);
        return;
    }
    TCollection *collection = named.Collection();
    if (!collection)
        return;
    collection->BeginUpdate();
    // The stream's items replace the present ones; they are not merged. When parts is null, the
    // collection is left empty.
    collection->Clear();
    if (property.value.parts)
        for (const TStreamProperties &item : property.value.parts->items)
            ApplyStreamProperties(item, *collection->AddItem());
    collection->EndUpdate();
}

// Reads a record straight into its objects (see LoadComponent): the reader's primitives, with
// each value set on its property as soon as it is whole rather than kept for later.
class TStreamLoader : public TStreamReader
{
public:
    TStreamLoader(const QByteArray &data, const TChildMaker &makeChild) : TStreamReader(data), FMakeChild(makeChild) {}

    QString ReadClassName() { return ReadText(); }

    // The rest of the root's record: its name (the root keeps its own), properties and children.
    void LoadRoot(QObject &root)
    {
        // Read only to move past it; leaving this out would make the object name pass for the
        // first property name.
        ReadText();
        LoadProperties(&root, 0);
        LoadChildren(&root, 0);
    }

    bool ListsCut() const { return FListsCut; }

private:
    // Whether a list may take its next entry; past the bound the rest of it is read past.
    bool Admits(qsizetype taken)
    {
        // With a bound of 3, the counts 0, 1 and 2 are admitted; the fourth entry, counted 3, is
        // turned down and marks the load as cut.
        if (taken < FMaxListItems)
            return true;
        FListsCut = true;
        return false;
    }

    // target nullptr reads the values past: a record nothing was made for.
    void LoadChildren(QObject *parent, int depth)
    {
        if (depth > kMaxDepth)
            throw TStreamDamaged();
        qsizetype taken = 0;
        for (QString className = ReadText(); !className.isEmpty(); className = ReadText()) {
            const QString name = ReadText();
            // Both a refused entry and a class the maker does not know give nullptr. The record is
            // still read to its end, together with everything nested in it, because its length is
            // not stored and the next record starts right behind it.
            QObject *child = parent && Admits(taken++) ? FMakeChild(*parent, className, name) : nullptr;
            LoadProperties(child, depth + 1);
            LoadChildren(child, depth + 1);
        }
    }

    void LoadProperties(QObject *target, int depth)
    {
        for (QString name = ReadText(); !name.isEmpty(); name = ReadText()) {
            if (depth > kMaxDepth)
                throw TStreamDamaged();
            // Without a target this stays empty, and its SetScalar and Collection then do nothing,
            // while the bytes are consumed just the same.
            const TNamedProperty named = target ? NamedProperty(*target, name) : TNamedProperty{};
            TStreamValue value;
            value.tag = static_cast<TValueTag>(ReadByte());
            if (value.tag == vaCollection) {
                LoadCollection(named.Collection(), depth);
                continue;
            }
            ReadScalar(value);
            named.SetScalar(value); // only once read whole
        }
    }

    void LoadCollection(TCollection *collection, int depth)
    {
        // Ends the batch on every way out. If damage throws in the middle of the list, the update
        // count still returns to its old value, and the change is announced after the partial item
        // has been deleted.
        struct TBatch {
            TCollection *collection;
            ~TBatch()
            {
                if (collection)
                    collection->EndUpdate();
            }
        } batch{collection};
        if (collection) {
            collection->BeginUpdate();
            collection->Clear();
        }
        qsizetype taken = 0;
        for (TValueTag tag = TValueTag(ReadByte()); tag != vaNull; tag = TValueTag(ReadByte())) {
            if (tag != vaList)
                throw TStreamDamaged();
            // A turned-down item is read with a null target, so the stream stays in step. The
            // count is kept per list, so a nested collection starts again at 0.
            TCollectionItem *item = collection && Admits(taken++) ? collection->AddItem() : nullptr;
            try {
                LoadProperties(item, depth + 1);
            } catch (const TStreamDamaged &) {
                // With damage inside the third item, the first two stay. In nested collections
                // each level drops its own unfinished item as the exception passes through.
                if (item) // only items read whole are kept
                    collection->Delete(collection->IndexOf(item));
                throw;
            }
        }
    }

    const TChildMaker &FMakeChild;
    // Copied once, so a call of SetMaxListItems during a load does not change the bound halfway.
    const qsizetype FMaxListItems = MaxListItems();
    bool FListsCut = false;
};

} // namespace

qsizetype MaxListItems()
{
    return g_maxListItems.load();
}

qsizetype SetMaxListItems(qsizetype bound)
{
    // Returns the former bound, so that a caller can put it back afterwards.
    return g_maxListItems.exchange(bound);
}

QByteArray EncodeComponent(const QObject &root,
                           const std::function<QList<QObject *>(const QObject &)> &childrenOf)
{
    return TStreamWriter(childrenOf).Encode(root);
}

bool DecodeComponent(const QByteArray &data, TStreamObject &root, qint64 *consumed, bool *complete)
{
    // Set beforehand for the cases where reading fails: everything then counts as consumed and the
    // record as incomplete.
    if (consumed)
        *consumed = data.size();
    if (complete)
        *complete = false;
    // False means that no record starts here at all. A damaged record still returns true, so
    // callers that need the whole of it must look at complete.
    if (!data.startsWith(kSignature))
        return false;
    TStreamReader reader(data);
    try {
        reader.ReadObject(root, 0);
        if (consumed)
            *consumed = reader.Position();
        if (complete)
            *complete = true;
    } catch (const TStreamDamaged &) {
        // What was read before the damage stays in root.
    }
    return true;
}

bool LoadComponent(const QByteArray &data, QObject &root, const TChildMaker &makeChild, TLoadStatus &status)
{
    status = {};
    // Holds unless the record is read to its end; only then is the true end known, and other data
    // may follow it.
    status.consumed = data.size();
    if (!data.startsWith(kSignature))
        return false;
    TStreamLoader loader(data, makeChild);
    try {
        // Reported but not compared with the class of root: properties are matched by name alone.
        // It stays empty when the data breaks off within this text.
        status.rootClass = loader.ReadClassName();
        loader.LoadRoot(root);
        status.consumed = loader.Position();
        status.complete = true;
    } catch (const TStreamDamaged &) {
        // What was read before the damage stays set.
    }
    // Taken after the catch so that it is reported for damaged records too. It is independent of
    // complete: a record read to its end can still have had entries left out.
    status.listsCut = loader.ListsCut();
    return true;
}

void ApplyStreamProperties(const TStreamProperties &properties, QObject &target)
{
    // Applied in stream order, so when a name occurs twice, the later value that fits the property
    // wins.
    for (const TStreamProperty &property : properties)
        ApplyProperty(target, property);
}

} // namespace zb
