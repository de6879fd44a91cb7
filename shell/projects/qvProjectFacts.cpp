#include "qvProjectFacts.h"

#include "data/qvClientDataSet.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"

#include <QFile>

namespace qv {

void ApplyProjectFacts(const TProjectFacts &f, TQVProject &p)
{
    if (f.title) p.SetTitle(*f.title);
    if (f.keywords) p.SetKeywords(*f.keywords);
    if (f.descriptionLong) p.SetDescriptionLong(*f.descriptionLong);
    if (f.descriptionShort) p.SetDescriptionShort(*f.descriptionShort);
    if (f.language) p.SetLanguage(*f.language);
    if (f.country) p.SetCountry(*f.country);
    if (f.category) p.SetCategory(*f.category);
    if (f.webType) p.SetWebType(*f.webType);
    if (f.primaryKeyword) p.SetPrimaryKeyword(*f.primaryKeyword);
    TSummary *s = p.GetSummary();
    if (!s)
        return;
    if (f.domainMozRank) s->DomainMozRank = *f.domainMozRank;
    if (f.pageRank) s->PageRank = *f.pageRank;
    if (f.alexaRank) s->AlexaRank = *f.alexaRank;
    if (f.domainAuthority) s->DomainAuthority = *f.domainAuthority;
    if (f.siteAge) s->SiteAge = DateTimeToDayNumber(f.siteAge->startOfDay());
}

bool LoadProjectScreenshot(TQVProject &project, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray picture = file.readAll();
    if (picture.isEmpty())
        return false;
    project.SetScreenshot(picture);
    return true;
}

} // namespace qv
