/*
 * Turns the capture script's message into a form, picks the login out of it and matches it against
 * the stored accounts. The order in which the inputs were reported decides which of them ReadLogin
 * takes. Both account searches walk the store's SocialAccounts and compare with SameOrigin, but
 * only AccountsToFill consults the ignored hosts. The pointers they return are borrowed from the
 * store.
 */
#include "qvSocialLogins.h"

#include "app/qvUtilsFolders.h"
#include "web/ThisAndThatURL.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace qvSocial {

namespace {

constexpr int kCaptionLength = 60;

bool IsType(const TSubmittedInput &input, const char *type)
{
    return input.Type.compare(QLatin1String(type), Qt::CaseInsensitive) == 0;
}

QString FieldNameOf(const TSubmittedInput &input) { return input.Name.isEmpty() ? input.Id : input.Name; }

QString ButtonText(const TSocialAccount &account)
{
    return account.GetUserName() + QStringLiteral(" - ") + account.GetName();
}

} // namespace

bool ParseSubmittedForm(const QString &json, TSubmittedForm &form)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    if (!object.value(QStringLiteral("inputs")).isArray())
        return false;
    // The form is reset only after the message has passed its checks, so a refused message leaves
    // the caller's form untouched.
    form = TSubmittedForm();
    form.URL = object.value(QStringLiteral("url")).toString();
    form.Title = object.value(QStringLiteral("title")).toString();
    form.Description = object.value(QStringLiteral("description")).toString();
    for (const QJsonValue &value : object.value(QStringLiteral("inputs")).toArray()) {
        // An array element that is no object reads as an empty one and gives an input with four
        // empty strings, which ReadLogin passes over.
        const QJsonObject input = value.toObject();
        form.Inputs << TSubmittedInput{input.value(QStringLiteral("type")).toString(),
                                       input.value(QStringLiteral("name")).toString(),
                                       input.value(QStringLiteral("id")).toString(),
                                       input.value(QStringLiteral("value")).toString()};
    }
    return true;
}

TCapturedLogin ReadLogin(const QList<TSubmittedInput> &inputs)
{
    TCapturedLogin login;
    for (const TSubmittedInput &input : inputs) {
        if ((login.UserName.isEmpty() && IsType(input, "text")) || IsType(input, "email")) {
            login.UserName = input.Value;
            login.UserNameField = FieldNameOf(input);
        }
        // The test is on the value, so a blank password input does not end the search: "", "s1",
        // "s2" gives "s1" with the second input's field name.
        if (login.Password.isEmpty() && IsType(input, "password")) {
            login.Password = input.Value;
            login.PasswordField = FieldNameOf(input);
        }
    }
    return login;
}

TSocialAccount *FindSavedAccount(const TSocialWebSiteStorage &store, const QString &URL, const QString &UserName)
{
    for (TSocialAccount *account : *store.GetSocialAccounts())
        if (SameOrigin(URL, account->GetURL())
            && (UserName.isEmpty() || account->GetUserName().compare(UserName, Qt::CaseInsensitive) == 0))
            return account;
    return nullptr;
}

TSocialAccountsArray AccountsToFill(const TSocialWebSiteStorage &store, const QString &URL)
{
    TSocialAccountsArray matches;
    // The ignored list holds hosts, not origins, so one entry stops filling on the http and https
    // pages of that host alike.
    if (store.IsIgnoredSite(ExtractHost(URL)))
        return matches;
    for (TSocialAccount *account : *store.GetSocialAccounts())
        if (SameOrigin(URL, account->GetURL()))
            matches << account;
    return matches;
}

QString AccountButtonHint(const TSocialAccount &account) { return ButtonText(account).trimmed(); }

QString AccountButtonCaption(const TSocialAccount &account)
{
    const QString text = ButtonText(account);
    // A text of exactly 60 characters stays whole; one of 61 becomes 60 plus the three dots.
    return text.size() > kCaptionLength ? text.left(kCaptionLength) + QStringLiteral("...") : text;
}

QString IconFileNameOf(const QString &URL)
{
    // Labels must be non-empty and parted by single dots: "a.org" passes, while "..", "a/b" and an
    // empty host fail.
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*$"));
    const QString host = ExtractHost(URL.trimmed());
    if (OriginOf(URL).isEmpty() || !hostName.match(host).hasMatch())
        return QString();
    return DataFolder + QStringLiteral("Icons/") + host + QStringLiteral(".ico");
}

} // namespace qvSocial
