/*
 * Moves search engine definitions between a table, a collection in memory and a component stream.
 * Loading from a table binds it to the collection and turns accepted rows into engines, each
 * keeping its row's ID; later edits and deletions use that ID to find the row again. The binding
 * is a plain pointer, so the table must outlive its use by the collection. Apart from the table's
 * ID, each engine gets a running number from the collection, handed out on demand.
 */
#include "model/qvRankEngines_v7.h"

#include "persist/zbClasses.h"
#include "persist/zbComponentStream.h"
#include "persist/zbStorageError.h"
#include "persist/zbStrings.h"
#include "model/qvClassesTypes.h"
#include "data/qvClientDataSet.h"

#include <QCoreApplication>
#include <QFile>

bool TClientDataSetEngineTable::Active() const { return FDataSet.Active(); }
void TClientDataSetEngineTable::Open() { FDataSet.Open(); }
void TClientDataSetEngineTable::First() { FDataSet.First(); }
void TClientDataSetEngineTable::Next() { FDataSet.Next(); }
bool TClientDataSetEngineTable::Eof() const { return FDataSet.Eof(); }
QVariant TClientDataSetEngineTable::Field(const QString &name) const { return FDataSet.Field(name); }
bool TClientDataSetEngineTable::Locate(const QString &field, const QVariant &value)
{
    return FDataSet.Locate(field, value);
}
void TClientDataSetEngineTable::Edit() { FDataSet.Edit(); }
void TClientDataSetEngineTable::SetField(const QString &name, const QVariant &value)
{
    FDataSet.SetField(name, value);
}
void TClientDataSetEngineTable::Post() { FDataSet.Post(); }
void TClientDataSetEngineTable::Delete() { FDataSet.Delete(); }

namespace {

// Opens the table if needed and moves to the row with that ID. On false the cursor rests on the
// first row, so callers must not edit or delete then. An engine that was given no table ID still
// holds -1.
bool LocateRow(IEngineTable &table, int dbID)
{
    if (!table.Active())
        table.Open();
    table.First();
    return table.Locate(QStringLiteral("ID"), dbID);
}

// A null QVariant converts to 0, so the null test is what keeps a missing value apart from a
// stored 0.
int IntOr(const QVariant &value, int fallback) { return value.isNull() ? fallback : value.toInt(); }

} // namespace

// Numbers are assigned lazily: the first request for an unnumbered item numbers all the new items
// of its collection. An item outside such a collection keeps -1.
int TEngineInfo::ItemID() const
{
    if (FItemID < 0)
        if (auto *engines = qobject_cast<TEnginesCollection *>(Collection()))
            engines->NumberNewItems();
    return FItemID;
}

// The table must already be in edit mode, and the caller posts. Both write paths share this list,
// so a column added here is written by UpdateDataSet and SaveToDataSet alike. The engine's name,
// country and language are not among the columns written back.
void TEngineInfo::WriteColumns(IEngineTable &table) const
{
    table.SetField(QStringLiteral("RanStartURL"), FURL);
    table.SetField(QStringLiteral("RanNextURL"), FURLNext);
    table.SetField(QStringLiteral("RanFoundTitleBegin"), FTitleBegin);
    table.SetField(QStringLiteral("RanMatchesStart"), FMatchesStart);
    table.SetField(QStringLiteral("RanMatchesEnd"), FMatchesEnd);
    table.SetField(QStringLiteral("RanParameterMark"), FParamMark);
    table.SetField(QStringLiteral("RanAdditParams"), zb::CommaText(FParams));
    table.SetField(QStringLiteral("RanResultsPerPage"), FResultsPerPage);
    table.SetField(QStringLiteral("RanNextPageStarts"), FStartNextMatches);
    table.SetField(QStringLiteral("RanResetCounter"), FResetCounter);
}

// Kept apart from WriteColumns so that SaveToDataSet can set RanMaxAllowedMatches between the two
// groups.
static void WriteTrailingColumns(IEngineTable &table, const TEngineInfo &engine)
{
    table.SetField(QStringLiteral("RanNumberStart"), engine.GetNumberStart());
    table.SetField(QStringLiteral("RanNumberEnd"), engine.GetNumberEnd());
    table.SetField(QStringLiteral("Logo_ID"), engine.GetLogoID());
}

// Does nothing when the engine has no collection, the collection has no bound table, or no row
// carries its ID. RanMaxAllowedMatches is not written here, only by SaveToDataSet.
void TEngineInfo::UpdateDataSet()
{
    auto *engines = qobject_cast<TEnginesCollection *>(Collection());
    IEngineTable *table = engines ? engines->DataSet() : nullptr;
    if (!table || !LocateRow(*table, FDBID))
        return;
    table->Edit();
    WriteColumns(*table);
    WriteTrailingColumns(*table, *this);
    table->Post();
}

void TEnginesCollection::Update()
{
    TTypedCollection::Update();
    NumberNewItems();
}

// Only items still at -1 get a number, in list order, and the counter never goes back. With items
// 0, 1 and 2, deleting 1 and adding another gives the new one 3, so a number is not reused within
// the collection.
void TEnginesCollection::NumberNewItems() const
{
    for (TEngineInfo *item : *this)
        if (item->FItemID < 0)
            item->FItemID = FNextItemID++;
}

void TEnginesCollection::Delete(int index)
{
    // The row goes first, because its ID is read from the item that the next call removes. When no
    // table is bound or no row matches, the item is removed all the same.
    if (FDataSet && LocateRow(*FDataSet, GetItem(index)->GetDBID()))
        FDataSet->Delete();
    TTypedCollection::Delete(index);
}

int TEnginesCollection::FindByItemID(int itemID) const
{
    for (const TEngineInfo *item : *this)
        if (item->ItemID() == itemID)
            return item->Index();
    return -1;
}

// Engines without a table ID all hold -1, so a search for -1 returns the first of them, not
// "none".
int TEnginesCollection::FindByDBID(int dbID) const
{
    for (const TEngineInfo *item : *this)
        if (item->GetDBID() == dbID)
            return item->Index();
    return -1;
}

int TEnginesCollection::Find(const QString &text) const
{
    for (const TEngineInfo *item : *this)
        if (SameTextAscii(item->GetText(), text))
            return item->Index();
    return -1;
}

// Runs when the QCoreApplication object is created, so the class is registered before streams are
// read through the application.
static void RegisterRankEnginesClass() { RegisterComponentClass<TRankEngines>(); }
Q_COREAPP_STARTUP_FUNCTION(RegisterRankEnginesClass)

TRankEngines::TRankEngines(QObject *owner) : QObject(owner), FEngines(new TEnginesCollection(this)) {}

void TRankEngines::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    try {
        LoadFromStream(file);
    } catch (const std::exception &) {
        // A damaged file leaves what could be read; the table is the real source.
    }
}

void TRankEngines::LoadFromStream(QIODevice &stream)
{
    zb::TStreamObject root;
    // Decoding finishes before any property is applied, so an invalid format throws with the
    // definitions untouched. LoadFromFile swallows standard exceptions, while direct callers of
    // this method receive them.
    if (!zb::DecodeComponent(stream.readAll(), root))
        throw EStorageError(QStringLiteral("Invalid stream format"));
    zb::ApplyStreamProperties(root.properties, *this);
}

void TRankEngines::SaveToFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EStorageError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    SaveToStream(file);
}

void TRankEngines::SaveToStream(QIODevice &stream)
{
    // The callback returns an empty list for whatever object it is asked about, so no child
    // components are reported to the encoder.
    const QByteArray data = zb::EncodeComponent(*this, [](const QObject &) { return QList<QObject *>(); });
    // A short write counts as a failure, as does the -1 that QIODevice returns on error.
    if (stream.write(data) != data.size())
        throw EStorageError(QStringLiteral("Stream write error"));
}

// Replaces the whole list, and binds the table even if it turns out to hold no rows. The pointer
// must not be null.
void TRankEngines::LoadFromDataSet(IEngineTable *dataSet)
{
    FEngines->BeginUpdate();
    FEngines->Clear();
    FEngines->Bind(dataSet);
    if (!dataSet->Active())
        dataSet->Open();
    dataSet->DisableControls();
    auto text = [&](const char *column) { return dataSet->Field(QLatin1String(column)).toString(); };
    auto number = [&](const char *column) { return dataSet->Field(QLatin1String(column)).toInt(); };
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        // The skipped row still advances the cursor, since Next is in the loop header.
        if (UseValidOnly && text("RanStartURL").isEmpty())
            continue;
        TEngineInfo *engine = FEngines->Add();
        engine->SetText(text("Name"));
        engine->SetURL(text("RanStartURL"));
        engine->SetURLNext(text("RanNextURL"));
        engine->SetTitleBegin(text("RanFoundTitleBegin"));
        engine->SetMatchesStart(text("RanMatchesStart"));
        engine->SetMatchesEnd(text("RanMatchesEnd"));
        // The counterpart of CommaText in WriteColumns; the two must stay in step for parameters
        // to survive a save and a load.
        engine->SetParams(zb::SplitCommaText(text("RanAdditParams")));
        engine->SetParamMark(text("RanParameterMark"));
        engine->SetResultsPerPage(number("RanResultsPerPage"));
        engine->SetStartNextMatches(dataSet->Field(QStringLiteral("RanNextPageStarts")).toDouble());
        engine->SetResetCounter(dataSet->Field(QStringLiteral("RanResetCounter")).toBool());
        // This ID ties the engine to its row for UpdateDataSet, Delete and SaveToDataSet.
        engine->SetDBID(number("ID"));
        engine->SetMaxAllowedMatches(number("RanMaxAllowedMatches"));
        engine->SetCountryID(number("Country_ID"));
        engine->SetNumberStart(text("RanNumberStart"));
        engine->SetNumberEnd(text("RanNumberEnd"));
        // A null logo becomes -1 and a stored 0 stays 0, whereas the other numeric columns read
        // null as 0.
        engine->SetLogoID(IntOr(dataSet->Field(QStringLiteral("Logo_ID")), -1));
        engine->SetLanguageID(number("Language_ID"));
        engine->SetTitleEnd(text("RanFoundTitleEnd"));
        engine->Importance = number("Importance_ID");
        engine->HomeURL = text("URL");
    }
    dataSet->EnableControls();
    FEngines->EndUpdate();
}

// Binds the given table as loading does, so later single edits and deletions go to it as well.
void TRankEngines::SaveToDataSet(IEngineTable *dataSet)
{
    FEngines->Bind(dataSet);
    if (!dataSet->Active())
        dataSet->Open();
    dataSet->First();
    for (const TEngineInfo *engine : *FEngines) {
        // Engines without a matching row are passed over silently; skipping before Edit keeps the
        // current row from being overwritten with another engine's values.
        if (!dataSet->Locate(QStringLiteral("ID"), engine->GetDBID()))
            continue;
        dataSet->Edit();
        engine->WriteColumns(*dataSet);
        dataSet->SetField(QStringLiteral("RanMaxAllowedMatches"), engine->GetMaxAllowedMatches());
        WriteTrailingColumns(*dataSet, *engine);
        dataSet->Post();
    }
}
