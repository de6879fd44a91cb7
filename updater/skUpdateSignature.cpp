/*
 * Checks an Ed25519 signature over a block of data and computes the SHA-256 of a file. Key and
 * signature arrive as Base64 text and are decoded strictly and measured before OpenSSL sees them.
 * Malformed input and OpenSSL errors give the same false as a wrong signature.
 */
#include "skUpdateSignature.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/evp.h>

#include <memory>
#include <optional>

namespace sk {
namespace {

constexpr qsizetype kEd25519KeySize = 32;
constexpr qsizetype kEd25519SignatureSize = 64;

struct EvpDeleter {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

std::optional<QByteArray> StrictBase64(const QByteArray &text)
{
    // Trimming allows the line end of a text file. By default Qt skips invalid characters; this
    // option refuses the text instead.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

bool VerifySignature(const QByteArray &data, const QByteArray &signatureBase64, const QByteArray &publicKeyBase64)
{
    const auto signature = StrictBase64(signatureBase64);
    const auto publicKey = StrictBase64(publicKeyBase64);
    if (!signature || !publicKey || signature->size() != kEd25519SignatureSize || publicKey->size() != kEd25519KeySize)
        return false;
    std::unique_ptr<EVP_PKEY, EvpDeleter> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(publicKey->constData()), size_t(publicKey->size())));
    std::unique_ptr<EVP_MD_CTX, EvpDeleter> context(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so no digest is named here and the data is verified in one
    // call.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Errors can be negative, which would count as true in a plain test, so only 1 is accepted.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature->constData()),
                            size_t(signature->size()), reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size())) == 1;
}

// An unreadable file gives an empty array, which callers must not take for a checksum.
QByteArray FileSha256(const QString &fileName)
{
    QFile file(fileName);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

} // namespace sk
