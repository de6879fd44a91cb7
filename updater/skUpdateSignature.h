#pragma once
// Checks that update files come from the maker: the information file carries an Ed25519
// signature of its exact bytes (Base64 in the ".sig" file beside it), and every package the
// SHA-256 digest and size the signed information names.

#include <QByteArray>
#include <QString>

namespace sk {

// True when signatureBase64 (blanks and line breaks around it allowed) is a valid Ed25519
// signature of data by the raw 32-byte public key publicKeyBase64.
bool VerifySignature(const QByteArray &data, const QByteArray &signatureBase64, const QByteArray &publicKeyBase64);

// The lower-case hexadecimal SHA-256 digest of a file; empty when it cannot be read.
QByteArray FileSha256(const QString &fileName);

} // namespace sk
