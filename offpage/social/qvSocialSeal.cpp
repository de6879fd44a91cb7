/*
 * Encrypts and decrypts saved passwords with AES-256-GCM under a random key kept in a file of the
 * user. SealPassword and OpenSealedPassword share one layout: the mark, then Base64 of nonce,
 * cipher text and tag. Only sealing creates a missing key; opening just fails without one. Sealing
 * reports failure by raising EStorageError, opening by returning false. The key is read from its
 * file on each call, so nothing is held between calls.
 */
#include "qvSocialSeal.h"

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

namespace qvSocial {

namespace {

// IsSealedText knows a sealed text by this prefix alone, so with another mark the texts already
// stored would no longer count as sealed.
const QString kSealMark = QStringLiteral("$qvseal1$");
constexpr int kKeyBytes = 32;   // AES-256
constexpr int kNonceBytes = 12; // the GCM standard nonce
constexpr int kTagBytes = 16;
// Binds a sealed text to its use: a text sealed for another purpose under the same key fails.
constexpr char kContext[] = "Quorvane social account password";

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

const unsigned char *Bytes(const QByteArray &data) { return reinterpret_cast<const unsigned char *>(data.constData()); }
unsigned char *Bytes(QByteArray &data) { return reinterpret_cast<unsigned char *>(data.data()); }

// The key of this user; empty when the file is missing or is no key.
QByteArray ReadKey()
{
    QFile file(SealKeyFileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Asking for one byte more than a key exposes a file that is too long: it yields 33 bytes and
    // is refused, as a short one is.
    const QByteArray key = file.read(kKeyBytes + 1);
    return key.size() == kKeyBytes ? key : QByteArray();
}

// Makes the key file in one step: the key is written to an owner-only temporary file that is
// then linked under the key's name, so no reader ever sees half a key, and a key another
// process made meanwhile wins.
QByteArray CreateKey()
{
    const QString fileName = SealKeyFileName();
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw EStorageError(QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    if (RAND_bytes(Bytes(key), kKeyBytes) != 1)
        throw EStorageError(QStringLiteral("No random key could be made for the saved passwords."));
    // The temporary file sits in the key's own folder because link() cannot cross file systems.
    // Its own name is removed when temp is destroyed; the linked name keeps the data.
    QTemporaryFile temp(folder + QStringLiteral("/.social-key-XXXXXX")); // created at mode 0600
    // The bytes are forced to disk before the key's name appears, so a crash cannot leave that
    // name on an incomplete key.
    if (!temp.open() || temp.write(key) != kKeyBytes || !temp.flush() || ::fsync(temp.handle()) != 0)
        throw EStorageError(QStringLiteral("Cannot write the key file \"%1\". %2").arg(fileName, temp.errorString()));
    const QByteArray target = QFile::encodeName(fileName);
    // Unlike rename(), link() fails when the name is taken, so an existing key is never replaced;
    // EEXIST therefore counts as success.
    if (::link(QFile::encodeName(temp.fileName()).constData(), target.constData()) != 0 && errno != EEXIST)
        throw EStorageError(QStringLiteral("Cannot create the key file \"%1\".").arg(fileName));
    // Read back instead of returning the local key: if another process won, a password sealed
    // under the local key could never be opened.
    const QByteArray stored = ReadKey();
    if (stored.isEmpty())
        throw EStorageError(QStringLiteral("The key file \"%1\" holds no key.").arg(fileName));
    return stored;
}

// Serves both directions: tag is filled when encrypting and supplied by the caller when opening.
// Output may be used only after true, since an opened text is unverified until the final step.
bool RunGcm(bool encrypt, const QByteArray &key, const QByteArray &nonce, const QByteArray &input, QByteArray &output,
            QByteArray &tag)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    // The cipher is chosen first and the key and nonce are given last, because the nonce length
    // must be set before the nonce.
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
        || EVP_CipherInit_ex(context.get(), nullptr, nullptr, Bytes(key), Bytes(nonce), encrypt ? 1 : 0) != 1)
        return false;
    int written = 0;
    // A null output buffer makes this additional authenticated data: covered by the tag but not
    // stored. It must precede the text and be the same in both directions; the -1 drops the
    // terminating zero.
    if (EVP_CipherUpdate(context.get(), nullptr, &written, reinterpret_cast<const unsigned char *>(kContext),
                         int(sizeof kContext - 1)) != 1)
        return false;
    output.resize(input.size());
    if (!input.isEmpty() && EVP_CipherUpdate(context.get(), Bytes(output), &written, Bytes(input), int(input.size())) != 1)
        return false;
    // The expected tag has to be in place before EVP_CipherFinal_ex, which does the comparison.
    if (!encrypt && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, Bytes(tag)) != 1)
        return false;
    int last = 0;
    unsigned char rest[16];
    if (EVP_CipherFinal_ex(context.get(), rest, &last) != 1)
        return false; // for opening: the tag did not match
    if (encrypt) {
        tag.resize(kTagBytes);
        if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, Bytes(tag)) != 1)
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

QString SealPassword(const QString &password)
{
    QByteArray key = ReadKey();
    if (key.isEmpty()) {
        // A damaged key file is refused, not replaced: a new key could not open the passwords
        // sealed under the former one.
        if (QFile::exists(SealKeyFileName()))
            throw EStorageError(
                QStringLiteral("The key file \"%1\" holds no key; the saved passwords cannot be stored.").arg(SealKeyFileName()));
        key = CreateKey();
    }
    // Each sealing needs a fresh nonce, as GCM loses its protection when one repeats under the
    // same key; the same password thus seals to a different text each time.
    QByteArray nonce(kNonceBytes, Qt::Uninitialized);
    if (RAND_bytes(Bytes(nonce), kNonceBytes) != 1)
        throw EStorageError(QStringLiteral("No random nonce could be made for a saved password."));
    QByteArray cipher, tag;
    if (!RunGcm(true, key, nonce, password.toUtf8(), cipher, tag))
        throw EStorageError(QStringLiteral("A saved password could not be encrypted."));
    // An 8-byte password gives 12 + 8 + 16 = 36 bytes, 48 Base64 characters after the mark.
    return kSealMark + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

bool OpenSealedPassword(const QString &sealed, QString &password)
{
    if (!IsSealedText(sealed))
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(sealed.mid(kSealMark.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray key = ReadKey();
    // Exactly 28 bytes is valid: nonce and tag around an empty password.
    if (!decoded || key.isEmpty() || decoded.decoded.size() < kNonceBytes + kTagBytes)
        return false;
    const QByteArray &data = decoded.decoded;
    const QByteArray nonce = data.left(kNonceBytes);
    QByteArray tag = data.right(kTagBytes);
    const QByteArray cipher = data.mid(kNonceBytes, data.size() - kNonceBytes - kTagBytes);
    QByteArray clear;
    if (!RunGcm(false, key, nonce, cipher, clear, tag))
        return false;
    // Assigned only once the tag has matched, so the caller's password is unchanged whenever the
    // result is false.
    password = QString::fromUtf8(clear);
    return true;
}

} // namespace qvSocial
