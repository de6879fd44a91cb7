// The SVI XML text of a site value project: written line by line to the byte (the service
// compares it as text), read through the DOM after a streaming pass has bounded its depth.

#include "qvSVIProject.h"

#include "data/qvClientDataSet.h"
#include "model/qvClassesTypes.h"
#include "web/ThisAndThatText.h"

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QXmlStreamReader>

#include <functional>
#include <limits>
#include <vector>

namespace {

// Ends a load silently; what was read before stays, unless the load is whole or nothing.
struct EStopLoad {};

// The changes a load makes, collected while reading and made once the reading ends.
using TSVIChanges = std::vector<std::function<void()>>;

// Surrounding blanks are allowed, so " 42 " reads as 42. Empty text, a number too large for int or
// one outside the range ends the whole load through EStopLoad, not just this one value.
int ReadInteger(const QString &text, int minimum, int maximum)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        throw EStopLoad();
    return value;
}

int ReadNonNegative(const QString &text) { return ReadInteger(text, 0, std::numeric_limits<int>::max()); }

// The attribute as an integer of at least 0; `absent` when the element has no such attribute.
int IntegerAttribute(const QDomElement &element, const QString &name, int absent)
{
    return element.hasAttribute(name) ? ReadNonNegative(element.attribute(name)) : absent;
}

// A number of the fixed-position date text; 0 when the characters are no number.
int DatePart(const QString &text, int position, int length)
{
    bool ok = false;
    // Positions count from 1: position 6, length 2 of "2024-03-05" reads "03". Past the end of the
    // text the part is empty and gives 0.
    const int value = text.mid(position - 1, length).toInt(&ok);
    return ok ? value : 0;
}

// Reads the header fields in a fixed order and queues a change for each. A bad number stops at
// that point: with an unreadable Rating, the changes for Version, URL and LastUpdated are queued,
// but not those for Rank, Total or any item.
void ReadHeader(TsviProject &project, const QDomElement &header, TSVIChanges &changes)
{
    // An element present but empty gives the default; an absent one leaves the value.
    const auto read = [&header](const char *name, const std::function<void(const QString &)> &take) {
        const QDomElement element = header.firstChildElement(QString::fromLatin1(name));
        if (!element.isNull())
            take(element.text());
    };
    TsviProject *p = &project;
    read("Version", [&](const QString &t) {
        const int version = t.isEmpty() ? TsviProject::kVersion : ReadInteger(t, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        // Captured by value, because the change runs after this function has returned and its
        // locals are gone.
        changes.push_back([p, version] { p->SetVersion(version); });
    });
    read("URL", [&](const QString &t) {
        // An empty URL is the exception to the defaults: the project keeps the address it has.
        if (!t.isEmpty())
            changes.push_back([p, t] { p->SetURL(t); });
    });
    read("LastUpdated", [&](const QString &t) {
        // A date never stops the load; ParseSVIDateTime answers an unreadable one with the current
        // time.
        const double date = t.isEmpty() ? NowAsDayNumber() : ParseSVIDateTime(t);
        changes.push_back([p, date] { p->SetLastUpdated(date); });
    });
    read("Rating", [&](const QString &t) {
        const int rating = t.isEmpty() ? 0 : ReadInteger(t, 0, TsviProject::kMaxRating);
        changes.push_back([p, rating] { p->SetRating(rating); });
    });
    read("Rank", [&](const QString &t) {
        const int rank = t.isEmpty() ? 1 : ReadNonNegative(t);
        changes.push_back([p, rank] { p->SetRank(rank); });
    });
    read("Total", [&](const QString &t) {
        const int total = t.isEmpty() ? 1 : ReadNonNegative(t);
        changes.push_back([p, total] { p->SetTotal(total); });
    });
}

// Both numbers are read before the change is queued, so a bad maximum also keeps the value from
// being taken. An absent value gives 0 and an absent maximum 10, but an attribute that is present
// and empty is no number and stops the load.
void ReadItem(TsviValueItemX &item, const QDomElement &element, TSVIChanges &changes)
{
    const int value = IntegerAttribute(element, QStringLiteral("value"), 0);
    const int maximum = IntegerAttribute(element, QStringLiteral("maxvalue"), 10);
    const QString data = element.attribute(QStringLiteral("data"));
    // Holds the item by reference: the tree must not change between reading and the run of the
    // changes, which both happen within one LoadXML call.
    changes.push_back([&item, value, maximum, data] {
        item.SetValue(value);
        item.SetMaxValue(maximum);
        item.SetData(data);
    });
}

void ReadValues(TsviProject &project, const QDomElement &data, TSVIChanges &changes)
{
    // The project's tree leads, not the text: elements it does not know are ignored, and of
    // repeated elements the first counts. Tag names must match the item names exactly, including
    // letter case.
    for (TsviValueItemX *group : *project.GetValues()) {
        const QDomElement groupElement = data.firstChildElement(group->GetName());
        if (groupElement.isNull())
            continue;
        ReadItem(*group, groupElement, changes);
        // Without a SubItems element this is a null element, whose children are null too, so the
        // factors are skipped and keep their state.
        const QDomElement subItems = groupElement.firstChildElement(QStringLiteral("SubItems"));
        for (TsviValueItemX *factor : *group->GetSubItems()) {
            const QDomElement element = subItems.firstChildElement(factor->GetName());
            if (element.isNull())
                continue;
            ReadItem(*factor, element, changes);
            bool isNumber = false;
            // Read more leniently than the numbers: anything but 1, including a missing or
            // unreadable attribute, means not failed and does not stop the load.
            const int failed = element.attribute(QStringLiteral("failed")).trimmed().toInt(&isNumber);
            changes.push_back([factor, on = isNumber && failed == 1] { factor->SetFailed(on); });
        }
    }
}

// Whether no element of the text lies deeper than the bound; a streaming pass that stops at the
// first element beyond it. Malformed text is left to the parser that follows.
bool WithinSVIDepth(const QString &xml)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The root counts as depth 1, so the seventeenth level is refused. A factor lies at 5:
        // SVIDocument, SVIData, group, SubItems, factor. Empty elements report a start and an end
        // as well, which keeps the count balanced.
        if (token == QXmlStreamReader::StartElement && ++depth > TsviProject::kMaxXMLDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return true;
}

// Leaves the tag open: GetXML adds ">" for a group, or the failed attribute and "/>" for a factor.
// The data goes in last, because a "%4" inside it would otherwise be taken for a marker by a later
// arg().
QString ItemLine(const TsviValueItemX &item)
{
    return QStringLiteral("<%1 value=\"%2\" maxvalue=\"%3\" data=\"%4\"")
        .arg(item.GetName())
        .arg(item.GetValue())
        .arg(item.GetMaxValue())
        .arg(XMLEncode(item.GetData()));
}

} // namespace

double ParseSVIDateTime(const QString &text)
{
    const QDate date(DatePart(text, 1, 4), DatePart(text, 6, 2), DatePart(text, 9, 2));
    const QTime time(DatePart(text, 12, 2), DatePart(text, 15, 2), DatePart(text, 18, 2));
    // An unreadable year, month or day became 0, which no valid date has, and so leads here. An
    // unreadable time part is a valid 0: "2024-03-05" alone reads as midnight of that day.
    if (!date.isValid() || !time.isValid())
        return NowAsDayNumber();
    return qv::DateTimeToDayNumber(QDateTime(date, time));
}

// The order of lines and attributes, the CRLF between lines and the absence of one at the end are
// all part of the format. The date is written in the layout whose positions ParseSVIDateTime
// reads.
QString TsviProject::GetXML() const
{
    QStringList lines{
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
        QStringLiteral("<SVIDocument>"),
        QStringLiteral("<SVIHeader>"),
        QStringLiteral("<Version>%1</Version>").arg(FVersion),
        QStringLiteral("<URL>%1</URL>").arg(XMLEncode(FURL)),
        QStringLiteral("<LastUpdated>%1</LastUpdated>")
            .arg(qv::DayNumberToDateTime(FLastUpdated).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
        QStringLiteral("<Rating>%1</Rating>").arg(FRating),
        QStringLiteral("<Rank>%1</Rank>").arg(FRank),
        QStringLiteral("<Total>%1</Total>").arg(FTotal),
        QStringLiteral("</SVIHeader>"),
        QStringLiteral("<SVIData>"),
    };
    for (const TsviValueItemX *group : *FValues) {
        lines << ItemLine(*group) + u'>' << QStringLiteral("<SubItems>");
        for (const TsviValueItemX *factor : *group->GetSubItems())
            lines << ItemLine(*factor) + QStringLiteral(" failed=\"%1\" />").arg(factor->GetFailed() ? 1 : 0);
        lines << QStringLiteral("</SubItems>") << QStringLiteral("</%1>").arg(group->GetName());
    }
    lines << QStringLiteral("</SVIData>") << QStringLiteral("</SVIDocument>");
    return lines.join(QStringLiteral("\r\n"));
}

bool TsviProject::LoadXML(const QString &xml, TLoad mode)
{
    // Must come before setContent, which would otherwise build the whole nested document first.
    if (!WithinSVIDepth(xml))
        return false;
    QDomDocument document;
    // Malformed text changes nothing in either mode, since reading starts only from a complete
    // document.
    if (!document.setContent(xml))
        return false;
    const QDomElement root = document.documentElement();
    if (root.tagName().compare(QStringLiteral("SVIDocument"), Qt::CaseInsensitive) != 0)
        return false;
    TSVIChanges changes;
    bool whole = true;
    try {
        // A missing header or data section is no error: the other one is still read and the result
        // can be true.
        const QDomElement header = root.firstChildElement(QStringLiteral("SVIHeader"));
        if (!header.isNull())
            ReadHeader(*this, header, changes);
        const QDomElement data = root.firstChildElement(QStringLiteral("SVIData"));
        if (!data.isNull())
            ReadValues(*this, data, changes);
    } catch (const EStopLoad &) {
        whole = false;
    }
    // Nothing has touched the project up to here. After a stop, UpToAnError applies the changes
    // queued before it, and WholeOrNothing drops them all; the result is false in both cases.
    if (whole || mode == TLoad::UpToAnError)
        for (const auto &change : changes)
            change();
    return whole;
}
