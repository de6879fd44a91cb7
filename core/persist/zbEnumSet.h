#pragma once
// Sets of enumeration members (Pascal-style "set of TLinkTag"), keyed by member ordinal.
//
// The enumeration must be registered with Q_ENUM/Q_ENUM_NS and have ordinals 0..63. A set used
// as a Q_PROPERTY is streamed by its member identifiers; its type name in files is the
// enumeration's name + "s" (TLinkTag -> "TLinkTags").

#include <QMetaEnum>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>

namespace zb {

// What the persistence code needs to know about one set type.
struct TEnumSetType {
    QMetaEnum enumeration;
    QString typeName;
    std::function<quint64(const QVariant &)> toBits;
    std::function<QVariant(quint64)> fromBits;
};

void RegisterEnumSetType(QMetaType setType, TEnumSetType info);
// nullptr when the type is no registered set.
const TEnumSetType *FindEnumSetType(QMetaType type);

// "[ltA,ltAREA]"; members in ordinal order.
QString EnumSetToText(const TEnumSetType &type, quint64 bits);
// Reads the text form; false when a member name is unknown.
bool TextToEnumSet(const TEnumSetType &type, const QString &text, quint64 &bits);

} // namespace zb

template <typename E>
class TEnumSet
{
public:
    TEnumSet() { EnsureRegistered(); }
    TEnumSet(std::initializer_list<E> members) : TEnumSet()
    {
        for (E member : members) Include(member);
    }

    static TEnumSet FromBits(quint64 bits)
    {
        TEnumSet set;
        set.FBits = bits;
        return set;
    }
    quint64 Bits() const { return FBits; }

    bool Contains(E member) const { return FBits & Bit(member); }
    TEnumSet &Include(E member) { FBits |= Bit(member); return *this; }
    TEnumSet &Exclude(E member) { FBits &= ~Bit(member); return *this; }
    bool IsEmpty() const { return FBits == 0; }

    friend bool operator==(const TEnumSet &a, const TEnumSet &b) { return a.FBits == b.FBits; }
    friend TEnumSet operator+(TEnumSet a, const TEnumSet &b) { a.FBits |= b.FBits; return a; }
    friend TEnumSet operator-(TEnumSet a, const TEnumSet &b) { a.FBits &= ~b.FBits; return a; }
    friend TEnumSet operator*(TEnumSet a, const TEnumSet &b) { a.FBits &= b.FBits; return a; }

private:
    static quint64 Bit(E member) { return quint64(1) << static_cast<int>(member); }

    // Registered on first construction: any object holding such a property has built one
    // before its properties can be streamed.
    static void EnsureRegistered()
    {
        static const bool registered = [] {
            const QMetaEnum meta = QMetaEnum::fromType<E>();
            zb::RegisterEnumSetType(QMetaType::fromType<TEnumSet>(),
                {meta, QString::fromLatin1(meta.name()) + QLatin1Char('s'),
                 [](const QVariant &v) { return v.value<TEnumSet>().Bits(); },
                 [](quint64 bits) { return QVariant::fromValue(TEnumSet::FromBits(bits)); }});
            return true;
        }();
        (void)registered;
    }

    quint64 FBits = 0;
};
