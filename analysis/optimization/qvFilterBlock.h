#pragma once
// The user's filter of the optimisation list: groups of conditions (column, operator, value)
// joined by AND or OR, how such a filter judges one row, and its ".filter" file.
//
// Joins run strictly left to right, group by group: "a OR b AND c" is "(a OR b) AND c". A
// condition with an empty value holds, and so does a group without conditions. Which columns a
// list offers, and what each column reads of a row, belong to the list.

#include "model/qvTypes.h"
#include "persist/zbCollections.h"

#include <QString>

#include <functional>
#include <optional>

class TFilterElement : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int ColumnIndex READ GetColumnIndex WRITE SetColumnIndex)
    Q_PROPERTY(QString ColumnTitle READ GetColumnTitle WRITE SetColumnTitle)
    Q_PROPERTY(qvTypes::TFilterDatatype ColumnDataType READ GetColumnDataType WRITE SetColumnDataType)
    Q_PROPERTY(qvTypes::TFilterOperator FilterOperator READ GetFilterOperator WRITE SetFilterOperator)
    Q_PROPERTY(QString Value READ GetValue WRITE SetValue)
    Q_PROPERTY(bool BoolAnd READ GetBoolAnd WRITE SetBoolAnd)

public:
    Q_INVOKABLE explicit TFilterElement(QObject *parent = nullptr) : TCollectionItem(parent) {}

    int GetColumnIndex() const { return FColumnIndex; }
    void SetColumnIndex(int value) { FColumnIndex = value; }
    QString GetColumnTitle() const { return FColumnTitle; }
    void SetColumnTitle(const QString &value) { FColumnTitle = value; }
    TFilterDatatype GetColumnDataType() const { return FColumnDataType; }
    void SetColumnDataType(TFilterDatatype value) { FColumnDataType = value; }
    TFilterOperator GetFilterOperator() const { return FFilterOperator; }
    void SetFilterOperator(TFilterOperator value) { FFilterOperator = value; }
    QString GetValue() const { return FValue; }
    void SetValue(const QString &value) { FValue = value; }
    // How this condition joins the next one of its group: true AND, false OR.
    bool GetBoolAnd() const { return FBoolAnd; }
    void SetBoolAnd(bool value) { FBoolAnd = value; }

private:
    int FColumnIndex = 0;
    QString FColumnTitle;
    TFilterDatatype FColumnDataType = fdString;
    TFilterOperator FFilterOperator = foContaining;
    QString FValue;
    bool FBoolAnd = false;
};

class TFilterElements : public TTypedCollection<TFilterElement>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

class TFilterBlock : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TFilterElements *Elements READ GetElements)
    Q_PROPERTY(bool BoolAnd READ GetBoolAnd WRITE SetBoolAnd)

public:
    Q_INVOKABLE explicit TFilterBlock(QObject *parent = nullptr);

    TFilterElements *GetElements() const { return FElements; }
    // How this group joins the next group: true AND, false OR.
    bool GetBoolAnd() const { return FBoolAnd; }
    void SetBoolAnd(bool value) { FBoolAnd = value; }

private:
    TFilterElements *FElements; // owned (child)
    bool FBoolAnd = false;
};

class TFilterBlocks : public TTypedCollection<TFilterBlock>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

namespace qvFilterBlock {

// The result of one condition for a row: nullopt when the list does not know the condition's
// column or operator, and the condition is skipped.
using TConditionTest = std::function<std::optional<bool>(const TFilterElement &element)>;

// True when the row passes the whole filter. Empty values hold before `test` is asked.
bool Passes(const TFilterBlocks &blocks, const TConditionTest &test);
bool BlockPasses(const TFilterBlock &block, const TConditionTest &test);

// A text cell: case-insensitive by the user's locale. nullopt for an unknown operator.
std::optional<bool> TestText(const QString &cell, TFilterOperator op, const QString &value);
// A whole-number cell: "Containing"/"Excluding" test its decimal text, the other operators
// compare with the value read as a whole number ("abc" reads as 0).
std::optional<bool> TestInteger(qint64 cell, TFilterOperator op, const QString &value);

// The ".filter" file. Saving writes a new file beside the old one and renames it over the old
// one, so a failed save keeps the previous filter; it raises zb::EIniFileError with the reason.
void SaveToFile(const TFilterBlocks &blocks, const QString &fileName);
// Replaces the filter by the file's groups, read until the first missing index. Raises
// zb::EIniFileError when the file cannot be read, keeping what was read so far.
void LoadFromFile(TFilterBlocks &blocks, const QString &fileName);

} // namespace qvFilterBlock
