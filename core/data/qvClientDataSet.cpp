/*
 * Keeps a table's rows in memory and loads or saves them as one SQLite table, with the next
 * automatic number in a second table, qv_meta. Readers move through View(), a cached list of
 * record numbers made from the master key, the filter and the sort order; m_pos is a position in
 * that list, not a record number. Changes are made in a buffer that Append, Edit or EditRecord
 * fills, SetField alters, Post stores and Cancel drops. What changes the rows or their order must
 * also make the cached view and key hashes void. Nothing reaches the disk before SaveToFile.
 */
#include "data/qvClientDataSet.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace qv {
namespace {

// Dates are stored as days since this one, with the time as a fraction: 1 January 1900, 18:00 is
// 2.75.
const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

// Table and column names cannot be bound as SQL parameters, so they go into the statement quoted,
// with inner quotes doubled: a"b becomes "a""b".
QString Quoted(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Calculated and lookup fields have no column in the file; Value() works them out when they are
// read.
bool IsStored(const TFieldDef &field) { return field.Kind == TFieldKind::fkData; }

// Owns one SQLite connection and turns its failures into EDataSetError.
class Database {
public:
    Database(const QString &fileName, int flags)
    {
        if (sqlite3_open_v2(fileName.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK)
            Fail(QStringLiteral("Cannot open \"%1\"").arg(fileName));
        // While another connection holds a lock, SQLite retries for up to 5000 ms before it
        // reports the file as busy.
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~Database() { sqlite3_close(m_db); }
    sqlite3 *Handle() const { return m_db; }
    void Exec(const QString &sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The text is copied before sqlite3_free releases SQLite's buffer.
            const QString text = QString::fromUtf8(error ? error : "");
            sqlite3_free(error);
            throw EDataSetError(text);
        }
    }
    // SQLite keeps only the message of the latest call on the connection, so this must be called
    // right after the call that failed.
    [[noreturn]] void Fail(const QString &context) const
    {
        throw EDataSetError(context + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

private:
    sqlite3 *m_db = nullptr;
};

// A prepared statement, finalized with its object. It must be declared after its Database, so that
// it goes first: sqlite3_close refuses to close a connection that still has open statements.
class Statement {
public:
    Statement(const Database &db, const QString &sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db.Handle(), sql.toUtf8().constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            db.Fail(QStringLiteral("Cannot prepare"));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    sqlite3_stmt *Handle() const { return m_stmt; }
    bool Step()
    {
        // True means a row is ready to read, false that the statement has run to its end; any
        // other code throws.
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_db.Fail(QStringLiteral("Cannot read or write the table"));
        return false;
    }

private:
    const Database &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

int Compare(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    // Null sorts before any value, and two nulls are equal.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // One string is enough to compare both sides as text: "10" against the number 9 gives -1,
    // because "1" comes before "9".
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    const auto order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    // Values that have no order between them count as equal.
    return order == QPartialOrdering::Greater ? 1 : 0;
}

bool SameValue(const QVariant &a, const QVariant &b, bool caseInsensitive = false)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return Compare(a.toString(), b.toString(), caseInsensitive) == 0;
    return Compare(a, b, false) == 0;
}

} // namespace

// Wall-clock arithmetic on date and time parts: no time-zone conversion per value. Before
// day zero the time still counts as a positive fraction (-1.25 is 29 Dec 1899, 06:00).
double DateTimeToDayNumber(const QDateTime &value)
{
    if (!value.date().isValid())
        return 0; // no date: day zero, as an empty date field reads
    const qint64 day = value.date().toJulianDay() - kDayZero.toJulianDay();
    const double fraction = value.time().msecsSinceStartOfDay() / kMsPerDay;
    return day < 0 ? double(day) - fraction : double(day) + fraction;
}

QDateTime DayNumberToDateTime(double days)
{
    // Beyond about 25 million years either way (or not a number) no calendar date exists.
    if (!(std::fabs(days) < 1e10))
        return QDateTime();
    // trunc cuts towards zero, which matches the way the fraction is stored before day zero: -1.25
    // gives day -1 and 0.25 of a day, 21600000 ms or 06:00.
    const double whole = std::trunc(days);
    const int ms = int(std::llround(std::fabs(days - whole) * kMsPerDay)) % int(kMsPerDay);
    return QDateTime(QDate::fromJulianDay(kDayZero.toJulianDay() + qint64(whole)), QTime::fromMSecsSinceStartOfDay(ms));
}

// Moves the file aside under a name with the current time and gives the new path, or an empty
// string when the rename fails. QFile::rename does not overwrite, so a second call for the same
// file name within one second fails too.
QString KeepDamagedTableFile(const QString &fileName)
{
    const QString kept = fileName + QStringLiteral(".damaged-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    return QFile::rename(fileName, kept) ? kept : QString();
}

TClientDataSet::TClientDataSet(QString tableName) : m_tableName(std::move(tableName)) {}

// The reference points into the field list, and adding another field may move that list. Finish
// setting up one field before adding the next.
TFieldDef &TClientDataSet::AddField(const QString &name, TFieldType type, int size, bool required)
{
    TFieldDef field;
    field.Name = name;
    field.Type = type;
    field.Size = size;
    field.Required = required;
    m_fields.append(field);
    return m_fields.last();
}

// The function is called with a record number each time the field is read; nothing is cached, and
// without a function the field reads as null.
TFieldDef &TClientDataSet::AddCalcField(const QString &name, TFieldType type, int size, TCalcFunction calc)
{
    TFieldDef &field = AddField(name, type, size);
    field.Kind = TFieldKind::fkCalculated;
    field.Calc = std::move(calc);
    return field;
}

// Only names and the other data set are noted here. Value() takes the key from keyField, finds it
// in lookupKey of the other set and gives lookupResult of that row, so the field follows the other
// set's current rows.
TFieldDef &TClientDataSet::AddLookupField(const QString &name, TFieldType type, int size, const QString &keyField,
                                          const TClientDataSet *lookup, const QString &lookupKey,
                                          const QString &lookupResult)
{
    TFieldDef &field = AddField(name, type, size);
    field.Kind = TFieldKind::fkLookup;
    field.KeyField = keyField;
    field.LookupDataSet = lookup;
    field.LookupKeyField = lookupKey;
    field.LookupResultField = lookupResult;
    return field;
}

// Names match whatever their case; -1 means there is no such field, which FieldDef turns into an
// exception.
int TClientDataSet::FieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TFieldDef &TClientDataSet::FieldDef(const QString &name) const
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw EDataSetError(QStringLiteral("%1: field \"%2\" not found").arg(m_tableName, name));
    return m_fields[index];
}

TFieldDef &TClientDataSet::FieldDef(const QString &name)
{
    return const_cast<TFieldDef &>(std::as_const(*this).FieldDef(name));
}

void TClientDataSet::AddIndex(const TIndexDef &index) { m_indexes.append(index); }

void TClientDataSet::SetIndexName(const QString &name)
{
    // An unknown name throws before anything has changed. An empty name is allowed and switches
    // the index off.
    if (!name.isEmpty() && std::none_of(m_indexes.begin(), m_indexes.end(),
                                        [&](const TIndexDef &i) { return i.Name == name; }))
        throw EDataSetError(QStringLiteral("%1: index \"%2\" not found").arg(m_tableName, name));
    m_indexName = name;
    // A named index and a free field list exclude each other, so setting one clears the other.
    m_fieldOrder = {};
    Invalidate();
}

void TClientDataSet::SetIndexFieldNames(const QString &fields)
{
    m_indexName.clear();
    m_fieldOrder = {};
    // "Name;City" sorts by Name and then by City. An empty list leaves the rows in stored order,
    // since View() sorts only when there are fields.
    m_fieldOrder.Fields = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &f : m_fieldOrder.Fields)
        FieldDef(f);
    Invalidate();
}

// Limits the view to rows whose detailField equals the master's current masterField; a null master
// lifts the limit. Append fills detailField from the same key.
void TClientDataSet::SetMaster(const TClientDataSet *master, const QString &masterField, const QString &detailField)
{
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    Invalidate();
}

void TClientDataSet::SetFilter(std::function<bool(const TClientDataSet &, int)> filter)
{
    // The filter runs while View() is being built. It must read the row by the record number it
    // receives, since asking for the current row or the row count would enter View() again.
    m_filter = std::move(filter);
    Invalidate();
    m_pos = 0;
}

void TClientDataSet::CheckActive() const
{
    if (!m_active)
        throw EDataSetError(QStringLiteral("%1: the table is not open").arg(m_tableName));
}

// These names only declare the columns. SQLite does not enforce the length in VARCHAR, which
// Coerce sees to, and AUTOINC makes it number nothing: the numbers come from m_nextAutoInc.
QString TClientDataSet::SqlType(const TFieldDef &field)
{
    switch (field.Type) {
    case TFieldType::ftAutoInc: return QStringLiteral("AUTOINC");
    case TFieldType::ftString: return QStringLiteral("VARCHAR(%1)").arg(field.Size);
    case TFieldType::ftInteger: return QStringLiteral("INTEGER");
    case TFieldType::ftBoolean: return QStringLiteral("BOOLEAN");
    case TFieldType::ftFloat: return QStringLiteral("DOUBLE");
    case TFieldType::ftCurrency: return QStringLiteral("CURRENCY");
    case TFieldType::ftDateTime: return QStringLiteral("DATETIME");
    case TFieldType::ftBlob: return QStringLiteral("BLOB");
    }
    return {};
}

QVariant TClientDataSet::Coerce(const TFieldDef &field, const QVariant &value) const
{
    // Null and invalid values both become an invalid QVariant, so rows hold one form of null.
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.Type) {
    case TFieldType::ftString: {
        const QString text = value.toString();
        // With size 3 "abcd" becomes "abc"; size 0 sets no limit.
        return field.Size > 0 ? text.left(field.Size) : text;
    }
    case TFieldType::ftAutoInc:
    case TFieldType::ftInteger: return value.toLongLong();
    case TFieldType::ftBoolean: return value.toBool();
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: return value.toDouble();
    case TFieldType::ftDateTime:
        // Values read from the file arrive as day numbers and become dates here; a QDateTime from
        // a caller passes unchanged.
        return value.typeId() == QMetaType::QDateTime ? value : QVariant(DayNumberToDateTime(value.toDouble()));
    case TFieldType::ftBlob: return value.toByteArray();
    }
    return value;
}

// Hands each row to onRecord and leaves the data set itself untouched, so that CanLoad can test a
// file and LoadFromFile can take over the rows only after a full read.
void TClientDataSet::ReadFile(const QString &fileName, const std::function<void(Record &&)> &onRecord,
                              qint64 &nextAutoInc, QDeadlineTimer deadline) const
{
    if (!QFileInfo::exists(fileName))
        throw EDataSetError(QStringLiteral("Cannot open \"%1\": the file does not exist").arg(fileName));
    Database db(fileName, SQLITE_OPEN_READONLY);
    if (!deadline.isForever()) {
        // Asked every few thousand steps of the engine; a nonzero answer interrupts the read.
        sqlite3_progress_handler(db.Handle(), 10000, [](void *timer) { return static_cast<QDeadlineTimer *>(timer)->hasExpired() ? 1 : 0; },
                                 &deadline);
    }
    QStringList columns;
    // Maps a result column to its field. With a calculated field between two stored ones it holds
    // 0 and 2, so column 1 goes to record[2].
    QList<int> fieldOf;
    for (int i = 0; i < m_fields.size(); ++i)
        if (IsStored(m_fields[i])) {
            columns << Quoted(m_fields[i].Name);
            fieldOf << i;
        }
    try {
        // SaveToFile inserts rows in record order, so sorting by rowid brings that order back.
        Statement select(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(QLatin1Char(',')), Quoted(m_tableName)));
        while (select.Step()) {
            // The record has a slot for computed fields too, which stays null, so that a field
            // number can index it directly.
            Record record(m_fields.size());
            for (int c = 0; c < fieldOf.size(); ++c) {
                sqlite3_stmt *s = select.Handle();
                const TFieldDef &field = m_fields[fieldOf[c]];
                QVariant value;
                // SQLite may hold a value of another type than its column declares, so the type is
                // asked value by value and Coerce then converts it to the field's.
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_NULL: break;
                case SQLITE_INTEGER: value = qlonglong(sqlite3_column_int64(s, c)); break;
                case SQLITE_FLOAT: value = sqlite3_column_double(s, c); break;
                case SQLITE_BLOB:
                    value = QByteArray(static_cast<const char *>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c));
                    break;
                default:
                    value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
                }
                record[fieldOf[c]] = Coerce(field, value);
            }
            onRecord(std::move(record));
        }
        Statement meta(db, QStringLiteral("SELECT value FROM qv_meta WHERE key='autoinc'"));
        // Without a stored number, counting starts at the seed. A missing qv_meta table, however,
        // fails in the prepare above and makes the whole read fail.
        nextAutoInc = meta.Step() ? sqlite3_column_int64(meta.Handle(), 0) : m_autoIncSeed;
    } catch (const EDataSetError &e) {
        // An interrupted read looks like any other SQLite error; only the expired timer tells it
        // apart.
        if (deadline.hasExpired())
            throw EDataSetError(QStringLiteral("Cannot read \"%1\": it takes too long").arg(fileName));
        throw EDataSetError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, e.Message()));
    }
}

bool TClientDataSet::CanLoad(const QString &fileName, QString *error, QDeadlineTimer deadline) const
{
    // Reads and converts the whole table and throws the rows away, so it costs about as much as
    // loading. The open rows, position and pending edit stay as they are.
    try {
        qint64 next = 0;
        ReadFile(fileName, [](Record &&) {}, next, deadline);
        return true;
    } catch (const EDataSetError &e) {
        if (error)
            *error = e.Message();
        return false;
    }
}

void TClientDataSet::LoadFromFile(const QString &fileName)
{
    // Rows are collected apart first: if the read throws, the data set keeps its old rows and
    // state.
    std::vector<Record> records;
    qint64 next = m_autoIncSeed;
    ReadFile(fileName, [&records](Record &&record) { records.push_back(std::move(record)); }, next);
    m_records = std::move(records);
    m_nextAutoInc = next;
    m_active = true;
    m_pos = 0;
    // A pending edit refers to a record number of the old rows.
    Cancel();
    Invalidate();
}

void TClientDataSet::Open()
{
    // An open table is not read again; LoadFromFile does that.
    if (!m_active)
        LoadFromFile(FileName);
}

// Drops the rows and a pending edit without saving them.
void TClientDataSet::Close()
{
    m_active = false;
    m_records.clear();
    Cancel();
    m_pos = 0;
    Invalidate();
}

// Opens an empty table in memory, with the numbering back at its seed; the file is created or
// replaced only by SaveToFile.
void TClientDataSet::CreateDataSet()
{
    m_records.clear();
    m_nextAutoInc = m_autoIncSeed;
    m_active = true;
    m_pos = 0;
    Cancel();
    Invalidate();
}

void TClientDataSet::SaveToFile(const QString &fileName) const
{
    CheckActive();
    const QString target = fileName.isEmpty() ? FileName : fileName;
    Database db(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    QStringList columns, placeholders;
    QList<int> stored;
    for (int i = 0; i < m_fields.size(); ++i) {
        const TFieldDef &field = m_fields[i];
        if (!IsStored(field))
            continue;
        columns << Quoted(field.Name) + QLatin1Char(' ') + SqlType(field) + (field.Required ? QStringLiteral(" NOT NULL") : QString());
        placeholders << QStringLiteral("?");
        stored << i;
    }
    // IMMEDIATE takes the write lock at once, so a busy file shows up before anything is dropped.
    // It stands outside the try block because there is nothing to roll back if it fails.
    db.Exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // The table is written anew as a whole, which lets its columns follow the present field
        // list. Inside the transaction other connections see the old table until the commit.
        db.Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(Quoted(m_tableName)));
        db.Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(m_tableName), columns.join(QLatin1Char(','))));
        db.Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS qv_meta (key TEXT PRIMARY KEY, value)"));
        db.Exec(QStringLiteral("INSERT OR REPLACE INTO qv_meta VALUES ('autoinc', %1)").arg(m_nextAutoInc));
        Statement insert(db, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(Quoted(m_tableName), placeholders.join(QLatin1Char(','))));
        for (const Record &record : m_records) {
            sqlite3_stmt *s = insert.Handle();
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(s);
            for (int c = 0; c < stored.size(); ++c) {
                const QVariant &v = record[stored[c]];
                // SQLite counts parameters from 1, result columns from 0.
                const int p = c + 1;
                if (v.isNull() || !v.isValid()) {
                    sqlite3_bind_null(s, p);
                    continue;
                }
                switch (m_fields[stored[c]].Type) {
                case TFieldType::ftAutoInc:
                case TFieldType::ftInteger:
                case TFieldType::ftBoolean: sqlite3_bind_int64(s, p, v.toLongLong()); break;
                case TFieldType::ftFloat:
                case TFieldType::ftCurrency: sqlite3_bind_double(s, p, v.toDouble()); break;
                case TFieldType::ftDateTime: sqlite3_bind_double(s, p, DateTimeToDayNumber(v.toDateTime())); break;
                case TFieldType::ftBlob: {
                    const QByteArray bytes = v.toByteArray();
                    // SQLITE_TRANSIENT makes SQLite take its own copy: the byte array is gone when
                    // the case ends, before Step runs. The same holds for the text below.
                    sqlite3_bind_blob(s, p, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                    break;
                }
                case TFieldType::ftString: {
                    const QByteArray text = v.toString().toUtf8();
                    sqlite3_bind_text(s, p, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            insert.Step();
        }
        db.Exec(QStringLiteral("COMMIT"));
    } catch (const EDataSetError &e) {
        // Dropping the table was part of the transaction, so rolling back restores the old one.
        // The insert statement is already finalized here, having gone with the try block.
        db.Exec(QStringLiteral("ROLLBACK"));
        throw EDataSetError(QStringLiteral("Cannot save \"%1\": %2").arg(target, e.Message()));
    }
}

QVariant TClientDataSet::MasterKey() const
{
    // Field() reads the master's edit buffer while it is being edited, so the detail rows follow a
    // key that has not been posted yet. Without an open master or a current row in it the key is
    // null.
    return m_master && m_master->Active() ? m_master->Field(m_masterField) : QVariant();
}

const std::vector<int> &TClientDataSet::View() const
{
    const QVariant masterKey = m_master ? MasterKey() : QVariant();
    // A master does not tell its details when it moves, so its key is compared with the one the
    // view was built for on each call.
    if (m_viewValid && (!m_master || SameValue(masterKey, m_viewMasterKey)))
        return m_view;
    m_view.clear();
    const int detail = m_master ? FieldIndex(m_detailField) : -1;
    for (int r = 0; r < int(m_records.size()); ++r) {
        // A null master key shows no rows. The explicit test is needed because SameValue takes two
        // nulls as equal and would let in rows without a key.
        if (m_master && (masterKey.isNull() || !SameValue(m_records[r][detail], masterKey)))
            continue;
        if (m_filter && !m_filter(*this, r))
            continue;
        m_view.push_back(r);
    }
    // The field list applies unless a named index is set.
    const TIndexDef *order = &m_fieldOrder;
    for (const TIndexDef &index : m_indexes)
        if (index.Name == m_indexName && !m_indexName.isEmpty())
            order = &index;
    if (!order->Fields.isEmpty()) {
        struct Key { int field; bool descending; bool noCase; };
        // Field numbers and flags are worked out once, which spares the sort a name search in each
        // comparison.
        std::vector<Key> keys;
        for (const QString &name : order->Fields)
            keys.push_back({FieldIndex(name), order->Descending.contains(name, Qt::CaseInsensitive),
                            order->CaseInsensitive.contains(name, Qt::CaseInsensitive)});
        // A stable sort keeps rows with equal keys in stored order. Calculated and lookup fields
        // can be sorted by too, since Value() computes them.
        std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
            for (const Key &k : keys) {
                const int c = Compare(Value(a, k.field), Value(b, k.field), k.noCase);
                // Descending order turns the whole comparison round, so nulls then come last.
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    m_viewMasterKey = masterKey;
    m_viewValid = true;
    return m_view;
}

// Counts the rows the view shows, not the stored ones.
int TClientDataSet::RecordCount() const { return m_active ? int(View().size()) : 0; }

void TClientDataSet::First()
{
    CheckActive();
    Cancel();
    m_pos = 0;
}

void TClientDataSet::Next()
{
    CheckActive();
    // The position may reach the row count, one past the last row, which is what Eof() tests.
    if (m_pos < RecordCount())
        ++m_pos;
}

bool TClientDataSet::Eof() const { return !m_active || m_pos >= RecordCount(); }

void TClientDataSet::SetRecNo(int position)
{
    CheckActive();
    // Positions count from 0, and the row count itself means the end: with 5 rows, 9 becomes 5 and
    // -1 becomes 0.
    m_pos = std::clamp(position, 0, RecordCount());
}

int TClientDataSet::CurrentRecord() const
{
    if (!m_active)
        return -1;
    const auto &view = View();
    // Turns the position into a record number: with the view {4, 0, 2} position 1 is record 0. At
    // the end, or in an empty view, there is none and -1 comes back.
    return m_pos >= 0 && m_pos < int(view.size()) ? view[m_pos] : -1;
}

QVariant TClientDataSet::StoredValue(const Record &record, int field) const
{
    return field >= 0 && field < int(record.size()) ? record[field] : QVariant();
}

QVariant TClientDataSet::Value(int record, int field) const
{
    // Numbers out of range read as null instead of throwing, and so does an unknown name, whose
    // index is -1.
    if (record < 0 || record >= int(m_records.size()) || field < 0 || field >= m_fields.size())
        return {};
    const TFieldDef &def = m_fields[field];
    switch (def.Kind) {
    case TFieldKind::fkData: return StoredValue(m_records[record], field);
    case TFieldKind::fkCalculated: return def.Calc ? def.Calc(*this, record) : QVariant();
    case TFieldKind::fkLookup:
        if (!def.LookupDataSet || !def.LookupDataSet->Active())
            return {};
        // The key is read through Value() again, so it may itself be a calculated or lookup field.
        return def.LookupDataSet->Lookup(def.LookupKeyField, Value(record, FieldIndex(def.KeyField)), def.LookupResultField);
    }
    return {};
}

QVariant TClientDataSet::Value(int record, const QString &name) const { return Value(record, FieldIndex(name)); }

QVariant TClientDataSet::Field(const QString &name) const
{
    const int field = FieldIndex(name);
    if (field < 0)
        FieldDef(name);
    if (Editing() && m_fields[field].Kind == TFieldKind::fkData)
        return m_buffer[field];
    return Value(CurrentRecord(), field);
}

bool TClientDataSet::Locate(const QString &field, const QVariant &value, bool caseInsensitive)
{
    CheckActive();
    FieldDef(field);
    const int index = FieldIndex(field);
    // Searches only the rows in view. A hit drops a pending edit and moves there; a miss leaves
    // both the edit and the position alone.
    const auto &view = View();
    for (int i = 0; i < int(view.size()); ++i)
        if (SameValue(Value(view[i], index), value, caseInsensitive)) {
            Cancel();
            m_pos = i;
            return true;
        }
    return false;
}

// Searches the stored records whatever the filter, master or position, and gives null for a
// missing field, a null key or no match.
QVariant TClientDataSet::Lookup(const QString &keyField, const QVariant &key, const QString &resultField) const
{
    const int keyIndex = FieldIndex(keyField);
    const int resultIndex = FieldIndex(resultField);
    if (keyIndex < 0 || resultIndex < 0 || key.isNull())
        return {};
    // Computed keys and blobs are not hashed but compared row by row.
    if (m_fields[keyIndex].Kind != TFieldKind::fkData || m_fields[keyIndex].Type == TFieldType::ftBlob) {
        for (int r = 0; r < int(m_records.size()); ++r)
            if (SameValue(Value(r, keyIndex), key))
                return Value(r, resultIndex);
        return {};
    }
    // Stored keys are found through a hash of their text, built on first use.
    auto index = m_keyIndex.find(keyIndex);
    if (index == m_keyIndex.end()) {
        index = m_keyIndex.insert(keyIndex, {});
        // Goes backwards so that of duplicate keys the first record is inserted last and wins, as
        // in the search above: with the key in records 2 and 7, 2 is found.
        for (int r = int(m_records.size()) - 1; r >= 0; --r)
            if (!m_records[r][keyIndex].isNull())
                index->insert(m_records[r][keyIndex].toString(), r);
    }
    // The hash compares text, so the key first takes the field's type: for an integer field both
    // "7" and 7.0 become "7".
    const auto hit = index->constFind(Coerce(m_fields[keyIndex], key).toString());
    return hit == index->constEnd() ? QVariant() : Value(*hit, resultIndex);
}

void TClientDataSet::Append()
{
    CheckActive();
    Cancel();
    m_buffer.assign(m_fields.size(), QVariant());
    // The number is only previewed here; Post moves the counter on, so a cancelled row uses up
    // none.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].Type == TFieldType::ftAutoInc)
            m_buffer[i] = m_nextAutoInc;
    if (m_master) {
        const int detail = FieldIndex(m_detailField);
        if (detail >= 0)
            m_buffer[detail] = Coerce(m_fields[detail], MasterKey());
    }
    m_appending = true;
}

void TClientDataSet::Edit()
{
    CheckActive();
    // A second call keeps the changes made so far instead of copying the record again.
    if (Editing())
        return;
    const int record = CurrentRecord();
    if (record < 0)
        throw EDataSetError(QStringLiteral("%1: no current row to edit").arg(m_tableName));
    m_buffer = m_records[record];
    m_editRecord = record;
}

// Takes a record number rather than a position, so it also reaches rows that the view hides. A
// pending edit is dropped.
void TClientDataSet::EditRecord(int record)
{
    CheckActive();
    if (record < 0 || record >= int(m_records.size()))
        throw EDataSetError(QStringLiteral("%1: no record %2 to edit").arg(m_tableName).arg(record));
    Cancel();
    m_buffer = m_records[record];
    m_editRecord = record;
}

void TClientDataSet::SetField(const QString &name, const QVariant &value)
{
    // Starts an edit of the current row when none is running; the change is stored only by Post.
    if (!Editing())
        Edit();
    const TFieldDef &def = FieldDef(name);
    if (def.Kind != TFieldKind::fkData)
        throw EDataSetError(QStringLiteral("%1: field \"%2\" cannot be modified").arg(m_tableName, def.Name));
    m_buffer[FieldIndex(name)] = Coerce(def, value);
}

void TClientDataSet::Post()
{
    if (!Editing())
        return;
    // An empty string counts as missing too. The check comes before anything is moved, so after
    // the exception the buffer is intact and can be completed and posted again.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].Required && m_fields[i].Kind == TFieldKind::fkData
            && (m_buffer[i].isNull() || (m_buffer[i].typeId() == QMetaType::QString && m_buffer[i].toString().isEmpty())))
            throw EDataSetError(QStringLiteral("Field '%1' must have a value").arg(m_fields[i].Name));
    // Both are copied because Cancel() below resets the members.
    int record = m_editRecord;
    const bool appended = m_appending;
    if (appended) {
        // The number may have been set by hand: with 5 as the next one, a posted 10 moves it to
        // 11, while a posted 3 leaves it at 5.
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].Type == TFieldType::ftAutoInc)
                m_nextAutoInc = std::max(m_nextAutoInc, m_buffer[i].toLongLong() + 1);
        m_records.push_back(std::move(m_buffer));
        record = int(m_records.size()) - 1;
    } else {
        m_records[record] = std::move(m_buffer);
    }
    Cancel();
    if (ViewIsStoredOrder()) {
        // The view follows without being rebuilt: tables that grow by many single rows
        // (the ranking table) would otherwise pay for every stored row on each post.
        if (m_viewValid && appended)
            m_view.push_back(record);
        // The posted row may have brought a new key; the next Lookup builds the hashes again. In
        // stored order the position equals the record number.
        m_keyIndex.clear();
        m_pos = record;
        return;
    }
    Invalidate();
    const auto &view = View();
    // The row may have moved in the sort order, so it is looked up again. If the filter or master
    // now hides it, the position stays where it was, at most at the end.
    const auto it = std::find(view.begin(), view.end(), record);
    m_pos = it == view.end() ? std::min(m_pos, int(view.size())) : int(it - view.begin());
}

void TClientDataSet::Cancel()
{
    m_buffer.clear();
    m_editRecord = -1;
    m_appending = false;
}

void TClientDataSet::Delete()
{
    CheckActive();
    Cancel();
    const int record = CurrentRecord();
    if (record < 0)
        return;
    // Later records move down by one number, which makes the view and the key hashes wrong until
    // they are rebuilt. The unchanged position then stands on the following row, or at the end
    // after the last one.
    m_records.erase(m_records.begin() + record);
    Invalidate();
    m_pos = std::min(m_pos, RecordCount());
}

void TClientDataSet::EmptyDataSet()
{
    CheckActive();
    Cancel();
    // The table stays open and the numbering goes on, unlike after CreateDataSet.
    m_records.clear();
    m_pos = 0;
    Invalidate();
}

} // namespace qv
