#include "persist/qvSecretSeal.h"

#include "persist/zbStorageError.h"
#include "platform/qvRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace qv {

namespace {

const QString kSealMark = QStringLiteral("$qvseal1$");
constexpr int kSealKeyBytes = 32;   // AES-256
constexpr int kSealNonceBytes = 12; // the GCM standard nonce
constexpr int kSealTagBytes = 16;

// Binds a sealed text to its use: a text sealed for another purpose under the same key fails.
// The social store's context is the one its files were sealed with first.
QByteArray SealContext(TSealPurpose purpose)
{
    switch (purpose) {
    case TSealPurpose::SocialAccount: return QByteArrayLiteral("Quorvane social account password");
    case TSealPurpose::ProgramSetting: return QByteArrayLiteral("Quorvane settings password");
    case TSealPurpose::ServiceAccount: return QByteArrayLiteral("Quorvane keyword service account password");
    }
    return {};
}

struct SealCipherDeleter {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using SealCipher = std::unique_ptr<EVP_CIPHER_CTX, SealCipherDeleter>;

const unsigned char *SealBytes(const QByteArray &data) { return reinterpret_cast<const unsigned char *>(data.constData()); }
unsigned char *SealBytes(QByteArray &data) { return reinterpret_cast<unsigned char *>(data.data()); }

// The key of this user; empty when the file is missing or is no key.
QByteArray ReadSealKey()
{
    QFile file(SealKeyFileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = file.read(kSealKeyBytes + 1);
    return key.size() == kSealKeyBytes ? key : QByteArray();
}

// Makes the key file in one step: the key is written to an owner-only temporary file that is
// then linked under the key's name, so no reader ever sees half a key, and a key another
// process made meanwhile wins.
QByteArray CreateSealKey()
{
    const QString fileName = SealKeyFileName();
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw EStorageError(QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
    QByteArray key(kSealKeyBytes, Qt::Uninitialized);
    if (RAND_bytes(SealBytes(key), kSealKeyBytes) != 1)
        throw EStorageError(QStringLiteral("No random key could be made for the stored passwords."));
    QTemporaryFile temp(folder + QStringLiteral("/.social-key-XXXXXX")); // created at mode 0600
    if (!temp.open() || temp.write(key) != kSealKeyBytes || !temp.flush() || ::fsync(temp.handle()) != 0)
        throw EStorageError(QStringLiteral("Cannot write the key file \"%1\". %2").arg(fileName, temp.errorString()));
    const QByteArray target = QFile::encodeName(fileName);
    if (::link(QFile::encodeName(temp.fileName()).constData(), target.constData()) != 0 && errno != EEXIST)
        throw EStorageError(QStringLiteral("Cannot create the key file \"%1\".").arg(fileName));
    const QByteArray stored = ReadSealKey();
    if (stored.isEmpty())
        throw EStorageError(QStringLiteral("The key file \"%1\" holds no key.").arg(fileName));
    return stored;
}

bool RunSealGcm(bool encrypt, const QByteArray &context, const QByteArray &key, const QByteArray &nonce,
            const QByteArray &input, QByteArray &output, QByteArray &tag)
{
    SealCipher cipher(EVP_CIPHER_CTX_new());
    if (!cipher || EVP_CipherInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, kSealNonceBytes, nullptr) != 1
        || EVP_CipherInit_ex(cipher.get(), nullptr, nullptr, SealBytes(key), SealBytes(nonce), encrypt ? 1 : 0) != 1)
        return false;
    int written = 0;
    if (EVP_CipherUpdate(cipher.get(), nullptr, &written, SealBytes(context), int(context.size())) != 1)
        return false;
    output.resize(input.size());
    if (!input.isEmpty() && EVP_CipherUpdate(cipher.get(), SealBytes(output), &written, SealBytes(input), int(input.size())) != 1)
        return false;
    if (!encrypt && EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, kSealTagBytes, SealBytes(tag)) != 1)
        return false;
    int last = 0;
    unsigned char rest[16];
    if (EVP_CipherFinal_ex(cipher.get(), rest, &last) != 1)
        return false; // for opening: the tag did not match
    if (encrypt) {
        tag.resize(kSealTagBytes);
        if (EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, kSealTagBytes, SealBytes(tag)) != 1)
            return false;
    }
    return true;
}

} // namespace

QString SealKeyFileName()
{
    const QString settings = TRegistryIniFile::FileNameForKey(ProgramRegistryKey);
    return QFileInfo(settings).absoluteDir().filePath(QStringLiteral("social.key"));
}

bool IsSealedText(const QString &text) { return text.startsWith(kSealMark); }

QString SealSecret(TSealPurpose purpose, const QString &secret)
{
    QByteArray key = ReadSealKey();
    if (key.isEmpty()) {
        if (QFile::exists(SealKeyFileName()))
            throw EStorageError(
                QStringLiteral("The key file \"%1\" holds no key; the passwords cannot be stored.").arg(SealKeyFileName()));
        key = CreateSealKey();
    }
    QByteArray nonce(kSealNonceBytes, Qt::Uninitialized);
    if (RAND_bytes(SealBytes(nonce), kSealNonceBytes) != 1)
        throw EStorageError(QStringLiteral("No random nonce could be made for a password."));
    QByteArray cipher, tag;
    if (!RunSealGcm(true, SealContext(purpose), key, nonce, secret.toUtf8(), cipher, tag))
        throw EStorageError(QStringLiteral("A password could not be encrypted."));
    return kSealMark + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

bool OpenSealedSecret(TSealPurpose purpose, const QString &sealed, QString &secret)
{
    if (!IsSealedText(sealed))
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(sealed.mid(kSealMark.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray key = ReadSealKey();
    if (!decoded || key.isEmpty() || decoded.decoded.size() < kSealNonceBytes + kSealTagBytes)
        return false;
    const QByteArray &data = decoded.decoded;
    const QByteArray nonce = data.left(kSealNonceBytes);
    QByteArray tag = data.right(kSealTagBytes);
    const QByteArray cipher = data.mid(kSealNonceBytes, data.size() - kSealNonceBytes - kSealTagBytes);
    QByteArray clear;
    if (!RunSealGcm(false, SealContext(purpose), key, nonce, cipher, clear, tag))
        return false;
    secret = QString::fromUtf8(clear);
    return true;
}

} // namespace qv
