/*
 * Tests whether a project's source files can be reached, either on the local disk or through the
 * shared FTP/SFTP client. Each test runs from the general to the particular (setting present,
 * folder found, default file found) and returns the text of the first failure; an empty string
 * means success. TestConnection picks the test by location type and turns a standard exception
 * into its message.
 */
#include "qvConnectionTest.h"

#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "net/zbFTPLib.h"

#include <QDir>
#include <QFileInfo>

namespace qv {

namespace {

QString ConnectionTestText(const TConnectionTextKeys &keys, const char *key, const QStringList &args = {})
{
    // The key is looked up in the table named by keys.unit, so both windows share these tests and
    // keep their own numbering.
    return FormatText(qvText(QString::fromLatin1(keys.unit), QString::fromLatin1(key)), args);
}

QString TestLocal(const TAccessData &data, const TConnectionTextKeys &keys)
{
    const QString folder = data.LocalFolder.trimmed();
    if (folder.isEmpty())
        return ConnectionTestText(keys, keys.noLocalFolder);
    if (!QFileInfo(folder).isDir())
        return ConnectionTestText(keys, keys.folderNotFound, {folder});
    // The default file is optional: an empty name skips this check.
    if (!data.DefaultFile.isEmpty() && !QFileInfo::exists(QDir(folder).filePath(data.DefaultFile)))
        return ConnectionTestText(keys, keys.defaultNotFound, {data.DefaultFile});
    return QString();
}

// Frees the shared transfer client whatever happens.
struct FTPSession {
    ~FTPSession() { FinalizeFTP(); }
};

QString TestServer(const TAccessData &data, const TConnectionTextKeys &keys)
{
    const QString host = data.Host.trimmed(), path = data.Path.trimmed();
    if (host.isEmpty())
        return ConnectionTestText(keys, keys.noHost);
    if (path.isEmpty())
        return ConnectionTestText(keys, keys.noPath);
    // Declared before InitializeFTP so that the client is released on every way out, a failed
    // start included. The return value is built before the destructor runs, so FTPLastErrorText()
    // is still read ahead of FinalizeFTP().
    FTPSession session;
    const TFTPServerType protocol = data.LocationType == TLocationType::SFTPServer ? ftpstSFTP : ftpstFTP;
    if (!InitializeFTP(protocol, host, data.Port, data.UserName, data.Password, data.Passive))
        return FTPLastErrorText();
    if (!FTPChangeDir(path))
        return ConnectionTestText(keys, keys.dirNotFound, {path});
    if (!data.DefaultFile.isEmpty()) {
        QString file = path + QLatin1Char('/') + data.DefaultFile;
        // A path of "/" with "index.html" first gives "//index.html" and ends as "/index.html".
        // One pass can leave a pair behind ("///" becomes "//"), hence the loop.
        while (file.contains(QLatin1String("//")))
            file.replace(QLatin1String("//"), QLatin1String("/"));
        if (!FTPFileExists(file))
            return ConnectionTestText(keys, keys.defaultNotFound, {data.DefaultFile});
    }
    return QString();
}

} // namespace

int DefaultPortOf(TLocationType type)
{
    switch (type) {
    case TLocationType::FTPServer: return 21;
    case TLocationType::SFTPServer: return 22;
    case TLocationType::LocalSystem: return 0;
    }
    return 0;
}

QString TestConnection(const TAccessData &data, const TConnectionTextKeys &keys)
{
    try {
        return data.LocationType == TLocationType::LocalSystem ? TestLocal(data, keys) : TestServer(data, keys);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace qv
