/*
 * Keeps a site value as groups of factors and computes totals, percentages and the rating from
 * them on demand. Values rise from the factors through the groups to the project. Copying, saving
 * and loading all pass through the XML text of GetXML and LoadXML, so only what that text holds
 * survives them.
 */
#include "qvSVIProject.h"

#include "app/qvInteraction.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>

TsviValueItemX::TsviValueItemX(QObject *parent) : TCollectionItem(parent), FSubItems(new TsviValueItemXs(this)) {}

qint64 TsviValueItemX::GetValue() const
{
    // Once an item has sub-items, its own stored value is ignored and the sum counts.
    if (FSubItems->IsEmpty())
        return FValue;
    qint64 sum = 0;
    for (const TsviValueItemX *item : *FSubItems)
        sum += item->GetValue();
    return sum;
}

qint64 TsviValueItemX::GetMaxValue() const
{
    // A stored maximum of 0 stands for 100 in an item without sub-items.
    if (FSubItems->IsEmpty())
        return FMaxValue == 0 ? 100 : FMaxValue;
    qint64 sum = 0;
    for (const TsviValueItemX *item : *FSubItems)
        sum += item->GetMaxValue();
    return sum;
}

double TsviValueItemX::ValueIndex() const
{
    const qint64 max = GetMaxValue();
    return max == 0 ? 0.0 : double(GetValue()) * 100.0 / double(max);
}

TsviProject::TsviProject(QObject *owner) : TBaseComponentStorage(owner), FValues(new TsviValueItemXs(this)) {}

void TsviProject::Assign(const TsviProject &source)
{
    source.AssignTo(this);
}

void TsviProject::AssignTo(QObject *dest) const
{
    auto *project = qobject_cast<TsviProject *>(dest);
    if (!project)
        throw qv::EAbort();
    // LoadXML fills existing items by name and creates none, so the destination must already have
    // the same groups and factors.
    project->LoadXML(GetXML());
}

TsviValueItemX *TsviProject::FindItem(const QString &name) const
{
    for (TsviValueItemX *group : *FValues) {
        // A group is tested before its own factors, and the first match wins; null means that no
        // item has the name.
        if (group->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return group;
        for (TsviValueItemX *factor : *group->GetSubItems())
            if (factor->GetName().compare(name, Qt::CaseInsensitive) == 0)
                return factor;
    }
    return nullptr;
}

int TsviProject::ItemsCount() const
{
    int count = 0;
    for (const TsviValueItemX *group : *FValues)
        count += 1 + group->GetSubItems()->Count();
    return count;
}

qint64 TsviProject::GetValue() const
{
    qint64 sum = 0;
    for (const TsviValueItemX *group : *FValues)
        sum += group->GetValue();
    return sum;
}

qint64 TsviProject::GetMaxValue() const
{
    qint64 sum = 0;
    for (const TsviValueItemX *group : *FValues)
        sum += group->GetMaxValue();
    return sum;
}

int TsviProject::GetRating() const
{
    const qint64 max = GetMaxValue();
    if (max == 0)
        return 0;
    // The default rounding mode of nearbyint sends halves to the even neighbour.
    const double rating = std::nearbyint(double(GetValue() * kMaxRating) / double(max));
    // A double outside the range of int must not be cast to it, so the rating is clamped first.
    constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    return int(std::clamp(rating, lowest, highest));
}

double TsviProject::ValueIndex(qint64 itemValue) const
{
    const qint64 max = GetMaxValue();
    return max == 0 ? 0.0 : double(itemValue) * 100.0 / double(max);
}

double TsviProject::ValueIndex() const
{
    return GetRating() / 10000.0;
}

void TsviProject::SaveToFile(const QString &fileName)
{
    const int oldVersion = FVersion;
    const QString oldXML = FLastXML;
    // The version is set before GetXML because that text contains it. If the base class fails to
    // write the file, both fields get their old values back, and the project looks as if no save
    // had been tried.
    FVersion = kVersion;
    FLastXML = GetXML();
    try {
        TBaseComponentStorage::SaveToFile(fileName);
    } catch (...) {
        FVersion = oldVersion;
        FLastXML = oldXML;
        throw;
    }
}

void TsviProject::LoadFromFile(const QString &fileName)
{
    // A missing file is no error: the project simply stays as it is.
    if (!QFile::exists(fileName))
        return;
    TBaseComponentStorage::LoadFromFile(fileName);
    LoadXML(FLastXML);
}

bool IsSiteValueFresh(double lastUpdated, double now)
{
    const double age = now - lastUpdated;
    // Both times are day numbers, so 1 is a full day. An age of 0.5 is fresh, exactly 1 is not,
    // and neither is a date in the future.
    return age >= 0 && age < 1;
}
