/*
 * Decides what may join the address and keyword lists and carries both lists between the view and
 * the project. The functions hold no state: a caller passes in the current list and gets back a
 * verdict or a new list, then updates its widgets itself. Loading goes through ListedURLs and
 * ListedKeywords, storing through StoreRankingLists, which replaces the project's lists whole.
 */
#include "qvRankingLists.h"

#include "model/qvClassesProject.h"
#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"

#include <algorithm>

namespace qvRanking {

namespace {

bool SameKeyword(const QString &a, const QString &b)
{
    return QString::localeAwareCompare(a.toLower(), b.toLower()) == 0;
}

} // namespace

bool CanAddURL(const QStringList &list, const QString &text)
{
    const QString url = text.trimmed();
    return !url.isEmpty() && !list.contains(url, Qt::CaseInsensitive) && list.size() < kMaxRankingURLs;
}

TKeywordRoom KeywordRoom(const QStringList &list, const QString &text)
{
    const QString keyword = TrimmedASCIIWhiteSpace(text);
    if (keyword.isEmpty())
        return TKeywordRoom::Refused;
    // Tested before the room, so a keyword already in a full list is Refused, not Full, and the
    // view shows no message for it.
    if (std::any_of(list.begin(), list.end(), [&](const QString &listed) { return SameKeyword(listed, keyword); }))
        return TKeywordRoom::Refused;
    return list.size() < kMaxRankingKeywords ? TKeywordRoom::Fits : TKeywordRoom::Full;
}

QStringList DeleteURLs(const QStringList &list, const QList<int> &selected, const QString &projectURL, bool &ownKept)
{
    ownKept = false;
    QStringList kept;
    for (int i = 0; i < list.size(); ++i) {
        // selected holds positions in list, so both must come from the same state of the widget.
        if (!selected.contains(i)) {
            kept << list[i];
        } else if (list[i].compare(projectURL, Qt::CaseInsensitive) == 0) {
            kept << list[i];
            ownKept = true;
        }
    }
    return kept;
}

QStringList AddableURLLines(QStringList list, const QStringList &lines)
{
    QStringList added;
    for (const QString &line : lines) {
        const QString url = line.trimmed();
        // list is this function's own copy and grows with each accepted line, so repeats among the
        // lines and the limit count too: with 9 addresses listed, one new line fits and the rest
        // are skipped.
        if (IsWebURL(url) && CanAddURL(list, url)) {
            list << url;
            added << url;
        }
    }
    return added;
}

QStringList KeywordLines(const QStringList &lines, bool &full)
{
    full = false;
    QStringList keywords;
    for (const QString &line : lines) {
        const QString keyword = TrimmedASCIIWhiteSpace(line);
        if (keyword.isEmpty())
            continue;
        // Reached for a non-empty line alone, so 500 keywords followed by blank lines are not
        // reported as full; a 501st keyword is. Repeated keywords are kept.
        if (keywords.size() == kMaxRankingKeywords) {
            full = true;
            break;
        }
        keywords << keyword;
    }
    return keywords;
}

void StoreRankingLists(TQVProject &project, const QStringList &urls, const QList<TListedKeyword> &keywords)
{
    QStringList stored = urls;
    // Appended even when urls holds it already, as the pass below drops the second copy: b.com and
    // a.com with the project's A.com end as two addresses.
    stored << project.GetURL();
    stored.sort(Qt::CaseInsensitive);
    QStringList unique;
    for (const QString &url : stored)
        if (!url.isEmpty() && !unique.contains(url, Qt::CaseInsensitive))
            unique << url;
    project.SetUserURLs(unique);

    QStringList all, checked;
    for (const TListedKeyword &keyword : keywords) {
        all << keyword.Text;
        if (keyword.Checked)
            checked << keyword.Text;
    }
    project.SetKeywords(all);
    project.SetSelectedKeywords(checked);
    project.SetSelectedPowerKeywords(checked);
    project.SetModified(true);
}

QList<TListedKeyword> ListedKeywords(const TQVProject &project)
{
    QStringList keywords = project.GetKeywords();
    const QString primary = project.GetPrimaryKeyword();
    if (!primary.isEmpty() && !keywords.contains(primary))
        keywords.prepend(primary);
    const QStringList selected = project.GetSelectedKeywords();
    QList<TListedKeyword> listed;
    // Selection is matched by text, letter case included, so two equal keywords come out both
    // checked if either was stored as checked.
    for (const QString &keyword : keywords)
        listed.append({keyword, selected.contains(keyword)});
    return listed;
}

QStringList ListedURLs(const TQVProject &project)
{
    QStringList urls = project.GetUserURLs();
    if (!project.GetURL().isEmpty() && !urls.contains(project.GetURL(), Qt::CaseInsensitive))
        urls.prepend(project.GetURL());
    return urls;
}

} // namespace qvRanking
