/*
 * Keeps one process-wide table from a set's meta type id to its description, and converts a set's
 * 64-bit mask to and from bracketed member names. The first TEnumSet built of each type fills in
 * its entry; a lookup gives null for a type without one. The mutex guards access to the table,
 * while the text conversions work only on the description passed in.
 */
#include "persist/zbEnumSet.h"

#include <QHash>
#include <QMutex>

namespace zb {

namespace {
QMutex g_setTypesLock;
QHash<int, TEnumSetType> &SetTypes()
{
    static QHash<int, TEnumSetType> types; // guarded by g_setTypesLock
    return types;
}
} // namespace

void RegisterEnumSetType(QMetaType setType, TEnumSetType info)
{
    QMutexLocker lock(&g_setTypesLock);
    SetTypes().insert(setType.id(), std::move(info));
}

const TEnumSetType *FindEnumSetType(QMetaType type)
{
    if (!type.isValid())
        return nullptr;
    QMutexLocker lock(&g_setTypesLock);
    auto it = SetTypes().constFind(type.id());
    // Entries are never removed, so the pointer stays valid after the lock is released.
    return it == SetTypes().constEnd() ? nullptr : &it.value();
}

QString EnumSetToText(const TEnumSetType &type, quint64 bits)
{
    QStringList names;
    // Bits without a named member do not reach the text. With members a=0, b=1 and c=2, the mask 5
    // gives [a,c].
    for (int i = 0; i < type.enumeration.keyCount(); ++i) {
        const int ordinal = type.enumeration.value(i);
        if (ordinal >= 0 && ordinal < 64 && (bits & (quint64(1) << ordinal)))
            names << QString::fromLatin1(type.enumeration.key(i));
    }
    return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
}

bool TextToEnumSet(const TEnumSetType &type, const QString &text, quint64 &bits)
{
    QString body = text.trimmed();
    if (body.startsWith(QLatin1Char('[')) && body.endsWith(QLatin1Char(']')))
        body = body.mid(1, body.size() - 2);
    quint64 result = 0;
    for (const QString &part : body.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int ordinal = type.enumeration.keyToValue(part.trimmed().toLatin1().constData(), &ok);
        if (!ok || ordinal < 0 || ordinal >= 64)
            return false;
        result |= quint64(1) << ordinal;
    }
    // Assigned only after the whole text was understood, so an unknown name leaves the caller's
    // bits as they were.
    bits = result;
    return true;
}

} // namespace zb
