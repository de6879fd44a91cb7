#pragma once
// The sitemap generator's list rules, kept apart from its window: which crawled pages start
// checked, which pages go into the outputs and in which order, and when the list is stored
// with the project.

#include "engines/qvSiteMapTypes.h"

#include <QList>
#include <QString>

namespace qvSiteMapTypes {
class TCrawlTreeModel;
class TLinkCheckManager;
}

namespace qvSiteMapList {

enum TOutputOrder { ooDefault, ooAscending, ooDescending };

// A completed page that answered well and has an HTML extension (or none) belongs in a sitemap.
bool ShouldCheck(const qvSiteMapTypes::TLinkCheckManager &manager, const qvSiteMapTypes::TXMLUrlItem &record);
// A page of a saved list that was fetched and answered other than 200: it starts unchecked
// when the list is loaded again.
bool AnsweredOtherThanOK(const qvSiteMapTypes::TXMLUrlItem &record);

// The records of the checked top-level rows, in list order or by address in locale order; the
// list's own column sort never decides the order of an output.
QList<const qvSiteMapTypes::TXMLUrlItem *> OutputRecords(const qvSiteMapTypes::TCrawlTreeModel &tree, TOutputOrder order);

// Only a list crawled from the project's own address is stored as the project's sitemap list,
// so a custom crawl of another site never overwrites it.
bool BelongsToProject(const qvSiteMapTypes::TLinkCheckManager &manager, const QString &projectURL);

} // namespace qvSiteMapList
