#pragma once
// The site value index of one site: a header (address, date of the last determination, the
// site's rank among the service's sites, its rating) and a fixed two-level tree of scored
// factors (groups, then factors), from which the rating of 0 to 1,000,000 is computed. The
// project travels as the SVI XML text to and from the site value service and is kept per site
// as a ".dat" file whose one stored property is that text.
//
// Deliberate deviations from the classic behaviour:
// - a group's data text is escaped in the XML like a factor's, so that an "&" coming from the
//   service cannot spoil the next load;
// - sums and the rating's product are computed in 64 bits: a factor's value has no lower bound;
// - ItemsCount counts what the tree holds (19 items for the standard tree);
// - the XML reader refuses values outside their ranges (a rating outside 0..1,000,000, a
//   negative rank, total, value or maximum) as it refuses a text that is no number, and a text
//   nested deeper than kMaxXMLDepth elements before parsing it;
// - the service's replies are taken whole or not at all (TLoad::WholeOrNothing).

#include "persist/zbClasses.h"
#include "persist/zbCollections.h"

#include <QList>
#include <QString>

class TsviValueItemX;

class TsviValueItemXs : public TTypedCollection<TsviValueItemX>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

// One group or one factor of the tree.
class TsviValueItemX : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(QString Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(qint64 Value READ GetValue WRITE SetValue)
    Q_PROPERTY(qint64 MaxValue READ GetMaxValue WRITE SetMaxValue)
    Q_PROPERTY(QString Data READ GetData WRITE SetData)
    Q_PROPERTY(bool Failed READ GetFailed WRITE SetFailed)
    Q_PROPERTY(TsviValueItemXs *SubItems READ GetSubItems)

public:
    Q_INVOKABLE explicit TsviValueItemX(QObject *parent = nullptr);

    // The key of the item and its element name in the XML; unique in the tree (letter case
    // ignored).
    QString GetName() const { return FName; }
    void SetName(const QString &value) { FName = value; }
    QString GetTitle() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    QString GetDescription() const { return FDescription; }
    void SetDescription(const QString &value) { FDescription = value; }
    // A factor's stored value; a group's is the sum of its factors' values.
    qint64 GetValue() const;
    // Above 100 is stored as 100; there is no lower bound.
    void SetValue(qint64 value) { FValue = value > 100 ? 100 : int(value); }
    // A factor's stored maximum, 100 while none is stored; a group's is the sum of its factors'.
    qint64 GetMaxValue() const;
    void SetMaxValue(qint64 value) { FMaxValue = int(value); }
    QString GetData() const { return FData; }
    void SetData(const QString &value) { FData = value; }
    bool GetFailed() const { return FFailed; }
    void SetFailed(bool value) { FFailed = value; }
    TsviValueItemXs *GetSubItems() const { return FSubItems; }

    // How far the item reaches its own maximum, in percent; 0 without a maximum.
    double ValueIndex() const;

private:
    QString FName, FTitle, FDescription, FData;
    int FValue = 0;
    int FMaxValue = 0;
    bool FFailed = false;
    TsviValueItemXs *FSubItems; // owned (child)
};

class TsviProject : public TBaseComponentStorage
{
    Q_OBJECT
    Q_PROPERTY(QString LastXML READ GetLastXML WRITE SetLastXML)

public:
    static constexpr int kVersion = 100;
    static constexpr int kMaxRating = 1000000;
    // An SVI text is five elements deep; the parser has no depth limit of its own, and a text
    // of 200,000 nested elements kept it busy for minutes.
    static constexpr int kMaxXMLDepth = 16;

    enum class TLoad {
        UpToAnError,   // what was read before an error stays (files)
        WholeOrNothing // an error leaves the project as it was (the service's replies)
    };

    Q_INVOKABLE explicit TsviProject(QObject *owner = nullptr);

    QString GetURL() const { return FURL; }
    void SetURL(const QString &value) { FURL = value; }
    // Day number (days since 1899-12-30, local time); 0 = never determined.
    double GetLastUpdated() const { return FLastUpdated; }
    void SetLastUpdated(double value) { FLastUpdated = value; }
    int GetRank() const { return FRank; }
    void SetRank(int value) { FRank = value; }
    int GetVersion() const { return FVersion; }
    void SetVersion(int value) { FVersion = value; }
    QString GetLastXML() const { return FLastXML; }
    void SetLastXML(const QString &value) { FLastXML = value; }
    TsviValueItemXs *GetValues() const { return FValues; }
    int GetTotal() const { return FTotal; }
    void SetTotal(int value) { FTotal = value; }
    // The index as last computed or as last returned by the service (GetRating computes it).
    int Rating() const { return FRating; }
    void SetRating(int value) { FRating = value; }
    // Set by the callers of an analysis that could not determine every factor; never cleared here.
    bool GetFailed() const { return FFailed; }
    void SetFailed(bool value) { FFailed = value; }

    // Takes the header and the values of the groups and factors its own tree knows, through
    // the XML; the tree, LastXML and Failed stay.
    void Assign(const TsviProject &source);
    // Dest.Assign(*this) for a project; any other target ends the command (qv::EAbort).
    void AssignTo(QObject *dest) const;

    // The first group or factor of that name (letter case ignored), each group's factors
    // searched right after the group; nullptr when none.
    TsviValueItemX *FindItem(const QString &name) const;
    // Groups plus all their factors.
    int ItemsCount() const;
    qint64 GetValue() const;
    qint64 GetMaxValue() const;
    // The index computed from the tree: value x 1,000,000 / maximum, halves to even; 0 without
    // a maximum.
    int GetRating() const;
    // The share of the whole index an item value stands for, in percent.
    double ValueIndex(qint64 itemValue) const;
    // The rating in percent (0..100).
    double ValueIndex() const;

    QString GetXML() const;
    // Reads an SVI XML text into the header and the known items; never raises. True when the
    // whole text was read; after an error the mode says what stays.
    bool LoadXML(const QString &xml, TLoad mode = TLoad::UpToAnError);

    using TBaseComponentStorage::LoadFromFile;
    using TBaseComponentStorage::SaveToFile;
    // Stores the current XML as LastXML and writes the object through the safe save. Raises
    // EStorageError when the file cannot be written; Version and LastXML are then as before.
    void SaveToFile(const QString &fileName) override;
    // A missing file changes nothing; else reads LastXML and loads it. Raises EStorageError
    // when the file cannot be read.
    void LoadFromFile(const QString &fileName) override;

private:
    QString FURL;
    double FLastUpdated = 0;
    int FRank = 0;
    int FVersion = kVersion;
    QString FLastXML;
    TsviValueItemXs *FValues; // owned (child)
    int FTotal = 0;
    int FRating = 0;
    bool FFailed = false;
};

// The projects of a list analysis, not owned.
using TsviProjectsArray = QList<TsviProject *>;

// A date-time read by position from "yyyy-mm-dd hh:nn:ss" (the separators are not looked at);
// the current date and time when the parts form no valid date and time.
double ParseSVIDateTime(const QString &text);
// Whether a determination of that date is less than a day old. A date later than now is not:
// a wrong clock or service date must not block the next determination for good.
bool IsSiteValueFresh(double lastUpdated, double now);
