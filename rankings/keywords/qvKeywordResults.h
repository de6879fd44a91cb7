#pragma once
// What the keyword tools gather before the user checks what goes into a keyword list: the
// combinations of three word lists; the warning for characters search engines treat as
// operators; and the service accounts of the keyword services.

#include "search/qvKeywordPhrases.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qvKeywords {

// Lines of list 1, 2 and 3 joined as: for each line A of list 1, for each B of list 2 "A B"
// then "A B C" for each C of list 3; then "A C" for each C; after all A, "B C" for each B and C.
// Lines are trimmed; a combination that comes out empty is skipped, one already held (in any
// letter case) is not added again. Generation stops as soon as the results hold maxEntries
// or more.
void GenerateCombinations(const QStringList &list1, const QStringList &list2, const QStringList &list3,
                          int maxEntries, TPhraseList &results);

// The characters a base keyword is warned about, in the order they are looked for.
QString SuspiciousKeywordChars();
bool HasSuspiciousKeywordChar(const QString &keyword);
// The characters as the warning lists them: separated by blanks, the ampersand doubled (a
// single one would mark a mnemonic in a message box).
QString SuspiciousKeywordCharsForDisplay();

// The accounts of the keyword services in "google.bin" of the user data folder, one
// "name=value" line each, the value being the password sealed under the user's key
// (persist/qvSecretSeal.h). Lines of older files hold the password under the built-in string
// cipher (DecryptString); they are read and sealed at the next save. A sealed password that does
// not open (a file of another user, a lost key) reads empty and is kept as it is.
class TServiceAccounts {
public:
    // The account file in the user data folder.
    static QString DefaultFileName();

    // A missing or unreadable file means no accounts.
    void Load(const QString &fileName);
    // Replaces the file through a temporary one, readable by its owner only; false (and a
    // log line) when the file could not be written or a password could not be sealed.
    bool Save(const QString &fileName);

    int Count() const { return static_cast<int>(FAccounts.size()); }
    QString Name(int index) const;
    // The clear password; empty when it does not open.
    QString Password(int index) const;
    // True when a sealed password did not open: it reads empty.
    bool HasLockedPasswords() const;
    int IndexOf(const QString &name) const; // letter case ignored; -1 when none
    // False when an account of that name exists already.
    bool Add(const QString &name, const QString &password);
    void Replace(int index, const QString &name, const QString &password);
    void Delete(int index);

private:
    struct TAccount {
        QString Name;
        QString Password;
        QString Stored; // the sealed text in the file; empty until the password is sealed
    };
    QList<TAccount> FAccounts;
};

} // namespace qvKeywords
