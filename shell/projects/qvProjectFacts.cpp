/*
 * Moves fetched site data and screenshots into a project, and writes the project's screenshot out
 * to files. LoadProjectScreenshot reads a picture file into the project, while
 * ShownProjectScreenshot and PrepareScratchScreenshot go the other way through WritePicture. The
 * scratch path is worked out afresh on each call, so it stays the same only while the project
 * keeps its ID.
 */
#include "qvProjectFacts.h"

#include "data/qvClientDataSet.h"
#include "model/qvClassesAnalysis.h"
#include "app/qvUtilsFolders.h"
#include "model/qvClassesProject.h"

#include <QFile>
#include <QSaveFile>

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
    // A project without a summary still gets the fields above; only the ranks and the site age are
    // dropped.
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
    // An empty file counts as a failure, so it cannot wipe the picture the project already holds.
    if (picture.isEmpty())
        return false;
    project.SetScreenshot(picture);
    return true;
}

namespace {

// Makes `fileName` hold exactly `picture`: left alone when it does, removed for no picture.
bool WritePicture(const QString &fileName, const QByteArray &picture)
{
    if (picture.isEmpty()) {
        QFile::remove(fileName);
        return false;
    }
    QFile current(fileName);
    // The sizes are compared first, so a file of another length is never read in.
    if (current.open(QIODevice::ReadOnly) && current.size() == picture.size() && current.readAll() == picture)
        return true;
    current.close();
    QSaveFile file(fileName);
    // Until commit succeeds the old file stays as it was, so a short write leaves no half picture.
    return file.open(QIODevice::WriteOnly) && file.write(picture) == picture.size() && file.commit();
}

} // namespace

QString ShownProjectScreenshot(const TQVProject &project)
{
    // A project without a proper identifier has no data folder of its own (and viewing it must
    // not give it one): its picture goes to the private runtime folder.
    const QString id = project.GetProjectID();
    const QString file = IsValidProjectID(id) ? ProjectDataFolderOf(id) + QStringLiteral("screenshot.jpg")
                                              : ScratchScreenshotFile(project);
    return WritePicture(file, project.GetScreenshot()) ? file : QString();
}

QString ScratchScreenshotFile(const TQVProject &project)
{
    const QString id = project.GetProjectID();
    // A valid ID loses its first and last character. Otherwise the object's address in hex tells
    // projects apart, but only while the object lives.
    const QString name = IsValidProjectID(id) ? id.mid(1, id.size() - 2)
                                              : QString::number(reinterpret_cast<quintptr>(&project), 16);
    return PrivateRuntimeFolder() + QStringLiteral("screenshot-%1.jpg").arg(name);
}

QString PrepareScratchScreenshot(const TQVProject &project)
{
    const QString file = ScratchScreenshotFile(project);
    // The result is ignored on purpose of the path: callers get the name even when no file exists
    // there.
    WritePicture(file, project.GetScreenshot());
    return file;
}

} // namespace qv
