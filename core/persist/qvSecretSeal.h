#pragma once
// Sealing of stored secrets (passwords of the settings, of the keyword service accounts and of
// the social store). A secret never reaches a file in the clear: it is encrypted with
// AES-256-GCM (a fresh nonce each time) under a random key of this user, kept in an owner-only
// key file in the config folder, apart from the files that hold the sealed texts. Each use
// seals under its own purpose, so a sealed text moved to another place does not open there. A
// sealed text that cannot be opened (the key is gone, or the file came from another user) is
// kept by its owners as it is, so that nothing is lost.
//
// A new key never replaces a damaged key file, nor one that went missing after passwords
// sealed under it were met, before the installed notice has told the user; the damaged file
// is set aside, never deleted.

#include <QString>

#include <functional>

namespace qv {

enum class TSealPurpose {
    SocialAccount,  // the social store's site passwords
    ProgramSetting, // the passwords among the program's settings
    ServiceAccount  // the keyword tools' service accounts ("google.bin")
};

// The key file: "social.key" beside the settings file. The name is that of its first use; it
// stays so that the passwords sealed under it still open.
QString SealKeyFileName();

// What a new key would paper over: a key file that is there but holds no key, or one that is
// missing while this run met passwords sealed under a key (a first start has none).
enum class TSealKeyProblem { None, Missing, Damaged };
TSealKeyProblem SealKeyProblem();
// Where a damaged key file is set aside when a new key takes its place: the first free name of
// "social.key.damaged", "social.key.damaged-2", ...
QString DamagedSealKeyFileName();

// Tells the user about a key problem (the program installs one; tests and tools have none).
using TSealKeyNotice = std::function<void(TSealKeyProblem problem)>;
void SetSealKeyNotice(TSealKeyNotice notice);
// Hands the current problem to the notice once per run and problem; true when the user has
// been told of it (now or before), false when there is none or no notice to tell it. Called
// before a new key is made and where passwords show empty.
bool TellSealKeyProblem();

// True for a text in the sealed form (it starts with the seal's mark).
bool IsSealedText(const QString &text);

// The sealed form of a secret; creates the key file when there is none yet, and in place of a
// damaged one (set aside), the problem told first. Raises EStorageError, naming the key file
// and the cause, when the key cannot be read or made: a secret is never stored unsealed.
QString SealSecret(TSealPurpose purpose, const QString &secret);

// Opens a text sealed for that purpose with this user's key; false (secret untouched) when
// there is no key, the text was sealed under another key or for another purpose, or is
// damaged. Never creates a key.
bool OpenSealedSecret(TSealPurpose purpose, const QString &sealed, QString &secret);

} // namespace qv
