#pragma once
// Sealing of stored secrets (passwords of the settings, of the keyword service accounts and of
// the social store). A secret never reaches a file in the clear: it is encrypted with
// AES-256-GCM (a fresh nonce each time) under a random key of this user, kept in an owner-only
// key file in the config folder, apart from the files that hold the sealed texts. Each use
// seals under its own purpose, so a sealed text moved to another place does not open there. A
// sealed text that cannot be opened (the key is gone, or the file came from another user) is
// kept by its owners as it is, so that nothing is lost.

#include <QString>

namespace qv {

enum class TSealPurpose {
    SocialAccount,  // the social store's site passwords
    ProgramSetting, // the passwords among the program's settings
    ServiceAccount  // the keyword tools' service accounts ("google.bin")
};

// The key file: "social.key" beside the settings file. The name is that of its first use; it
// stays so that the passwords sealed under it still open.
QString SealKeyFileName();

// True for a text in the sealed form (it starts with the seal's mark).
bool IsSealedText(const QString &text);

// The sealed form of a secret; creates the key file when there is none yet. Raises
// EStorageError when the key cannot be read or made: a secret is never stored unsealed.
QString SealSecret(TSealPurpose purpose, const QString &secret);

// Opens a text sealed for that purpose with this user's key; false (secret untouched) when
// there is no key, the text was sealed under another key or for another purpose, or is
// damaged. Never creates a key.
bool OpenSealedSecret(TSealPurpose purpose, const QString &sealed, QString &secret);

} // namespace qv
