#pragma once
// Sealing of the saved site passwords: the program's one seal (persist/qvSecretSeal.h) under
// the social store's own purpose. The account file never holds a password in the clear; a
// sealed text that cannot be opened (the key is gone, or the file came from another user) is
// kept as it is, so that nothing is lost.

#include "persist/qvSecretSeal.h"

#include <QString>

namespace qvSocial {

using qv::IsSealedText;
using qv::SealKeyFileName;

// The sealed form of a password; raises EStorageError when no key can be had.
inline QString SealPassword(const QString &password)
{
    return qv::SealSecret(qv::TSealPurpose::SocialAccount, password);
}

// False (password untouched) when the text does not open with this user's key.
inline bool OpenSealedPassword(const QString &sealed, QString &password)
{
    return qv::OpenSealedSecret(qv::TSealPurpose::SocialAccount, sealed, password);
}

} // namespace qvSocial
