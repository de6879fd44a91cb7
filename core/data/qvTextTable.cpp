/*
 * Looks up translated texts in tab-separated resource tables. A unit's table is parsed on first
 * use and then kept in g_cache, so later lookups are hash searches. The public methods take
 * g_cacheMutex before they touch the cache, and the helpers rely on that lock being held.
 */
#include "data/qvTextTable.h"

#include "app/qvOptions.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringList>

namespace qv {
namespace {

constexpr int kLanguages = 4;

using Row = QStringList; // English, German, French, Spanish
using Table = QHash<QString, Row>;

QString Unescape(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Pairs are consumed from the left, so an escaped backslash followed by "n" gives a
        // backslash and an "n", not a line break. Other pairs stay unchanged.
        if (field[i] == QLatin1Char('\\') && i + 1 < field.size()) {
            const QChar next = field[i + 1];
            if (next == QLatin1Char('n')) { out += QLatin1Char('\n'); ++i; continue; }
            if (next == QLatin1Char('t')) { out += QLatin1Char('\t'); ++i; continue; }
            if (next == QLatin1Char('\\')) { out += QLatin1Char('\\'); ++i; continue; }
        }
        out += field[i];
    }
    return out;
}

Table LoadTable(const QString &unit)
{
    Table table;
    QFile file(QStringLiteral(":/lang/%1.tsv").arg(unit));
    // The empty table is cached as well, so the file is not tried again until ClearCache.
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        QString line = raw;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        Row row;
        // Pads short lines with empty texts, so a row has kLanguages columns and at() stays in
        // range.
        for (int i = 1; i <= kLanguages; ++i)
            row << (i < fields.size() ? Unescape(fields[i]) : QString());
        // A key that occurs twice keeps its last line.
        table.insert(fields[0], row);
    }
    return table;
}

QMutex g_cacheMutex; // guards g_cache
QHash<QString, Table> g_cache;

// Call with g_cacheMutex held, and use the reference only while holding it: a later insert or
// clear can invalidate it.
const Table &CachedTable(const QString &unit)
{
    auto it = g_cache.find(unit);
    if (it == g_cache.end())
        it = g_cache.insert(unit, LoadTable(unit));
    return *it;
}

} // namespace

QString TextTable::Text(const QString &unit, const QString &key)
{
    return Text(unit, key, g_Language);
}

QString TextTable::Text(const QString &unit, const QString &key, int language)
{
    QMutexLocker lock(&g_cacheMutex);
    const Table &table = CachedTable(unit);
    const auto it = table.constFind(key);
    if (it == table.constEnd())
        return key;
    // A language outside 1 to 4 reads the English column.
    const int column = (language >= 1 && language <= kLanguages) ? language - 1 : 0;
    const QString &text = it->at(column);
    return text.isEmpty() ? it->at(0) : text;
}

bool TextTable::Has(const QString &unit, const QString &key)
{
    QMutexLocker lock(&g_cacheMutex);
    return CachedTable(unit).contains(key);
}

void TextTable::ClearCache()
{
    QMutexLocker lock(&g_cacheMutex);
    g_cache.clear();
}

} // namespace qv
