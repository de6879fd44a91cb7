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
#include <cstring>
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

enum class TKeyFileState { Usable, Missing, Damaged, Unreadable };

struct TKeyFile {
    TKeyFileState state = TKeyFileState::Missing;
    QByteArray key;  // when usable
    QString error;   // when unreadable
};

// The key file of this user as it stands. A link to a missing file is unreadable, not
// missing: the key may be on a drive not mounted now, and no new key is linked over it.
TKeyFile ReadSealKeyFile()
{
    const QFileInfo info(SealKeyFileName());
    if (info.isSymLink() && !info.exists())
        return {TKeyFileState::Unreadable, {}, QStringLiteral("it links to \"%1\", which is missing").arg(info.symLinkTarget())};
    if (!info.exists())
        return {};
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {TKeyFileState::Unreadable, {}, file.errorString()};
    const QByteArray key = file.read(kSealKeyBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {TKeyFileState::Unreadable, {}, file.errorString()};
    if (key.size() != kSealKeyBytes)
        return {TKeyFileState::Damaged};
    return {TKeyFileState::Usable, key};
}

QByteArray ReadSealKey() { return ReadSealKeyFile().key; }

// Set once a sealed text did not open for want of a usable key, cleared when a new key is made:
// a missing key file is then a lost one, not a first start. Main thread only, as every seal.
bool LockedSealMet = false;
// The problem last handed to the notice; None again once a new key is made.
TSealKeyProblem ToldSealKeyProblem = TSealKeyProblem::None;

TSealKeyNotice &SealKeyNotice()
{
    static TSealKeyNotice notice;
    return notice;
}

// Makes the key file in one step: the key is written to an owner-only temporary file that is
// then linked under the key's name, so no reader ever sees half a key, and a key another
// process made meanwhile wins.
QByteArray CreateSealKey()
{
    const QString fileName = SealKeyFileName();
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw EStorageError(QStringLiteral("Cannot create the folder \"%1\" of the key file; the passwords are not stored.").arg(folder));
    QByteArray key(kSealKeyBytes, Qt::Uninitialized);
    if (RAND_bytes(SealBytes(key), kSealKeyBytes) != 1)
        throw EStorageError(QStringLiteral("No random key could be made for the stored passwords."));
    QTemporaryFile temp(folder + QStringLiteral("/.social-key-XXXXXX")); // created at mode 0600
    if (!temp.open() || temp.write(key) != kSealKeyBytes || !temp.flush() || ::fsync(temp.handle()) != 0)
        throw EStorageError(QStringLiteral("Cannot write the key file \"%1\": %2. The passwords are not stored.").arg(fileName, temp.errorString()));
    const QByteArray target = QFile::encodeName(fileName);
    const int linked = ::link(QFile::encodeName(temp.fileName()).constData(), target.constData()) == 0 ? 0 : errno;
    if (linked != 0 && linked != EEXIST)
        throw EStorageError(QStringLiteral("Cannot create the key file \"%1\": %2. The passwords are not stored.")
                                .arg(fileName, QString::fromLocal8Bit(std::strerror(linked))));
    const TKeyFile stored = ReadSealKeyFile();
    if (stored.state != TKeyFileState::Usable)
        throw EStorageError(QStringLiteral("The key file \"%1\" cannot be read; the passwords are not stored.").arg(fileName));
    LockedSealMet = false;
    ToldSealKeyProblem = TSealKeyProblem::None;
    return stored.key;
}

// Moves a damaged key file out of the way of a new key; it is kept, as what it once held may
// still be recovered.
void SetDamagedKeyAside()
{
    const QString fileName = SealKeyFileName();
    const QString aside = DamagedSealKeyFileName();
    if (!QFile::rename(fileName, aside))
        throw EStorageError(QStringLiteral("The key file \"%1\" is damaged and cannot be set aside as \"%2\"; the passwords are not stored.")
                                .arg(fileName, aside));
}

// The key to seal with: this user's, or a new one once the user has been told why.
QByteArray SealingKey()
{
    const TKeyFile file = ReadSealKeyFile();
    switch (file.state) {
    case TKeyFileState::Usable:
        return file.key;
    case TKeyFileState::Unreadable:
        throw EStorageError(QStringLiteral("The key file \"%1\" cannot be read: %2. The passwords are not stored.")
                                .arg(SealKeyFileName(), file.error));
    case TKeyFileState::Damaged:
        TellSealKeyProblem();
        SetDamagedKeyAside();
        return CreateSealKey();
    case TKeyFileState::Missing:
        TellSealKeyProblem();
        return CreateSealKey();
    }
    return {};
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

TSealKeyProblem SealKeyProblem()
{
    switch (ReadSealKeyFile().state) {
    case TKeyFileState::Damaged:
        return TSealKeyProblem::Damaged;
    case TKeyFileState::Missing:
        return LockedSealMet ? TSealKeyProblem::Missing : TSealKeyProblem::None;
    case TKeyFileState::Usable:
    case TKeyFileState::Unreadable: // no new key is made over it: the save reports the cause
        return TSealKeyProblem::None;
    }
    return TSealKeyProblem::None;
}

QString DamagedSealKeyFileName()
{
    const QString base = SealKeyFileName() + QStringLiteral(".damaged");
    QString name = base;
    for (int n = 2; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

void SetSealKeyNotice(TSealKeyNotice notice) { SealKeyNotice() = std::move(notice); }

bool TellSealKeyProblem()
{
    const TSealKeyProblem problem = SealKeyProblem();
    if (problem == TSealKeyProblem::None || !SealKeyNotice())
        return false;
    if (problem != ToldSealKeyProblem) {
        ToldSealKeyProblem = problem;
        SealKeyNotice()(problem);
    }
    return true;
}

bool IsSealedText(const QString &text) { return text.startsWith(kSealMark); }

QString SealSecret(TSealPurpose purpose, const QString &secret)
{
    const QByteArray key = SealingKey();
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
    if (key.isEmpty())
        LockedSealMet = true;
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
