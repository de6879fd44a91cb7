#pragma once
// Sealing of the saved site passwords. A password never reaches the account file in the
// clear: it is encrypted with AES-256-GCM (a fresh nonce each time) under a random key of this
// user, kept in an owner-only key file in the config folder, apart from the account file, the
// data folder and the settings. A sealed text that cannot be opened (the key is gone, or the
// file came from another user) is kept as it is, so that nothing is lost.

#include <QByteArray>
#include <QString>

namespace qvSocial {

// The key file: beside the settings file in the XDG config folder.
QString SealKeyFileName();

// True for a text in the sealed form (it starts with the seal's mark).
bool IsSealedText(const QString &text);

// The sealed form of a password; creates the key file when there is none yet. Raises
// EStorageError when the key cannot be read or made: a password is never stored unsealed.
QString SealPassword(const QString &password);

// Opens a sealed text with this user's key; false (password untouched) when there is no key
// or the text was sealed under another one or is damaged. Never creates a key.
bool OpenSealedPassword(const QString &sealed, QString &password);

} // namespace qvSocial
