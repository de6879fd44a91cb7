/*
 * Finds the country code of an IPv4 address by binary search in a table of address ranges held in
 * memory. All callers share one table, whose mutex is held for the whole of an open, a close or a
 * lookup. The first lookup loads the default file unless an open was tried before, and closing
 * clears that mark, so that the next lookup loads again.
 */
#include "web/qvIP2Country.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <mutex>
#include <vector>

namespace {

struct Range {
    uint32_t first;
    uint32_t last;
    char code[4];
};

constexpr qsizetype kRecordSize = 12;

struct Table {
    std::mutex mutex;
    bool tried = false; // an open was attempted; a missing table is not looked for again
    std::vector<Range> ranges;
};

Table &TheTable()
{
    static Table table;
    return table;
}

// The caller holds the table's mutex. The old ranges go first, so a failed open leaves an empty
// table.
bool Load(Table &t, const QString &fileName)
{
    t.tried = true;
    t.ranges.clear();
    const QString name = fileName.isEmpty()
                             ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ip2country.dat"))
                             : fileName;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("ip2country: cannot open %s: %s", qPrintable(name), qPrintable(file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    t.ranges.reserve(size_t(bytes.size() / kRecordSize));
    // An incomplete record at the end of the file is ignored.
    for (qsizetype at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        const char *record = bytes.constData() + at;
        // The empty braces fill code with zeros; as at most three bytes are copied, a closing zero
        // remains.
        Range r{qFromLittleEndian<uint32_t>(record), qFromLittleEndian<uint32_t>(record + 4), {}};
        const int length = std::min<int>(uchar(record[8]), 3);
        std::copy(record + 9, record + 9 + length, r.code);
        t.ranges.push_back(r);
    }
    return true;
}

} // namespace

bool OpenIP2Country(const QString &FileName)
{
    Table &t = TheTable();
    std::lock_guard lock(t.mutex);
    return Load(t, FileName);
}

void CloseIP2Country()
{
    Table &t = TheTable();
    std::lock_guard lock(t.mutex);
    t.ranges.clear();
    t.ranges.shrink_to_fit();
    t.tried = false;
}

QString FindIPRange(uint32_t Address)
{
    Table &t = TheTable();
    std::lock_guard lock(t.mutex);
    if (!t.tried)
        Load(t, QString());
    qsizetype low = 0, high = qsizetype(t.ranges.size()) - 1;
    // Relies on sorted ranges that do not overlap. An address in a gap between two ranges ends the
    // loop and gives an empty code.
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        const Range &r = t.ranges[size_t(middle)];
        if (Address < r.first)
            high = middle - 1;
        else if (Address > r.last)
            low = middle + 1;
        else
            return QString::fromLatin1(r.code);
    }
    return QString();
}

QString IPToCountry(const QString &Address)
{
    uint32_t number = 0;
    for (int part = 0; part < 4; ++part) {
        // The last part is the rest of the text, as the first three "." split it.
        const QString text = part < 3 ? Address.section(u'.', part, part) : Address.section(u'.', 3);
        number = number * 256 + text.toUInt() % 256;
    }
    return FindIPRange(number);
}
