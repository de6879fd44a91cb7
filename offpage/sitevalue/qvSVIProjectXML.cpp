// The SVI XML text of a site value project: written line by line to the byte (the service
// compares it as text), read through the DOM.

#include "qvSVIProject.h"

#include "data/qvClientDataSet.h"
#include "model/qvClassesTypes.h"
#include "web/ThisAndThatText.h"

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>

#include <functional>

namespace {

// Ends a load silently; what was read before stays.
struct EStopLoad {};

// Empty text, letters and numbers too large for an integer all end the whole load, not just this
// value. LoadXML catches the exception, so callers of it never see one.
int ReadInteger(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EStopLoad();
    return value;
}

// The attribute as an integer; `absent` when the element has no such attribute.
int IntegerAttribute(const QDomElement &element, const QString &name, int absent)
{
    return element.hasAttribute(name) ? ReadInteger(element.attribute(name)) : absent;
}

// A number of the fixed-position date text; 0 when the characters are no number.
int DatePart(const QString &text, int position, int length)
{
    bool ok = false;
    // Positions count from 1: in "2024-05-01", position 6 and length 2 give "05", hence 5. A
    // position past the end yields an empty text and so 0.
    const int value = text.mid(position - 1, length).toInt(&ok);
    return ok ? value : 0;
}

// Fields are taken in the order of these calls, whatever their order in the document. A Rank of
// "abc" therefore leaves the new version, address, date and rating in place, while Total and all
// item values are not read.
void ReadHeader(TsviProject &project, const QDomElement &header)
{
    // An element present but empty gives the default; an absent one leaves the value.
    const auto read = [&header](const char *name, const std::function<void(const QString &)> &take) {
        const QDomElement element = header.firstChildElement(QString::fromLatin1(name));
        if (!element.isNull())
            take(element.text());
    };
    read("Version", [&](const QString &t) { project.SetVersion(t.isEmpty() ? TsviProject::kVersion : ReadInteger(t)); });
    read("URL", [&](const QString &t) {
        if (!t.isEmpty())
            project.SetURL(t);
    });
    read("LastUpdated", [&](const QString &t) { project.SetLastUpdated(t.isEmpty() ? NowAsDayNumber() : ParseSVIDateTime(t)); });
    read("Rating", [&](const QString &t) { project.SetRating(t.isEmpty() ? 0 : ReadInteger(t)); });
    read("Rank", [&](const QString &t) { project.SetRank(t.isEmpty() ? 1 : ReadInteger(t)); });
    read("Total", [&](const QString &t) { project.SetTotal(t.isEmpty() ? 1 : ReadInteger(t)); });
}

void ReadItem(TsviValueItemX &item, const QDomElement &element)
{
    // Missing attributes reset the item to 0, 10 and an empty text instead of keeping its old
    // values. An attribute that is present but empty, such as value="", is no number and ends the
    // load.
    item.SetValue(IntegerAttribute(element, QStringLiteral("value"), 0));
    item.SetMaxValue(IntegerAttribute(element, QStringLiteral("maxvalue"), 10));
    item.SetData(element.attribute(QStringLiteral("data")));
}

void ReadValues(TsviProject &project, const QDomElement &data)
{
    // The project's own items lead the walk: elements it doesn't know are ignored, and items the
    // document lacks keep their values. Names must match in case here, unlike in FindItem.
    for (TsviValueItemX *group : *project.GetValues()) {
        const QDomElement groupElement = data.firstChildElement(group->GetName());
        if (groupElement.isNull())
            continue;
        ReadItem(*group, groupElement);
        // Without this element the result is a null element, whose children are null too, so every
        // factor of the group is skipped.
        const QDomElement subItems = groupElement.firstChildElement(QStringLiteral("SubItems"));
        for (TsviValueItemX *factor : *group->GetSubItems()) {
            const QDomElement element = subItems.firstChildElement(factor->GetName());
            if (element.isNull())
                continue;
            ReadItem(*factor, element);
            bool isNumber = false;
            // Read leniently, unlike the other numbers: a missing or unreadable mark means not
            // failed and doesn't stop the load.
            const int failed = element.attribute(QStringLiteral("failed")).trimmed().toInt(&isNumber);
            factor->SetFailed(isNumber && failed == 1);
        }
    }
}

// The tag is left open because groups and factors end differently: GetXML adds ">" to a group and
// the failed mark with "/>" to a factor.
QString ItemLine(const TsviValueItemX &item)
{
    // The data goes in last, so a percent sign followed by a digit in it can't be taken for a
    // placeholder. Value and maximum are the computed ones, which means sums for a group with
    // factors and 100 for a factor whose stored maximum is 0.
    return QStringLiteral("<%1 value=\"%2\" maxvalue=\"%3\" data=\"%4\"")
        .arg(item.GetName())
        .arg(item.GetValue())
        .arg(item.GetMaxValue())
        .arg(XMLEncode(item.GetData()));
}

} // namespace

double ParseSVIDateTime(const QString &text)
{
    // Only the positions count; the separators are not checked. A date without a time is read as
    // midnight, since the missing parts become 0, but a missing month or day makes the date
    // invalid.
    const QDate date(DatePart(text, 1, 4), DatePart(text, 6, 2), DatePart(text, 9, 2));
    const QTime time(DatePart(text, 12, 2), DatePart(text, 15, 2), DatePart(text, 18, 2));
    // Text that can't be read as a date gives the current time, so the result can't tell a caller
    // that reading failed.
    if (!date.isValid() || !time.isValid())
        return NowAsDayNumber();
    return qv::DateTimeToDayNumber(QDateTime(date, time));
}

// The rating written is the stored one, not the result of GetRating. The date is written to the
// second in the layout whose positions ParseSVIDateTime expects, so both must change together.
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
        // Factors are written as single closed elements, with failed as their last attribute;
        // groups carry no such mark.
        for (const TsviValueItemX *factor : *group->GetSubItems())
            lines << ItemLine(*factor) + QStringLiteral(" failed=\"%1\" />").arg(factor->GetFailed() ? 1 : 0);
        lines << QStringLiteral("</SubItems>") << QStringLiteral("</%1>").arg(group->GetName());
    }
    lines << QStringLiteral("</SVIData>") << QStringLiteral("</SVIDocument>");
    // The breaks stand between the lines only; none follows the last one.
    return lines.join(QStringLiteral("\r\n"));
}

void TsviProject::LoadXML(const QString &xml)
{
    QDomDocument document;
    // Text that is not well-formed, or has another root element, leaves the project untouched and
    // reports nothing.
    if (!document.setContent(xml))
        return;
    const QDomElement root = document.documentElement();
    if (root.tagName().compare(QStringLiteral("SVIDocument"), Qt::CaseInsensitive) != 0)
        return;
    // The header is read before the values, so a bad number in it keeps all the values from being
    // read. Either part may be absent, and the other is still loaded.
    try {
        const QDomElement header = root.firstChildElement(QStringLiteral("SVIHeader"));
        if (!header.isNull())
            ReadHeader(*this, header);
        const QDomElement data = root.firstChildElement(QStringLiteral("SVIData"));
        if (!data.isNull())
            ReadValues(*this, data);
    } catch (const EStopLoad &) {
    }
}
