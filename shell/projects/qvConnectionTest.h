#pragma once
// "Test Connection" of the project properties and the new project wizard: can the program
// reach the site's source files (a local folder, or a directory on an FTP or SFTP server), and
// is the default file there?

#include <QString>

namespace qv {

enum class TLocationType { LocalSystem = 0, FTPServer = 1, SFTPServer = 2 };

struct TAccessData {
    TLocationType LocationType = TLocationType::LocalSystem;
    QString LocalFolder;
    QString Host;
    QString Port;
    QString Path;
    QString UserName;
    QString Password;
    bool Passive = true;
    QString DefaultFile;
};

// Keys of the window's text table for the failure reasons (the two windows number them apart).
struct TConnectionTextKeys {
    const char *unit;
    const char *noLocalFolder;   // "Local folder name is not specified."
    const char *folderNotFound;  // "Local folder "%s" not found."
    const char *defaultNotFound; // "Default file (home page) "%s" not found."
    const char *noHost;          // "Host name is not specified."
    const char *noPath;          // "FTP path is not specified."
    const char *dirNotFound;     // "FTP directory "%s" not found."
};

// The port a location type starts with: 21 for FTP, 22 for SFTP, 0 otherwise.
int DefaultPortOf(TLocationType type);

// Empty when the location is reachable, else the reason. Never raises.
QString TestConnection(const TAccessData &data, const TConnectionTextKeys &texts);

} // namespace qv
