/*
 * Holds the window-free logic behind the keyword view: joining, reading, renaming, showing and
 * comparing keywords. The functions keep no state and work on the items passed in. The cell texts
 * treat zero figures as not available, which is what a rename leaves behind.
 */
#include "keywords/qvKeywordListRules.h"

#include "model/qvClassesCollections.h"
#include "web/qvUtilsText.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include <stdexcept>

namespace qvKeywords {

TKeywordItem *AddKeywordToList(TKeywordItems &items, const QString &text)
{
    // Each accepted text is in the collection before the next is tested, so repeats within one
    // batch are refused too.
    if (text.isEmpty() || items.FindKeyword(text))
        return nullptr;
    TKeywordItem *item = items.Add();
    item->SetText(text);
    return item;
}

TKeywordFileResult ReadKeywordFile(const QString &fileName, QStringList &lines)
{
    lines.clear();
    if (!IsTextFile(fileName))
        return TKeywordFileResult::Invalid;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(file.errorString().toStdString());
    QTextStream in(&file);
    while (!in.atEnd())
        lines << in.readLine();
    // A file of blank lines still has lines and passes; AddKeywordToList drops the empty ones
    // later.
    if (lines.isEmpty())
        return TKeywordFileResult::Empty;
    // A line of 100 characters passes; one of 101 empties the result and refuses the file.
    for (const QString &line : lines)
        if (line.size() > kKeywordFileMaxLine) {
            lines.clear();
            return TKeywordFileResult::LinesTooLong;
        }
    return TKeywordFileResult::Ok;
}

TRenameResult RenameKeyword(TKeywordItems &items, TKeywordItem *item, const QString &newText)
{
    const QString text = TrimmedASCIIWhiteSpace(newText);
    // A copy is needed: the loop below also changes `item` itself and must go on comparing with
    // the old text.
    const QString oldText = item->GetText();
    if (text.isEmpty() || QString::compare(text, oldText, Qt::CaseInsensitive) == 0)
        return TRenameResult::Unchanged;
    if (TKeywordItem *other = items.FindKeyword(text); other && other != item)
        return TRenameResult::Exists;
    for (int i = 0; i < items.Count(); ++i)
        if (items.GetItem(i)->GetText() == oldText)
            items.GetItem(i)->SetText(text);
    item->GetTops()->Clear();
    item->SetNOP(0);
    item->SetKEI(0);
    return TRenameResult::Renamed;
}

namespace {
const QString kNotAvailable = QStringLiteral("N/A");

// Day numbers count from 1899-12-30, local time.
QString FormatDayNumber(double day)
{
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    // The fraction is the time of day: 0.25 adds 21600000 ms, six hours.
    return base.addMSecs(qRound64(day * 86400000.0)).toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}
} // namespace

QString KeywordCellText(const TKeywordItem &item, int column, const QString &topURLsFormat, const QString &never)
{
    switch (column) {
    case kcKeyword:
        return item.GetText();
    case kcTopURLs: {
        const int tops = item.GetTops()->Count();
        if (tops == 0)
            return {};
        QString text = topURLsFormat;
        // The count goes in first, so a "%d" inside the GetSSU text is left alone; 10 addresses
        // give "10 URLs [...]".
        return text.replace(QStringLiteral("%d"), QString::number(tops)).replace(QStringLiteral("%s"), item.GetSSU());
    }
    case kcResults:
        return item.GetNOP() > 0 ? QString::number(item.GetNOP()) : kNotAvailable;
    case kcKEI:
        return item.GetKEI() > 0 ? QString::number(item.GetKEI(), 'f', 3) : kNotAvailable;
    case kcUpdated:
        // Values up to 1 mean never analysed; ShowListCounts uses the same limit.
        return item.GetLU() > 1 ? FormatDayNumber(item.GetLU()) : never;
    default:
        return {};
    }
}

QString TopURLCellText(const TKeywordItem &item, int index, int column)
{
    if (column == kcKeyword)
        return QStringLiteral("%1.").arg(index + 1);
    if (column == kcTopURLs && index >= 0 && index < item.GetTops()->Count())
        return item.GetTops()->GetItem(index)->GetURL();
    return {};
}

int CompareKeywordItems(const TKeywordItem &a, const TKeywordItem &b, int column)
{
    switch (column) {
    case kcKeyword:
        return QString::localeAwareCompare(a.GetText(), b.GetText());
    case kcTopURLs:
        return a.GetTops()->Count() - b.GetTops()->Count();
    case kcResults:
        return a.GetNOP() < b.GetNOP() ? -1 : (a.GetNOP() > b.GetNOP() ? 1 : 0);
    case kcKEI:
        return CompareFloats(a.GetKEI(), b.GetKEI());
    case kcUpdated:
        // The fraction holds the time, so an integer difference would make two times on one day
        // equal.
        return a.GetLU() < b.GetLU() ? -1 : (a.GetLU() > b.GetLU() ? 1 : 0);
    default:
        return 0;
    }
}

} // namespace qvKeywords
