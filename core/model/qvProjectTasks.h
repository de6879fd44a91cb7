#pragma once
// The SEO check list: a fixed catalogue of optimisation tasks that the user ticks off per
// project. The project stores which tasks are done (TSEOCheckList); the check list view builds
// the catalogue of task groups (TSEOComponents) with texts and commands and reads progress
// from it.

#include "persist/zbCollections.h"

#include <QString>

class QAction;

namespace qvProjectTasks {
Q_NAMESPACE

// Project files store the ordinal: append only, never reorder.
enum TSEOCheckType {
    seoContent, seoDomain, seoDesign,
    seoKeywords1, seoKeywords2, seoKeywords3, seoKeywords4, seoKeywords4a, seoKeywords4b,
    seoKeywords4c, seoKeywords5, seoKeywords6, seoKeywords7, seoKeywords8,
    seoOptim1a, seoOptim1b, seoOptim1, seoOptim2, seoOptim3, seoOptim4, seoOptim5, seoOptim6,
    seoOptim7, seoOptim8, seoOptim9,
    seoLinks1, seoLinks1a, seoLinks1b, seoLinks1c, seoLinks2, seoLinks3, seoLinks4, seoLinks5,
    seoLinks6, seoLinks7, seoLinks8, seoLinks8a, seoLinks8b, seoLinks8c,
    seoCheck1a, seoCheck1b, seoCheck1c, seoCheck1d, seoCheck1e, seoCheck1f,
    seoCheck2a, seoCheck2b, seoCheck2c, seoCheck2d, seoCheck2e, seoCheck2f,
    seoCheck1, seoCheck2, seoCheck3, seoCheck4, seoCheck5, seoCheck6, seoCheck7, seoCheck8,
    seoCheck9, seoCheck10, seoCheck11,
    seoKeine1, seoKeine2, seoKeine3, seoKeine4, seoKeine5, seoKeine6, seoKeine7, seoKeine8,
    seoKeine9, seoKeine9a, seoKeine9b,
    seoMelden1, seoMelden2, seoMelden3, seoMelden3a, seoMelden4, seoMelden5, seoMelden5a,
    seoMelden5b,
    seoRank1, seoRank2,
    seoEnd1, seoEnd2, seoEnd3, seoEnd4, seoEnd5, seoEnd6, seoEnd7,
};
Q_ENUM_NS(TSEOCheckType)

} // namespace qvProjectTasks

using qvProjectTasks::TSEOCheckType;
using enum qvProjectTasks::TSEOCheckType;

class TSEOCheckListItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(qvProjectTasks::TSEOCheckType CheckType READ GetCheckType WRITE SetCheckType)
    Q_PROPERTY(bool IsDone READ GetIsDone WRITE SetIsDone)
    Q_PROPERTY(double DoneTime READ GetDoneTime WRITE SetDoneTime)
    Q_CLASSINFO("default:DoneTime", "0")

public:
    Q_INVOKABLE explicit TSEOCheckListItem(QObject *parent = nullptr) : TCollectionItem(parent) {}

    TSEOCheckType GetCheckType() const { return FCheckType; }
    void SetCheckType(TSEOCheckType value) { FCheckType = value; }
    bool GetIsDone() const { return FIsDone; }
    void SetIsDone(bool value) { FIsDone = value; }
    double GetDoneTime() const { return FDoneTime; }
    void SetDoneTime(double value) { FDoneTime = value; }
    int GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { FHelpContext = value; }

    // Copies the task and its done state only, never the catalogue's texts and commands.
    void Assign(const TCollectionItem &source) override;

    QString DisplayName;         // catalogue only
    QAction *Action = nullptr;   // catalogue only, not owned

private:
    TSEOCheckType FCheckType = seoContent;
    bool FIsDone = false;
    double FDoneTime = 0;
    int FHelpContext = 0;
};

class TSEOCheckList : public TTypedCollection<TSEOCheckListItem>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

// One group of tasks of the catalogue.
class TSEOComponent : public TCollectionItem
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSEOComponent(QObject *parent = nullptr);

    TSEOCheckList *SEOCheckList() const { return FSEOCheckList; }
    int GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { FHelpContext = value; }
    // Percentage of the group's tasks done; 0 for a group without tasks.
    double GetReadyPercent() const;

    QString DisplayName;
    QString Comments;
    QAction *Action = nullptr; // not owned

private:
    TSEOCheckList *FSEOCheckList; // owned (child)
    int FHelpContext = 0;
};

class TSEOComponents : public TTypedCollection<TSEOComponent>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;

    // Mean of the groups' percentages: every group weighs the same, whatever its size.
    double GetReadyPercent() const;
    TSEOCheckListItem *FindCheckItemByType(TSEOCheckType type) const;
    // Replaces the list's content by copies of every task, groups and tasks in order.
    void SaveToCheckList(TSEOCheckList *checkList) const;
};
