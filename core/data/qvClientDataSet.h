#pragma once
// In-memory table backed by one SQLite file (a ".cds" file): the lookup tables, the ranking
// table and the rank caches all use it. The file holds one table named after the data set
// with the declared field names and types (the size is part of the declared type, e.g.
// "VARCHAR(200)"), plus a small "qv_meta" table with the next auto-increment value.
// Dates are stored as day numbers (days since 1899-12-30) so other tools can read them.
// SaveToFile replaces the table inside one transaction: a crash leaves the old content.
//
// Rows are addressed two ways: the cursor (First/Next/Eof/Field...) walks the current view,
// which applies the master link, the filter and the active sort order; record numbers
// (Value(rec, field)) address stored rows directly and ignore all three.

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <stdexcept>
#include <vector>

namespace qv {

class TClientDataSet;

enum class TFieldType { ftAutoInc, ftString, ftInteger, ftBoolean, ftFloat, ftCurrency, ftDateTime, ftBlob };
enum class TFieldKind { fkData, fkCalculated, fkLookup };

// Values of a calculated field come from this function of the stored record number.
using TCalcFunction = std::function<QVariant(const TClientDataSet &, int record)>;

struct TFieldDef {
    QString Name;
    TFieldType Type = TFieldType::ftString;
    int Size = 0;               // characters, strings only
    bool Required = false;
    TFieldKind Kind = TFieldKind::fkData;
    QString DisplayLabel;       // empty: the name
    bool ReadOnly = false;
    TCalcFunction Calc;         // fkCalculated
    // fkLookup: the value of LookupResultField in the LookupDataSet row whose
    // LookupKeyField equals this row's KeyField. Not owned.
    const TClientDataSet *LookupDataSet = nullptr;
    QString LookupKeyField;
    QString LookupResultField;
    QString KeyField;
};

// A named sort order: fields in order, each ascending unless named in Descending,
// strings compared ignoring letter case when named in CaseInsensitive.
struct TIndexDef {
    QString Name;
    QStringList Fields;
    QStringList Descending;
    QStringList CaseInsensitive;
};

class EDataSetError : public std::runtime_error {
public:
    explicit EDataSetError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

class TClientDataSet {
public:
    // TableName is the name of the table inside the file.
    explicit TClientDataSet(QString tableName = {});
    TClientDataSet(const TClientDataSet &) = delete;
    TClientDataSet &operator=(const TClientDataSet &) = delete;

    const QString &TableName() const { return m_tableName; }
    QString FileName;

    // --- structure (declare before Open) ---
    TFieldDef &AddField(const QString &name, TFieldType type, int size = 0, bool required = false);
    TFieldDef &AddCalcField(const QString &name, TFieldType type, int size, TCalcFunction calc);
    TFieldDef &AddLookupField(const QString &name, TFieldType type, int size, const QString &keyField,
                              const TClientDataSet *lookup, const QString &lookupKey,
                              const QString &lookupResult);
    const QList<TFieldDef> &FieldDefs() const { return m_fields; }
    int FieldIndex(const QString &name) const;      // -1 when unknown (ignoring case)
    const TFieldDef &FieldDef(const QString &name) const; // raises for an unknown field
    TFieldDef &FieldDef(const QString &name);
    void AddIndex(const TIndexDef &index);
    const QList<TIndexDef> &IndexDefs() const { return m_indexes; }
    // The first auto-increment value of an empty table (the "AUTOINCVALUE" parameter).
    void SetAutoIncSeed(qint64 seed) { m_autoIncSeed = seed; }
    qint64 NextAutoIncValue() const { return m_nextAutoInc; }

    // --- sort order, master/detail, filter ---
    void SetIndexName(const QString &name);          // one of IndexDefs; empty: stored order
    QString IndexName() const { return m_indexName; }
    void SetIndexFieldNames(const QString &fields);  // ";"-separated, ascending
    // Shows only rows whose detailField equals the master's current masterField. Not owned.
    void SetMaster(const TClientDataSet *master, const QString &masterField, const QString &detailField);
    void SetFilter(std::function<bool(const TClientDataSet &, int record)> filter);
    void ClearFilter() { SetFilter({}); }
    // Re-reads the view after something it depends on changed outside the table
    // (the language of a calculated name, the state a filter reads).
    void Refresh() { Invalidate(); }

    // --- file ---
    void Open();             // loads FileName (raises EDataSetError); an open set stays as it is
    void Close();            // drops the rows; unsaved changes are lost
    bool Active() const { return m_active; }
    void CreateDataSet();    // an empty open table without file
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName = {}) const; // defaults to FileName
    // The stored rows as an XML data packet (DATAPACKET with the data fields' names, types and
    // widths, one ROW a record, values as attributes; null values are left out), the
    // exchange format of engine reports. SaveToXMLFile raises EDataSetError when the file
    // cannot be written.
    QByteArray XMLDataPacket() const;
    void SaveToXMLFile(const QString &fileName) const;
    // True when the file opens as a table of this layout and all its rows read before the
    // deadline (no rows are kept). A file from outside may hold a view that never ends.
    bool CanLoad(const QString &fileName, QString *error = nullptr,
                 QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever)) const;

    // --- cursor over the current view ---
    int RecordCount() const;
    void First();
    void Next();
    bool Eof() const;
    bool Bof() const { return m_pos <= 0; }
    int RecNo() const { return m_pos; }           // position in the view, 0-based
    void SetRecNo(int position);
    int CurrentRecord() const;                    // stored record number, -1 when none
    QVariant Field(const QString &name) const;    // value in the current row
    QString FieldText(const QString &name) const { return Field(name).toString(); }
    int FieldInt(const QString &name) const { return Field(name).toInt(); }
    // Moves to the first row of the view whose field equals value; strings compared
    // ignoring case when caseInsensitive. False (cursor unchanged) when none.
    bool Locate(const QString &field, const QVariant &value, bool caseInsensitive = false);
    // Value of resultField in the first stored row whose keyField equals key (no cursor move).
    QVariant Lookup(const QString &keyField, const QVariant &key, const QString &resultField) const;

    // --- editing ---
    void Append();                                 // new row with auto-increment values set
    void Edit();
    // Edits the stored record directly, wherever the view shows it (or hides it).
    void EditRecord(int record);
    void SetField(const QString &name, const QVariant &value);
    void Post();                                   // raises when a required field is empty
    void Cancel();
    void Delete();                                 // deletes the current row
    void EmptyDataSet();
    bool Editing() const { return m_editRecord >= 0 || m_appending; }

    // --- stored records ---
    int StoredCount() const { return int(m_records.size()); }
    QVariant Value(int record, const QString &name) const;
    QVariant Value(int record, int field) const;

private:
    using Record = std::vector<QVariant>;
    QVariant StoredValue(const Record &record, int field) const;
    void CheckActive() const;
    // No master, filter or sort order: the view is every stored record in stored order.
    bool ViewIsStoredOrder() const
    {
        return !m_master && !m_filter && m_indexName.isEmpty() && m_fieldOrder.Fields.isEmpty();
    }
    void Invalidate()
    {
        m_viewValid = false;
        m_keyIndex.clear();
    }
    const std::vector<int> &View() const;
    QVariant MasterKey() const;
    static QString SqlType(const TFieldDef &field);
    QVariant Coerce(const TFieldDef &field, const QVariant &value) const;
    // Hands the file's rows in their stored order to onRecord; raises EDataSetError, also when
    // the deadline passes.
    void ReadFile(const QString &fileName, const std::function<void(Record &&)> &onRecord, qint64 &nextAutoInc,
                  QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever)) const;

    QString m_tableName;
    QList<TFieldDef> m_fields;
    QList<TIndexDef> m_indexes;
    QString m_indexName;
    TIndexDef m_fieldOrder;
    qint64 m_autoIncSeed = 1;
    qint64 m_nextAutoInc = 1;
    bool m_active = false;
    std::vector<Record> m_records;
    const TClientDataSet *m_master = nullptr; // not owned
    QString m_masterField, m_detailField;
    std::function<bool(const TClientDataSet &, int)> m_filter;
    int m_pos = 0;
    // the editing state: a copy of the row being edited or appended
    Record m_buffer;
    int m_editRecord = -1;
    bool m_appending = false;
    // view cache: valid while the rows, order, filter and master row are unchanged
    mutable std::vector<int> m_view;
    mutable bool m_viewValid = false;
    mutable QVariant m_viewMasterKey;
    // Lookup cache: stored field -> key text -> first record; cleared with the view.
    mutable QHash<int, QHash<QString, int>> m_keyIndex;
};

// Moves a table file that cannot be read aside, to "<file>.damaged-yyyyMMdd-hhmmss" beside
// it, so that nothing writes over what may still be rescued. The new name, or empty when the
// file could not be moved.
QString KeepDamagedTableFile(const QString &fileName);

// Day numbers of the file format (days since 1899-12-30, local time, time as the fraction).
double DateTimeToDayNumber(const QDateTime &value);
QDateTime DayNumberToDateTime(double days);

} // namespace qv
