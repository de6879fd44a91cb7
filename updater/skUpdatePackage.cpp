/*
 * Checks a ZIP archive as a whole and then unpacks it. The first pass over the entries tests name,
 * file type and declared size and collects what the second pass needs; the second creates folders
 * and hands each file to WriteEntry. The size limit holds only through both together: the first
 * pass bounds the sum of the declared sizes, and WriteEntry keeps each file within its own. The
 * first failure ends the work with its reason in error.
 */
#include "skUpdatePackage.h"

#include "data/qvTextTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace sk {
namespace {

// The most a package may unpack to: several times a program package (the two programs and their
// data files), far below what fills a disk. A ZIP of a few MiB can declare gigabytes.
constexpr zip_uint64_t kMaxUnpackedBytes = zip_uint64_t(1) << 30;

QString UpdatePackageText(const char *key) { return qv::TextTable::Text(QStringLiteral("skUpdatePackage"), QString::fromLatin1(key)); }

// Lets unique_ptr close libzip handles on each return. zip_discard closes the archive without
// writing anything back, which suits one opened only for reading.
struct ZipDeleter {
    void operator()(zip_t *archive) const { zip_discard(archive); }
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

struct TEntry {
    zip_uint64_t index;
    QString name;
    bool folder;
    bool executable;
    zip_uint64_t size; // as the archive declares it
};

// Unix file type bits of an entry made on Unix; 0 when the archive did not record them.
mode_t UnixMode(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX)
        return 0;
    // Unix archivers keep the mode in the upper 16 bits: 0x81ED0000 gives 0x81ED, octal 0100755, a
    // regular file with the executable bits set.
    return mode_t(attributes >> 16);
}

bool WriteEntry(zip_t *archive, const TEntry &entry, const QString &target, QString &error)
{
    std::unique_ptr<zip_file_t, ZipDeleter> source(zip_fopen_index(archive, entry.index, 0));
    QFile file(target);
    if (!source) {
        error = UpdatePackageText("strEntryUnreadable").arg(entry.name, QString::fromUtf8(zip_strerror(archive)));
        return false;
    }
    // NewOnly refuses a file that already exists, so a second entry of the same name stops the
    // unpacking instead of overwriting the first.
    if (!QDir().mkpath(QFileInfo(target).path()) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = UpdatePackageText("strCannotWrite").arg(target, file.errorString());
        return false;
    }
    std::vector<char> block(65536);
    zip_int64_t read = 0;
    zip_uint64_t written = 0;
    while ((read = zip_fread(source.get(), block.data(), block.size())) > 0) {
        // The archive checks the size only at the entry's end: a bomb would fill the disk first.
        written += zip_uint64_t(read);
        // Tested before the block is written. An entry declared with 100 bytes whose first block
        // brings 150 is refused with nothing of it on disk but an empty file.
        if (written > entry.size) {
            error = UpdatePackageText("strEntryTooLarge").arg(entry.name).arg(entry.size);
            return false;
        }
        if (file.write(block.data(), read) != read) {
            error = UpdatePackageText("strCannotWrite").arg(target, file.errorString());
            return false;
        }
    }
    if (read < 0) { // a damaged entry (its checksum included)
        error = UpdatePackageText("strEntryUnreadable").arg(entry.name, QString::fromUtf8(zip_file_strerror(source.get())));
        return false;
    }
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions runnable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    file.close();
    // Set explicitly so that the result does not depend on the process's umask; other mode bits of
    // the archive are dropped.
    file.setPermissions(entry.executable ? readable | runnable : readable);
    return true;
}

} // namespace

// Goes by the text of the name alone and never looks at the disk. A drive prefix is refused even
// without a slash after it, as in "C:x".
QString UnsafeEntryReason(const QString &name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || drive.match(name).hasMatch())
        return UpdatePackageText("strOutsideTarget").arg(name);
    QStringList parts = name.split(u'/');
    // "data/" splits into "data" and an empty last part, which is dropped. Only one is: "data//"
    // keeps an empty part and is refused, as is "data//x".
    if (name.endsWith(u'/'))
        parts.removeLast(); // a folder entry
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return UpdatePackageText("strOutsideTarget").arg(name);
    return {};
}

bool UnpackPackage(const QString &zipFile, const QString &targetFolder, QString &error)
{
    int openError = 0;
    // ZIP_CHECKCONS makes libzip test the archive's structure more strictly and fail the opening
    // when it is inconsistent.
    std::unique_ptr<zip_t, ZipDeleter> archive(zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, openError);
        error = UpdatePackageText("strNoPackage").arg(zipFile, QString::fromUtf8(zip_error_strerror(&reason)));
        zip_error_fini(&reason);
        return false;
    }
    // Every entry is checked before anything is written.
    std::vector<TEntry> entries;
    zip_uint64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        const char *rawName = zip_get_name(archive.get(), i, 0);
        // A name that libzip cannot supply becomes empty, which UnsafeEntryReason refuses.
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
        if (const QString reason = UnsafeEntryReason(name); !reason.isEmpty()) {
            error = reason;
            return false;
        }
        const mode_t mode = UnixMode(archive.get(), i);
        const mode_t type = mode & S_IFMT;
        // Type 0 means that no Unix mode was recorded, and such an entry counts as an ordinary
        // file or folder. Links, devices and pipes carry other types and end here.
        if (type != 0 && type != S_IFREG && type != S_IFDIR) {
            error = UpdatePackageText("strSpecialFile").arg(name);
            return false;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Both the total below and the check in WriteEntry rest on the declared size, so an entry
        // without one cannot be accepted.
        if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
            error = UpdatePackageText("strEntryUnreadable").arg(name, QString::fromUtf8(zip_strerror(archive.get())));
            return false;
        }
        // An entry adds at most 1 GiB + 1, and the loop ends once total exceeds 1 GiB, so the sum
        // stays near 2 GiB at most. A declared size of 2^64 - 1 counts as 1 GiB + 1 and is refused
        // at once.
        total += std::min(stat.size, kMaxUnpackedBytes + 1); // no wrap-around however many entries
        if (total > kMaxUnpackedBytes) {
            error = UpdatePackageText("strPackageTooLarge").arg(QFileInfo(zipFile).fileName()).arg(kMaxUnpackedBytes);
            return false;
        }
        // Either sign makes a folder: the slash at the end of the name or the recorded type. The
        // owner's executable bit alone decides whether the file becomes runnable for all.
        entries.push_back({i, name, name.endsWith(u'/') || type == S_IFDIR, (mode & S_IXUSR) != 0, stat.size});
    }
    const QDir target(targetFolder);
    // Entries are written in archive order. A file may come before its folder's entry, since
    // WriteEntry creates missing parents and mkpath accepts a folder that exists.
    for (const TEntry &entry : entries) {
        const QString path = target.filePath(entry.name);
        if (entry.folder) {
            if (!QDir().mkpath(path)) {
                error = UpdatePackageText("strCannotWrite").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
                return false;
            }
        } else if (!WriteEntry(archive.get(), entry, path, error)) {
            return false;
        }
    }
    return true;
}

} // namespace sk
