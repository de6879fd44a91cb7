// Tags, their rows and the generated text of the meta-tag project; the ".mtg" file and the
// insertion into pages are in MetaProjFiles.cpp.

#include "MetaProj.h"

#include "data/qvClientDataSet.h"
#include "web/intetimes.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <array>

namespace qvMetaTags {

namespace {

bool IsOneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *candidate : names)
        if (SameText(name, QLatin1String(candidate)))
            return true;
    return false;
}

// HTML 4.01 names of the characters 161 to 255 (182, the pilcrow, is not encoded).
constexpr std::array<const char *, 95> kLatin1Entities = {
    "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo", "not",
    "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", nullptr, "middot", "cedil",
    "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde",
    "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc",
    "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave",
    "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml",
    "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml",
    "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute",
    "ucirc", "uuml", "yacute", "thorn", "yuml"};

// Three markup characters, 94 Latin-1 names (95 less the missing pilcrow) and seven typographic
// ones: 3 + 94 + 7 = 104. BuildSpecialSimbols fills the array without a bounds check, so a new
// entry must raise this count too.
constexpr int kSpecialSimbolCount = 104;

std::array<TSpecialSimbol, kSpecialSimbolCount> BuildSpecialSimbols()
{
    std::array<TSpecialSimbol, kSpecialSimbolCount> table{};
    int n = 0;
    for (const TSpecialSimbol &s : {TSpecialSimbol{34, "&quot;"}, {60, "&lt;"}, {62, "&gt;"}})
        table[n++] = s;
    // The table stores bare pointers into these byte arrays, so they must outlive the function and
    // stay unchanged once filled.
    static std::array<QByteArray, 95> latin1;
    for (int c = 161; c <= 255; ++c) {
        // The name's index is the character code less 161: code 169 takes entry 8, "copy", and
        // becomes "&copy;". The null entry is skipped, so it takes no place in the table.
        if (const char *name = kLatin1Entities[c - 161]) {
            latin1[c - 161] = QByteArray("&") + name + ';';
            table[n++] = {char16_t(c), latin1[c - 161].constData()};
        }
    }
    for (const TSpecialSimbol &s : {TSpecialSimbol{8211, "&ndash;"}, {8212, "&mdash;"}, {8216, "&lsquo;"},
                                    {8217, "&rsquo;"}, {8220, "&ldquo;"}, {8221, "&rdquo;"}, {8364, "&euro;"}})
        table[n++] = s;
    return table;
}

const std::array<TSpecialSimbol, kSpecialSimbolCount> &SpecialSimbolTable()
{
    // Built once, on first use, and shared by all callers afterwards.
    static const auto table = BuildSpecialSimbols();
    return table;
}

// Returns null for a character without an entity. The ampersand is not in the table, so an entity
// the user typed himself passes through encoding unchanged.
const char *EntityOf(QChar c)
{
    for (const TSpecialSimbol &s : SpecialSimbolTable())
        if (s.Char == c.unicode())
            return s.Entity;
    return nullptr;
}

// A value inside double quotes: its own double quotes would end the attribute, and what the
// user typed stays text: "<" and ">" would let "<?php ... ?>" typed into a field run as code in a
// server page the tags go into.
QString AttributeValue(const QString &value)
{
    // Ampersands stay as they are, so content that EncodeSpecialSimbols has already turned into
    // entities is not encoded a second time.
    QString out = value;
    return out.replace(u'"', QStringLiteral("&quot;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

// The date must be valid, since day and month index the arrays directly. The names are fixed
// English ones whatever the locale; the day has no leading zero, as in "Tue, 5 Mar 2024 14:07:09
// GMT".
QString InternetDateText(const QDate &date, const QTime &time)
{
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QStringLiteral("%1, %2 %3 %4 %5 GMT")
        .arg(QLatin1String(days[date.dayOfWeek() - 1]))
        .arg(date.day())
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(time.toString(QStringLiteral("HH:mm:ss")));
}

} // namespace

// The order of the tests matters: the general "DC." test comes last, or it would swallow the
// specific names before it. "DC.Title" falls through to dcSimple; a name without "DC.", also an
// empty one, is dcStandart.
THistoryType MetaTagType(const QString &name)
{
    if (SameText(name, QStringLiteral("DC.LANGUAGE")))
        return dcLanguage;
    if (SameText(name, QStringLiteral("DC.SUBJECT")))
        return dcSubject;
    if (SameText(name, QStringLiteral("DC.DESCRIPTION")))
        return dcDescription;
    if (SameText(name, QStringLiteral("DC.IDENTIFIER")))
        return dcIdentifier;
    if (SameText(name, QStringLiteral("DC.SOURCE")))
        return dcSource;
    // A match anywhere in the name is enough here, so refinements such as "DC.Relation.isPartOf"
    // count as well.
    if (name.contains(QStringLiteral("DC.Relation"), Qt::CaseInsensitive))
        return dcRelation;
    if (SameText(name, QStringLiteral("DC.RIGHTS")))
        return dcRights;
    if (SameText(name, QStringLiteral("DC.TYPE")))
        return dcType;
    if (IsOneOf(name, {"DC.Format", "DC.Format.extent", "DC.Format.medium"}))
        return dcFormat;
    if (IsOneOf(name, {"DC.Date", "DC.Date.availableated", "DC.Date.created", "DC.Date.issued",
                       "DC.Date.modified", "DC.Date.valid", "DC.Coverage.temporal"}))
        return dcDate;
    if (name.contains(QStringLiteral("DC."), Qt::CaseInsensitive))
        return dcSimple;
    return dcStandart;
}

// The pointer leads into the shared static table: it stays valid while the program runs, and the
// caller must not free it. count may be null.
const TSpecialSimbol *SpecialSimbols(int *count)
{
    if (count)
        *count = kSpecialSimbolCount;
    return SpecialSimbolTable().data();
}

bool HasSpecialSimbol(const QString &text)
{
    for (QChar c : text)
        if (EntityOf(c))
            return true;
    return false;
}

// Replaces character by character and leaves those without an entity alone: "© 5 < 6" becomes
// "&copy; 5 &lt; 6".
QString EncodeSpecialSimbols(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (const char *entity = EntityOf(c))
            out += QLatin1String(entity);
        else
            out += c;
    }
    return out;
}

QString ShortDateFormatText()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Widens a two-digit year so that the century survives writing and reading back: "dd.MM.yy"
    // becomes "dd.MM.yyyy". Without the test a format that already has four digits would end up
    // with eight.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString ShortDateText(const QDate &date) { return QLocale().toString(date, ShortDateFormatText()); }

// Uses the same format as ShortDateText, so dates written by AddTag can be read again by
// TMetaTag::GetContent. Text that does not fit gives an invalid date.
QDate ShortDateFromText(const QString &text) { return QLocale().toDate(text.trimmed(), ShortDateFormatText()); }

// A scheme takes precedence over a name, and a name over equiv: equiv is written only when both
// others are empty. XHTML wants lower case, so scheme, name and equiv are lowered there, but the
// content keeps its case.
QString MetaElementText(TDTDVersion dtd, const QString &scheme, const QString &name, const QString &equiv,
                        const QString &content)
{
    const bool xhtml = dtd == dtdXHTML1;
    const auto value = [xhtml](const QString &text) { return AttributeValue(xhtml ? text.toLower() : text); };
    const QString body = AttributeValue(content);
    // Each form passes its values in a single arg call, which fills the places at once. With
    // chained calls, a "%1" typed into a value would be taken for a place to fill.
    QString line;
    if (!scheme.isEmpty())
        line = QString::fromLatin1(xhtml ? "<meta scheme=\"%1\" name=\"%2\" content=\"%3\" />"
                                         : "<META SCHEME=\"%1\" NAME=\"%2\" CONTENT=\"%3\">")
                   .arg(value(scheme), value(name), body);
    else if (!name.isEmpty())
        line = QString::fromLatin1(xhtml ? "<meta name=\"%1\" content=\"%2\" />" : "<META NAME=\"%1\" CONTENT=\"%2\">")
                   .arg(value(name), body);
    else
        line = QString::fromLatin1(xhtml ? "<meta http-equiv=\"%1\" content=\"%2\" />"
                                         : "<META HTTP-EQUIV=\"%1\" CONTENT=\"%2\">")
                   .arg(value(equiv), body);
    return line.trimmed();
}

QString DublinCoreSchemaLink(TDTDVersion dtd)
{
    return dtd == dtdXHTML1 ? QStringLiteral("<link rel=\"schema.dc\" href=\"http://purl.org/DC/elements/1.1/\" />")
                            : QStringLiteral("<link rel=\"schema.DC\" href=\"http://purl.org/DC/elements/1.1/\">");
}

// --- TMetaTag ---

TMetaTag::TMetaTag(TMetaProj *owner) : QObject(owner), FOwner(owner) {}

// The type follows from the name, so both change together; TMetaProj sorts tags into Dublin Core
// and ordinary ones by it.
void TMetaTag::SetName(const QString &value)
{
    FName = value;
    fType = MetaTagType(value);
    FOwner->RefreshRows(this);
}

void TMetaTag::SetEquiv(const QString &value)
{
    FEquiv = value;
    FOwner->RefreshRows(this);
}

void TMetaTag::SetContent(const QString &value)
{
    FContent = value;
    FOwner->RefreshRows(this);
}

void TMetaTag::SetSchema(const QString &value)
{
    FSchema = value;
    FOwner->RefreshRows(this);
}

void TMetaTag::SetGenerated(bool value)
{
    FGenerated = value;
    FOwner->RefreshRows(this);
}

bool TMetaTag::IsExpires() const
{
    return SameText(FName, QStringLiteral("expires")) || SameText(FEquiv, QStringLiteral("expires"));
}

// For an expiry tag the stored text is a date in the locale's short format, and only the output
// gets the internet form. This getter can change the tag: text that is no date is replaced by
// NEVER for good, in the rows too.
QString TMetaTag::GetContent()
{
    if (!IsExpires())
        return FEncode ? EncodeSpecialSimbols(FContent) : FContent;
    const QString trimmed = FContent.trimmed();
    // These two values are no dates but are valid as they stand, so they must be let through
    // before the date test.
    if (SameText(trimmed, QStringLiteral("NEVER")) || trimmed == u'0')
        return FContent;
    const QDate date = ShortDateFromText(trimmed);
    if (!date.isValid()) {
        SetContent(QStringLiteral("NEVER"));
        return FContent;
    }
    // The text says GMT, so the time of day is taken in UTC.
    return InternetDateText(date, QDateTime::currentDateTimeUtc().time());
}

// --- TMetaProj ---

TMetaProj::TMetaProj(QObject *parent) : QObject(parent) {}

// The tags are children and would be deleted anyway, but only Clear takes their rows out of the
// lists as well.
TMetaProj::~TMetaProj() { Clear(); }

// Deletes from the end, so no remaining tag has to move. FUseDC and the document type keep their
// values.
void TMetaProj::Clear()
{
    while (!FTags.isEmpty())
        Delete(Count() - 1);
    FEncode = false;
    FCurrentFileName.clear();
}

void TMetaProj::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    // The tag must leave FTags before RemoveRows runs: that method searches FTags for other users
    // of the shared row and would otherwise find this tag itself.
    TMetaTag *tag = FTags.takeAt(index);
    RemoveRows(tag);
    delete tag;
}

// Ordinary tags are unique by name or equiv, so adding one again overwrites it and switches it
// back on; Dublin Core tags may repeat and are always added. Returns null for a Dublin Core name
// while FUseDC is off.
TMetaTag *TMetaProj::AddTag(const QString &AName, const QString &AContent, const QString &AEquiv,
                            const QString &ASchema)
{
    const THistoryType type = MetaTagType(AName);
    if (type != dcStandart && !FUseDC)
        return nullptr;
    TMetaTag *tag = type == dcStandart ? GetStandartTag(AName, AEquiv) : nullptr;
    const bool isNew = tag == nullptr;
    if (isNew) {
        tag = new TMetaTag(this);
        tag->FEncode = FEncode;
    }
    // The fields are set directly, not through the setters, so that an existing tag refreshes its
    // rows once at the end instead of after each value.
    tag->FName = AName;
    tag->FContent = AContent;
    if (SameText(AName, QStringLiteral("expires")) || SameText(AEquiv, QStringLiteral("expires"))) {
        // Turns an internet date into the short form that TMetaTag::GetContent expects; the time
        // of day is dropped. On 0 the content stays as given.
        const double day = ParseInternetDate(AContent);
        if (day != 0)
            tag->FContent = ShortDateText(qv::DayNumberToDateTime(day).date());
    }
    tag->FSchema = ASchema;
    tag->FEquiv = AEquiv;
    tag->FGenerated = true;
    tag->fType = type;
    if (!isNew) {
        RefreshRows(tag);
        return tag;
    }
    // Needs the type and the texts set above, as they decide which row the tag gets and what it
    // shows.
    SetGenerateItem(tag);
    // The position the tag is about to take, from 0; Delete does not renumber the tags that
    // follow.
    tag->FID = Count();
    FTags.append(tag);
    if (type != dcStandart && FNodeList)
        tag->FNodeListItem = FNodeList->AddRow({AName, tag->FContent, ASchema, AEquiv, false});
    return tag;
}

// Looks through all tags by name first and by equiv only after that, so a name match wins even
// over an earlier equiv match. Empty arguments are not searched for, or they would match any tag
// lacking that field.
TMetaTag *TMetaProj::GetStandartTag(const QString &AName, const QString &AEquiv) const
{
    if (!AName.isEmpty()) {
        for (TMetaTag *tag : FTags)
            if (SameText(tag->FName, AName))
                return tag;
    }
    if (!AEquiv.isEmpty()) {
        for (TMetaTag *tag : FTags)
            if (SameText(tag->FEquiv, AEquiv))
                return tag;
    }
    return nullptr;
}

// On an existing tag only the content changes, and whether it is generated stays as it was. A new
// one goes through AddTag, which adds nothing for a Dublin Core name while FUseDC is off.
void TMetaProj::SetStandartTag(const QString &AName, const QString &AContent, const QString &AEquiv)
{
    if (TMetaTag *tag = GetStandartTag(AName, AEquiv))
        tag->SetContent(AContent);
    else
        AddTag(AName, AContent, AEquiv, QString());
}

void TMetaProj::SetStandartGenetation(bool ADoIt)
{
    for (TMetaTag *tag : FTags)
        if (tag->fType == dcStandart)
            tag->SetGenerated(ADoIt);
}

TMetaTagRow TMetaProj::GenerateRow(TMetaTag *tag) const
{
    // A tag known only by its equiv shows that in the name column, which would otherwise be blank.
    return {tag->FName.isEmpty() ? tag->FEquiv : tag->FName, tag->FContent, tag->FSchema, tag->FEquiv,
            tag->FGenerated};
}

void TMetaProj::SetGenerateItem(TMetaTag *AMetaTag)
{
    if (!FGenerateList)
        return;
    // With Dublin Core in use, all ordinary tags share one row, made when the first of them
    // arrives; otherwise each tag has its own.
    if (FUseDC && AMetaTag->fType == dcStandart) {
        if (!FStandardRow)
            FStandardRow = FGenerateList->AddRow({QStringLiteral("STANDARD META"), {}, {}, {}, true});
        AMetaTag->FGenerateItem = FStandardRow;
    } else {
        AMetaTag->FGenerateItem = FGenerateList->AddRow(GenerateRow(AMetaTag));
    }
}

void TMetaProj::RefreshRows(TMetaTag *tag)
{
    // The shared row is left out, since it stands for many tags and would be overwritten with the
    // values of one.
    if (FGenerateList && tag->FGenerateItem && tag->FGenerateItem != FStandardRow)
        FGenerateList->UpdateRow(tag->FGenerateItem, GenerateRow(tag));
    if (FNodeList && tag->FNodeListItem)
        FNodeList->UpdateRow(tag->FNodeListItem, {tag->FName, tag->FContent, tag->FSchema, tag->FEquiv, false});
}

void TMetaProj::RemoveRows(TMetaTag *tag)
{
    if (FGenerateList && tag->FGenerateItem) {
        const bool shared = tag->FGenerateItem == FStandardRow;
        // The shared row goes only with its last user: of three ordinary tags, the first two
        // deletions leave it and the third removes it. FStandardRow is then reset, so that the
        // next ordinary tag gets a fresh row.
        const bool stillUsed = shared && std::any_of(FTags.cbegin(), FTags.cend(), [&](const TMetaTag *other) {
                                   return other->FGenerateItem == FStandardRow;
                               });
        if (!stillUsed)
            FGenerateList->RemoveRow(tag->FGenerateItem);
        if (shared && !stillUsed)
            FStandardRow = nullptr;
    }
    if (FNodeList && tag->FNodeListItem)
        FNodeList->RemoveRow(tag->FNodeListItem);
    tag->FGenerateItem = nullptr;
    tag->FNodeListItem = nullptr;
}

void TMetaProj::SetEncode(bool value)
{
    // Only the flag changes, not the stored content: encoding happens on output in
    // TMetaTag::GetContent, so it can be switched off again without loss.
    FEncode = value;
    for (TMetaTag *tag : FTags)
        tag->FEncode = value;
}

bool TMetaProj::HasSpecialSimbols() const
{
    return std::any_of(FTags.cbegin(), FTags.cend(),
                       [](const TMetaTag *tag) { return HasSpecialSimbol(tag->FContent.trimmed()); });
}

// Puts the Dublin Core tags before the ordinary ones, each element on its own line. Tags that are
// switched off or blank are left out; the blank test also keeps an empty expiry tag from being
// turned into NEVER.
QString TMetaProj::GetContent()
{
    static const QString crlf = QStringLiteral("\r\n");
    QString dublinCore;
    if (FUseDC) {
        for (TMetaTag *tag : FTags) {
            if (tag->fType == dcStandart || !tag->FGenerated || tag->FContent.trimmed().isEmpty())
                continue;
            // NONE stands for no scheme. It is cleared in the tag itself, or MetaElementText would
            // write it out as a scheme.
            if (SameText(tag->FSchema, QStringLiteral("NONE")))
                tag->SetSchema(QString());
            dublinCore += MetaElementText(FDTDVersion, tag->FSchema, tag->FName, QString(), tag->GetContent()) + crlf;
        }
    }
    QString ordinary;
    for (TMetaTag *tag : FTags) {
        if (tag->fType != dcStandart || !tag->FGenerated || tag->FContent.trimmed().isEmpty())
            continue;
        // With neither name nor equiv, MetaElementText would write an element with an empty equiv.
        if (tag->FName.isEmpty() && tag->FEquiv.isEmpty())
            continue;
        ordinary += MetaElementText(FDTDVersion, QString(), tag->FName, tag->FEquiv, tag->GetContent()) + crlf;
    }
    // The schema link is written only when at least one Dublin Core element follows it.
    if (dublinCore.isEmpty())
        return ordinary;
    return DublinCoreSchemaLink(FDTDVersion) + crlf + dublinCore + ordinary;
}

} // namespace qvMetaTags
