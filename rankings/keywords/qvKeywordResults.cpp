/*
 * Combines three word lists into search phrases, looks for characters in a keyword that call for a
 * warning, and keeps the service accounts between sessions. The phrases go into a list the caller
 * owns, whose size decides when generation ends. The accounts live in one list that Load fills
 * from the file and Save writes back; callers work on it by index, and deleting an account moves
 * the later ones down by one. An account with a password but no stored text still has to be
 * sealed, which Save does just before it writes.
 */
#include "keywords/qvKeywordResults.h"

#include "app/qvUtilsFolders.h"
#include "persist/qvSecretSeal.h"
#include "persist/zbSafeSave.h"
#include "web/qvUtilsText.h"

#include <QFile>
#include <QFileDevice>
#include <QLoggingCategory>
#include <QTextStream>

#include <algorithm>
#include <exception>

namespace qvKeywords {

namespace {
Q_LOGGING_CATEGORY(lcKeywordTools, "qv.keywords.tools")

const QString kAccountFile = QStringLiteral("google.bin");
} // namespace

// With "a" in list 1, "b" in list 2 and "c", "d" in list 3 the order is "a b", "a b c", "a b d",
// "a c", "a d", "b c", "b d". The order decides what a limit cuts off: starting from empty
// results, a limit of 3 keeps the first three.
void GenerateCombinations(const QStringList &list1, const QStringList &list2, const QStringList &list3,
                          int maxEntries, TPhraseList &results)
{
    // Blank lines stay in as empty entries. They have an effect: an empty line in list 2 joined
    // with "a" gives the single phrase "a".
    const auto trimmed = [](const QStringList &lines) {
        QStringList out;
        for (const QString &line : lines)
            out << line.trimmed();
        return out;
    };
    const QStringList first = trimmed(list1), second = trimmed(list2), third = trimmed(list3);
    // True when the list is full and generation has to stop.
    const auto add = [&](const QStringList &parts) {
        QStringList words;
        for (const QString &part : parts)
            if (!part.isEmpty())
                words << part;
        const QString combination = words.join(QLatin1Char(' '));
        if (!combination.isEmpty())
            results.Add(combination);
        return results.Size() >= maxEntries;
    };
    for (const QString &a : first) {
        for (const QString &b : second) {
            if (add({a, b}))
                return;
            for (const QString &c : third)
                if (add({a, b, c}))
                    return;
        }
        for (const QString &c : third)
            if (add({a, c}))
                return;
    }
    for (const QString &b : second)
        for (const QString &c : third)
            if (add({b, c}))
                return;
}

QString SuspiciousKeywordChars() { return QStringLiteral(";&?><|\\!~`@%^*()_=+{}"); }

bool HasSuspiciousKeywordChar(const QString &keyword)
{
    const QString chars = SuspiciousKeywordChars();
    return std::any_of(chars.begin(), chars.end(), [&keyword](QChar c) { return keyword.contains(c); });
}

QString SuspiciousKeywordCharsForDisplay()
{
    QStringList shown;
    // The start of the list, ";&?", is shown as "; && ?".
    for (const QChar c : SuspiciousKeywordChars())
        shown << (c == QLatin1Char('&') ? QStringLiteral("&&") : QString(c));
    return shown.join(QLatin1Char(' '));
}

QString TServiceAccounts::DefaultFileName() { return GetUserDataFolder() + kAccountFile; }

void TServiceAccounts::Load(const QString &fileName)
{
    FAccounts.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            continue;
        // The first "=" separates name and value, later ones belong to the value: "bob=x=y" gives
        // the name "bob" and the text "x=y".
        TAccount account{line.section(QLatin1Char('='), 0, 0), QString(), line.section(QLatin1Char('='), 1)};
        if (qv::IsSealedText(account.Stored)) {
            if (!qv::OpenSealedSecret(qv::TSealPurpose::ServiceAccount, account.Stored, account.Password))
                qCWarning(lcKeywordTools).noquote() << "The password of" << account.Name
                                                    << "does not open with this user's key; it is kept as it is.";
        } else {
            // An older file: sealed at the next save. A text the cipher cannot read stays as it is.
            account.Password = DecryptString(account.Stored);
            // A password beside an empty Stored is the mark by which Save knows what to seal.
            if (!account.Password.isEmpty())
                account.Stored.clear();
        }
        FAccounts << account;
    }
}

bool TServiceAccounts::Save(const QString &fileName)
{
    static const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    try {
        // The sealed text goes back into the list, so a second save writes the same text without
        // sealing again. A text that did not open is not empty and is therefore written as it was
        // read.
        for (TAccount &account : FAccounts)
            if (account.Stored.isEmpty() && !account.Password.isEmpty())
                account.Stored = qv::SealSecret(qv::TSealPurpose::ServiceAccount, account.Password);
        // The old file is narrowed first, so a write that fails afterwards does not leave it with
        // wider rights.
        if (QFile::exists(fileName))
            QFile::setPermissions(fileName, ownerOnly);
        zb::ReplaceFileSafely(fileName, [this](QIODevice &device) {
            // Set before the first account is written, so the passwords do not pass through a file
            // with wider rights.
            if (auto *file = qobject_cast<QFileDevice *>(&device))
                file->setPermissions(ownerOnly);
            QTextStream out(&device);
            for (const TAccount &account : std::as_const(FAccounts))
                out << account.Name << '=' << account.Stored << '\n';
            out.flush();
        });
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcKeywordTools).noquote() << "Could not write" << fileName << ":" << e.what();
        return false;
    }
}

// An index out of range, such as the -1 of IndexOf, gives an empty text here and in Password.
QString TServiceAccounts::Name(int index) const { return FAccounts.value(index).Name; }

QString TServiceAccounts::Password(int index) const { return FAccounts.value(index).Password; }

bool TServiceAccounts::HasLockedPasswords() const
{
    // Only a password that is not empty is ever sealed.
    return std::any_of(FAccounts.begin(), FAccounts.end(), [](const TAccount &account) {
        return qv::IsSealedText(account.Stored) && account.Password.isEmpty();
    });
}

int TServiceAccounts::IndexOf(const QString &name) const
{
    for (int i = 0; i < FAccounts.size(); ++i)
        if (QString::compare(FAccounts[i].Name, name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TServiceAccounts::Add(const QString &name, const QString &password)
{
    if (IndexOf(name) >= 0)
        return false;
    FAccounts << TAccount{name, password, QString()};
    return true;
}

// The empty Stored drops the former sealed text and makes the next Save seal the new password.
void TServiceAccounts::Replace(int index, const QString &name, const QString &password)
{
    if (index >= 0 && index < FAccounts.size())
        FAccounts[index] = TAccount{name, password, QString()};
}

void TServiceAccounts::Delete(int index)
{
    if (index >= 0 && index < FAccounts.size())
        FAccounts.removeAt(index);
}

} // namespace qvKeywords
