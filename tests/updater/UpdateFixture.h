/*
 * Builds signed update offers in memory and serves them over HTTP. Zip packs the entries,
 * PackageAttributes takes checksum and size from the packed bytes, InfoFile wraps such entries in
 * XML, and TUpdateServer publishes that text with the signature from Sign. UseInSettings stores
 * the server's address and the public key that matches the default signing key, so it belongs
 * before the start of the service under test. InstallFakeProgram supplies the installed version
 * that the offers are compared with.
 */
#pragma once
// What the update service's tests share: the release key of the fixture (tests/data/updater),
// packages made on the fly, an installed program tree and an update server on loopback.

#include "FakeHttpServer.h"
#include "TestEnvironment.h"

#include "app/qvOptions.h"
#include "platform/qvRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qv::test {

// --- signing ---

inline std::shared_ptr<EVP_PKEY> KeyFromPem(const QByteArray &pem)
{
    // The BIO reads straight from pem's memory without a copy, so pem has to stay alive until
    // BIO_free.
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // The deleter frees the key with its last user. Text that holds no private key gives a null
    // pointer.
    return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
}

// The private half of the fixture's release key.
inline std::shared_ptr<EVP_PKEY> FixtureKey()
{
    QFile file(TestDataPath(QStringLiteral("updater/signing-key.pem")));
    file.open(QIODevice::ReadOnly);
    return KeyFromPem(file.readAll());
}

// Makes a new random Ed25519 pair on each call, so what it signs does not verify against the
// fixture's public key.
inline std::shared_ptr<EVP_PKEY> NewKey()
{
    EVP_PKEY *key = nullptr;
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(context);
    EVP_PKEY_keygen(context, &key);
    EVP_PKEY_CTX_free(context);
    return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
}

// Base64 Ed25519 signature of data.
inline QByteArray Sign(const QByteArray &data, const std::shared_ptr<EVP_PKEY> &key = FixtureKey())
{
    unsigned char signature[64];
    // Passes the room in the buffer in and the length written out; an Ed25519 signature takes all
    // 64 bytes.
    size_t length = sizeof signature;
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // No digest is named because Ed25519 does its own hashing and accepts none here. It also signs
    // in one call, without update steps.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key.get());
    EVP_DigestSign(context, signature, &length, reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
    EVP_MD_CTX_free(context);
    // 64 bytes become 88 Base64 characters, and the newline makes 89.
    return QByteArray(reinterpret_cast<const char *>(signature), qsizetype(length)).toBase64() + '\n';
}

// Base64 of the raw public key.
inline QByteArray PublicKeyOf(const std::shared_ptr<EVP_PKEY> &key = FixtureKey())
{
    // A raw Ed25519 key has 32 bytes, which gives 44 Base64 characters, here without a newline.
    unsigned char raw[32];
    size_t length = sizeof raw;
    EVP_PKEY_get_raw_public_key(key.get(), raw, &length);
    return QByteArray(reinterpret_cast<const char *>(raw), qsizetype(length)).toBase64();
}

// --- packages ---

struct TZipEntry {
    // Goes into the archive unchecked, so a test can also pack a path such as "../x".
    QString name;
    QByteArray content;
    mode_t mode = S_IFREG | 0644; // S_IFLNK for a link (content is its target), S_IFDIR for a folder
};

// Writes the archive to a file in a temporary folder and returns its bytes; the folder is deleted
// on return.
inline QByteArray Zip(const std::vector<TZipEntry> &entries)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("p.zip")));
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const TZipEntry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index;
        if ((entry.mode & S_IFMT) == S_IFDIR) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The last argument 0 leaves the buffer with the caller. libzip reads it only in
            // zip_close, so entries must live and stay unchanged until then.
            zip_source_t *source = zip_source_buffer(archive, entry.content.constData(), zip_uint64_t(entry.content.size()), 0);
            // With the overwrite flag a later file of the same name replaces the earlier one.
            index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        // Unix archives keep the file mode in the upper 16 bits of the attributes: S_IFREG | 0755
        // is 0x81ED and is stored as 0x81ED0000. This is how links and execute rights get into a
        // package.
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(entry.mode) << 16);
    }
    // The archive is written only here, so reading it back has to come after this call.
    zip_close(archive);
    QFile file(QString::fromUtf8(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A stand-in program: a script whose text carries the version record.
inline QByteArray FakeProgram(const QString &version)
{
    return QStringLiteral("#!/bin/sh\n# QV11-VERSION-RECORD:%1.0\necho %1\n").arg(version).toUtf8();
}

// Both programs get the same version unless serviceVersion is given, which makes a package whose
// two programs disagree.
inline QByteArray ProgramPackage(const QString &version, const QString &serviceVersion = {})
{
    return Zip({{"quorvane11", FakeProgram(version), S_IFREG | 0755},
                {"skupdater", FakeProgram(serviceVersion.isEmpty() ? version : serviceVersion), S_IFREG | 0755},
                {"DB/", {}, S_IFDIR | 0755},
                {"DB/readme.txt", "seeds", S_IFREG | 0600}});
}

// A lookup table as the build makes it.
inline QByteArray SeedTable(const QString &fileName)
{
    QFile file(QStringLiteral(QV_PROGRAM_DIR "/DB/") + fileName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A file that is missing or cannot be opened gives an empty array, the same as an empty file.
inline QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders and replaces old content. Empty permissions leave the file's
// rights as they are.
inline void WriteBytes(const QString &fileName, const QByteArray &bytes, QFile::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    if (permissions)
        file.setPermissions(permissions);
}

// <root>/versions/<version>/{quorvane11,skupdater} and <root>/current -> versions/<version>.
inline QString InstallFakeProgram(const QString &root, const QString &version)
{
    const QString folder = root + QStringLiteral("/versions/") + version;
    const auto runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    WriteBytes(folder + QStringLiteral("/quorvane11"), FakeProgram(version), runnable);
    WriteBytes(folder + QStringLiteral("/skupdater"), FakeProgram(version), runnable);
    // The relative target is resolved from root. An existing link is not replaced, so a second
    // call rewrites the programs but leaves "current" where it points.
    QFile::link(QStringLiteral("versions/") + version, root + QStringLiteral("/current"));
    return folder;
}

// --- the update server ---

struct TServedEntry {
    QString attributes; // as written in the element
    QString name;
};

// Both strings go in as they are, so callers pass text that is already valid XML. An empty list
// gives a well-formed file that offers nothing.
inline QByteArray InfoFile(const std::vector<TServedEntry> &entries)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<updates>\n");
    for (const TServedEntry &entry : entries)
        text += QStringLiteral("  <update %1>%2</update>\n").arg(entry.attributes, entry.name);
    return (text + QStringLiteral("</updates>\n")).toUtf8();
}

// Attributes of a package entry that names the package's checksum and size.
inline QString PackageAttributes(const QString &kindAndNumber, const QString &file, const QByteArray &package)
{
    // The first arg call fills %1 to %3 in one pass and the second fills %4, so the strings passed
    // in must hold no such markers. The checksum describes the package given here, which lets a
    // test serve other bytes under the same name.
    return QStringLiteral("%1 setupfile=\"%2\" sha256=\"%3\" size=\"%4\"")
        .arg(kindAndNumber, file, QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex()))
        .arg(package.size());
}

// Serves files below "/download/" from memory; what is not there answers 404.
class TUpdateServer {
public:
    TUpdateServer()
    {
        http.server().Get(R"(/download/(.+))", [this](const httplib::Request &request, httplib::Response &response) {
            std::lock_guard lock(mutex);
            // The key is the path after "/download/": a request for /download/pkg-0.zip looks up
            // "pkg-0.zip".
            const auto file = files.find(request.matches[1].str());
            if (file == files.end()) {
                response.status = 404;
                return;
            }
            response.set_header("Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT");
            response.set_content(file->second, "application/octet-stream");
        });
        http.Start();
    }
    // Replaces any earlier file of that name; the next request gets the new content.
    void Put(const std::string &name, const QByteArray &content)
    {
        std::lock_guard lock(mutex);
        files[name] = content.toStdString();
    }
    void Remove(const std::string &name)
    {
        std::lock_guard lock(mutex);
        files.erase(name);
    }
    // The information file and its signature by key.
    void PutInfo(const QByteArray &info, const std::shared_ptr<EVP_PKEY> &key = FixtureKey())
    {
        Put("qv11.info", info);
        // Signs exactly the bytes stored above. A later Put of qv11.info alone keeps this
        // signature, which then no longer matches.
        Put("qv11.info.sig", Sign(info, key));
    }
    // Points the service's settings at this server and the fixture's key.
    void UseInSettings() const
    {
        TRegistryIniFile settings;
        settings.WriteString(SettingsSection, QStringLiteral("UpdateServer"), http.url(QString()));
        settings.WriteString(SettingsSection, QStringLiteral("UpdatePublicKey"), QString::fromLatin1(PublicKeyOf()));
        settings.UpdateFile();
    }

    // Public so that tests can look at the requests received and clear them.
    FakeHttpServer http;

private:
    std::mutex mutex; // guards files
    std::map<std::string, std::string> files;
};

} // namespace qv::test
