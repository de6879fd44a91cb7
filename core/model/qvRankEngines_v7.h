#pragma once
// Search engine definitions: how to build an engine's query address and where its answer holds
// the results. They live in the engine table of the data module; TRankEngines loads them from
// it (through IEngineTable, so this unit needs no data module) and writes edits back.

#include "persist/zbCollections.h"

#include <QIODevice>
#include <QStringList>
#include <QVariant>


namespace qv {
class TClientDataSet;
}

// The rows of the engine table as the engine definitions read and write them.
class IEngineTable
{
public:
    virtual ~IEngineTable() = default;
    virtual bool Active() const = 0;
    virtual void Open() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    // A null QVariant for a null column.
    virtual QVariant Field(const QString &name) const = 0;
    // Moves to the first row whose field equals value; false leaves the cursor.
    virtual bool Locate(const QString &field, const QVariant &value) = 0;
    virtual void Edit() = 0;
    virtual void SetField(const QString &name, const QVariant &value) = 0;
    virtual void Post() = 0;
    virtual void Delete() = 0;
    // Batches the row walk of a load; views bound to the table repaint once.
    virtual void DisableControls() {}
    virtual void EnableControls() {}
};

// IEngineTable over a client data set (not owned).
class TClientDataSetEngineTable : public IEngineTable
{
public:
    explicit TClientDataSetEngineTable(qv::TClientDataSet &dataSet) : FDataSet(dataSet) {}
    bool Active() const override;
    void Open() override;
    void First() override;
    void Next() override;
    bool Eof() const override;
    QVariant Field(const QString &name) const override;
    bool Locate(const QString &field, const QVariant &value) override;
    void Edit() override;
    void SetField(const QString &name, const QVariant &value) override;
    void Post() override;
    void Delete() override;

private:
    qv::TClientDataSet &FDataSet;
};

class TEngineInfo : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(QString URL READ GetURL WRITE SetURL)
    Q_PROPERTY(QString URLNext READ GetURLNext WRITE SetURLNext)
    Q_PROPERTY(QString TitleBegin READ GetTitleBegin WRITE SetTitleBegin)
    Q_PROPERTY(QString HostSearch READ GetHostSearch WRITE SetHostSearch)
    Q_PROPERTY(QString MatchesStart READ GetMatchesStart WRITE SetMatchesStart)
    Q_PROPERTY(QString MatchesEnd READ GetMatchesEnd WRITE SetMatchesEnd)
    Q_PROPERTY(QStringList Params READ GetParams WRITE SetParams)
    Q_PROPERTY(QString ParamMark READ GetParamMark WRITE SetParamMark)
    Q_PROPERTY(int ResultsPerPage READ GetResultsPerPage WRITE SetResultsPerPage)
    Q_PROPERTY(double StartNextMatches READ GetStartNextMatches WRITE SetStartNextMatches)
    Q_PROPERTY(bool ResetCounter READ GetResetCounter WRITE SetResetCounter)
    Q_PROPERTY(bool Selected READ GetSelected WRITE SetSelected)
    Q_PROPERTY(int DBID READ GetDBID WRITE SetDBID)
    Q_PROPERTY(int MaxAllowedMatches READ GetMaxAllowedMatches WRITE SetMaxAllowedMatches)
    Q_PROPERTY(int CountryID READ GetCountryID WRITE SetCountryID)
    Q_PROPERTY(QString NumberStart READ GetNumberStart WRITE SetNumberStart)
    Q_PROPERTY(QString NumberEnd READ GetNumberEnd WRITE SetNumberEnd)
    Q_PROPERTY(int LogoID READ GetLogoID WRITE SetLogoID)
    Q_PROPERTY(int LanguageID READ GetLanguageID WRITE SetLanguageID)
    Q_PROPERTY(QString TitleEnd READ GetTitleEnd WRITE SetTitleEnd)
    Q_CLASSINFO("default:ResultsPerPage", "10")
    Q_CLASSINFO("default:StartNextMatches", "0")
    Q_CLASSINFO("default:ResetCounter", "False")
    Q_CLASSINFO("default:Selected", "False")
    Q_CLASSINFO("default:MaxAllowedMatches", "0")
    Q_CLASSINFO("default:CountryID", "0")
    Q_CLASSINFO("default:LanguageID", "0")

public:
    Q_INVOKABLE explicit TEngineInfo(QObject *parent = nullptr) : TCollectionItem(parent) {}

    QString GetText() const { return FText; }
    void SetText(const QString &value) { FText = value; }
    QString GetURL() const { return FURL; }
    void SetURL(const QString &value) { FURL = value; }
    QString GetURLNext() const { return FURLNext; }
    void SetURLNext(const QString &value) { FURLNext = value; }
    QString GetTitleBegin() const { return FTitleBegin; }
    void SetTitleBegin(const QString &value) { FTitleBegin = value; }
    QString GetHostSearch() const { return FHostSearch; }
    void SetHostSearch(const QString &value) { FHostSearch = value; }
    QString GetMatchesStart() const { return FMatchesStart; }
    void SetMatchesStart(const QString &value) { FMatchesStart = value; }
    QString GetMatchesEnd() const { return FMatchesEnd; }
    void SetMatchesEnd(const QString &value) { FMatchesEnd = value; }
    QStringList GetParams() const { return FParams; }
    void SetParams(const QStringList &value) { FParams = value; }
    QString GetParamMark() const { return FParamMark; }
    void SetParamMark(const QString &value) { FParamMark = value; }
    int GetResultsPerPage() const { return FResultsPerPage; }
    void SetResultsPerPage(int value) { FResultsPerPage = value; }
    double GetStartNextMatches() const { return FStartNextMatches; }
    void SetStartNextMatches(double value) { FStartNextMatches = value; }
    bool GetResetCounter() const { return FResetCounter; }
    void SetResetCounter(bool value) { FResetCounter = value; }
    bool GetSelected() const { return FSelected; }
    void SetSelected(bool value) { FSelected = value; }
    int GetDBID() const { return FDBID; }
    void SetDBID(int value) { FDBID = value; }
    int GetMaxAllowedMatches() const { return FMaxAllowedMatches; }
    void SetMaxAllowedMatches(int value) { FMaxAllowedMatches = value; }
    int GetCountryID() const { return FCountryID; }
    void SetCountryID(int value) { FCountryID = value; }
    QString GetNumberStart() const { return FNumberStart; }
    void SetNumberStart(const QString &value) { FNumberStart = value; }
    QString GetNumberEnd() const { return FNumberEnd; }
    void SetNumberEnd(const QString &value) { FNumberEnd = value; }
    int GetLogoID() const { return FLogoID; }
    void SetLogoID(int value) { FLogoID = value; }
    int GetLanguageID() const { return FLanguageID; }
    void SetLanguageID(int value) { FLanguageID = value; }
    QString GetTitleEnd() const { return FTitleEnd; }
    void SetTitleEnd(const QString &value) { FTitleEnd = value; }

    // The collection's running number of this item (not the table's DBID).
    int ItemID() const;
    // Writes the editable columns into the bound table's row of this engine.
    void UpdateDataSet();

    int PageRank = 0;
    int Importance = 0;
    QString HomeURL;

private:
    friend class TEnginesCollection;
    friend class TRankEngines;
    void WriteColumns(IEngineTable &table) const;

    QString FText = QStringLiteral("Unknown");
    QString FURL, FURLNext, FTitleBegin, FHostSearch, FMatchesStart, FMatchesEnd;
    QStringList FParams;
    QString FParamMark = QStringLiteral("$");
    int FResultsPerPage = 10;
    double FStartNextMatches = 0;
    bool FResetCounter = false;
    bool FSelected = false;
    int FDBID = -1;
    int FMaxAllowedMatches = 0;
    int FCountryID = 0;
    QString FNumberStart, FNumberEnd;
    int FLogoID = 0;
    int FLanguageID = 0;
    QString FTitleEnd;
    int FItemID = -1;
};

class TEnginesCollection : public TTypedCollection<TEngineInfo>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;

    // Deletes the engine, and its row from the bound table.
    void Delete(int index);
    // Index of the item with that running number (see ItemID); -1 when none.
    int FindByItemID(int itemID) const;
    // Index of the engine of that engine table row; -1 when none. Callers holding a table
    // identifier (a submission record's ID) use this one.
    int FindByDBID(int dbID) const;
    // Index of the engine named so, ASCII letter case ignored; -1 when none.
    int Find(const QString &text) const;
    int Find(const TEngineInfo *item) const { return IndexOf(item); }
    TEngineInfo *GetItems(int index) const { return GetItem(index); }
    void SetItems(int index, const TEngineInfo &value) { SetItem(index, value); }

    IEngineTable *DataSet() const { return FDataSet; }
    void Bind(IEngineTable *table) { FDataSet = table; }

protected:
    void Update() override;

private:
    friend class TEngineInfo;
    void NumberNewItems() const;

    IEngineTable *FDataSet = nullptr; // not owned
    mutable int FNextItemID = 0;
};

class TRankEngines : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TEnginesCollection *Engines READ GetEngines)

public:
    Q_INVOKABLE explicit TRankEngines(QObject *owner = nullptr);

    TEnginesCollection *GetEngines() const { return FEngines; }
    bool UseValidOnly = true; // skip table rows without a query address

    // Missing or unreadable files leave the definitions as they are.
    virtual void LoadFromFile(const QString &fileName);
    virtual void LoadFromStream(QIODevice &stream);
    virtual void SaveToFile(const QString &fileName);
    virtual void SaveToStream(QIODevice &stream);
    virtual void LoadFromDataSet(IEngineTable *dataSet);
    // Writes the definitions back into the rows of their engines; rows are never added.
    virtual void SaveToDataSet(IEngineTable *dataSet);

private:
    TEnginesCollection *FEngines; // owned (child)
};
