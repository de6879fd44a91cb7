/*
 * Decides which text a form element, a row of the field list or a drop target gets, without
 * touching the browser itself. FormFieldValue looks at the kind of element first, then at the
 * engine's accepted fields, and last at the name rules, which draw on template and project. The
 * functions keep no state, so they can be called in any order.
 */
#include "qvSubmissionFill.h"

#include "qvSubmissionRequest.h"

#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "web/ThisAndThatURL.h"

#include <initializer_list>

namespace qvSubmission {

namespace {

const QString kHttpPrefix = QStringLiteral("http://");

// Matches a part anywhere in the name and ignores case, so short parts also hit inside longer
// words and the order of the rules matters.
bool ContainsAny(const QString &name, std::initializer_list<const char *> parts)
{
    for (const char *part : parts)
        if (name.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    return false;
}

QString FullName(const TSubmissionTemplateItem &t) { return t.FirstName + QLatin1Char(' ') + t.LastName; }

// The name rules of a text input, first match wins.
std::optional<QString> TextInputValue(const QString &name, const TSubmissionTemplateItem &t, const TQVProject &p)
{
    // Order settles names that fit several rules: "site_title" gets the title because this test
    // precedes the one for "SITE", and "email_address" gets the mail address because "MAIL"
    // precedes "ADDRESS".
    if (ContainsAny(name, {"TITLE", "TITEL"}))
        return p.GetTitle();
    if (ContainsAny(name, {"URL", "SITE"}))
        return p.GetURL();
    if (ContainsAny(name, {"DESCRIPTION", "BESCHREIBUNG"}))
        return p.GetDescriptionShort();
    if (ContainsAny(name, {"KEYWORD", "SCHLUSSEL"}))
        return KeywordsText(p);
    if (ContainsAny(name, {"MAIL"}))
        return t.WebmasterEmail;
    if (ContainsAny(name, {"FIRSTNAME", "FNAME", "VORNAME"}))
        return t.FirstName;
    // Before the last-name rule: "fullname" holds "lname".
    if (ContainsAny(name, {"FULLNAME"}) || name.compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0)
        return FullName(t);
    if (ContainsAny(name, {"LASTNAME", "LNAME", "NACHNAME"}))
        return t.LastName;
    // "username" gets this far because the bare "NAME" test above compares the whole name.
    if (ContainsAny(name, {"USER"}))
        return t.UserName;
    if (ContainsAny(name, {"COMPANY", "FIRMA"}))
        return t.Company;
    if (ContainsAny(name, {"PLZ", "ZIP"}))
        return t.PostCode;
    if (ContainsAny(name, {"CITY", "ORT", "STADT", "TOWN"}))
        return t.City;
    if (ContainsAny(name, {"ADDRESS", "STRASSE"}))
        return t.Address;
    if (ContainsAny(name, {"PHONE", "TELEFON"}))
        return t.Phone;
    if (ContainsAny(name, {"FAX"}))
        return t.Fax;
    // No rule matched, so the element keeps its content. A matching rule whose property is empty
    // returns an empty text instead, which counts as a value.
    return std::nullopt;
}

std::optional<QString> TextAreaValue(const QString &name, const TQVProject &p)
{
    if (ContainsAny(name, {"DESCRIPTION", "BESCHREIBUNG"}))
        return p.GetDescriptionShort();
    if (ContainsAny(name, {"KEYWORD", "SCHLUSSEL"}))
        return KeywordsText(p);
    return std::nullopt;
}

} // namespace

QStringList ManualFieldValues(const TQVProject &AProject, const TSubmissionTemplateItem *ATemplate)
{
    const TQVProject &p = AProject;
    const TSubmissionTemplateItem *t = ATemplate;
    // The order is that of the rows in the field list; kManualDescriptionRow (2) and
    // kManualPasswordRow (8) index into it. A given template wins even where its own field is
    // empty.
    return {p.GetTitle(),
            p.GetURL(),
            p.GetDescriptionShort(),
            t ? t->UserName : p.GetUserName(),
            KeywordsText(p),
            t ? t->FirstName : p.GetFirstName(),
            t ? t->LastName : p.GetLastName(),
            t ? t->WebmasterEmail : p.GetWebmasterEmail(),
            t ? t->UserPassword : p.GetUserPassword(),
            t ? t->Company : p.GetCompany(),
            t ? t->PostCode : p.GetPostCode(),
            t ? t->City : p.GetCity(),
            t ? t->Address : p.GetAddress(),
            t ? t->Phone : p.GetPhone(),
            t ? t->Fax : p.GetFax()};
}

QString EngineFieldValue(const QStringList &AEngineFields, const QString &AName)
{
    for (const QString &line : AEngineFields) {
        // Only the first "=" separates, so "note=a=b" gives "a=b" for "note". The first matching
        // line wins, and a missing name looks the same as an empty value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(AName, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

std::optional<QString> FormFieldValue(const TFormField &AField, const QStringList &AEngineFields,
                                      const TSubmissionTemplateItem &ATemplate, const TQVProject &AProject)
{
    const bool text = !AField.IsTextArea && AField.Type.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0;
    // Comes before the engine's fields, so a password input takes the template's password whatever
    // the engine lists under its name.
    if (!AField.IsTextArea && AField.Type.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0)
        return ATemplate.UserPassword;
    // Inputs of other types, such as checkboxes, hidden fields or ones with an empty type, are
    // left alone.
    if (!text && !AField.IsTextArea)
        return std::nullopt;
    // An unnamed element skips the lookup, as a line starting with "=" would match the empty name.
    // An empty engine value falls through to the name rules.
    const QString engineValue = AField.Name.isEmpty() ? QString() : EngineFieldValue(AEngineFields, AField.Name);
    if (!engineValue.isEmpty())
        return engineValue;
    return AField.IsTextArea ? TextAreaValue(AField.Name, AProject) : TextInputValue(AField.Name, ATemplate, AProject);
}

bool FillsAfterLoad(const QString &APageURL, const QString &AManualURL)
{
    // The whole origin: a page of another scheme or port of the same host is another site
    // (plain http would carry the password in the clear; another port may be anyone's server).
    return SameOrigin(APageURL, AManualURL);
}

QString DroppedFieldText(const QString &ACurrent, const QString &AValue)
{
    if (AValue.startsWith(kHttpPrefix) && ACurrent.endsWith(kHttpPrefix))
        return ACurrent + AValue.mid(kHttpPrefix.size());
    return ACurrent + AValue;
}

} // namespace qvSubmission
