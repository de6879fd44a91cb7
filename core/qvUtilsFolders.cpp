/*
 * Works out the shared folders and file names, manages one data folder per project and keeps
 * window positions in an INI file. InitSharedFolders fills most of the global paths once the
 * application object exists; AppDataFolder follows later because it depends on g_DocumentsPath.
 * Folder texts end with a slash, so names are simply appended to them. Project folders are reached
 * only through identifiers that pass IsValidProjectID.
 */
#include "qvUtilsFolders.h"

#include "qvOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

QString DataFolder;
QString StopWordsFileName;
QString RobotsFileName;
QString DefRatingFileName;
QString TempFolder;
QString MediaFolder;
QString AppDataFolder;
QStringList ProxyList;

namespace {

const QString kVendorFolder = QStringLiteral("Kestrune/Quorvane 11/");

QString WithDelimiter(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// The program's settings file (one INI file under the XDG configuration folder).
std::unique_ptr<QSettings> OpenSettingsStore()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<QSettings>(folder + QStringLiteral("/Kestrune/Quorvane 11.ini"),
                                       QSettings::IniFormat);
}

QString ProgramFolder() { return WithDelimiter(QCoreApplication::applicationDirPath()); }

// GetUserDataFolder fills this value and InitSharedFolders empties it to force a new search.
QString &CachedUserDataFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString GetUserDataFolder()
{
    QString &cached = CachedUserDataFolder();
    if (!cached.isEmpty())
        return cached;
    const QStringList bases = {
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
    for (const QString &base : bases) {
        // An empty base would become "/" and place the folder directly under the file system root.
        if (base.isEmpty())
            continue;
        const QString folder = WithDelimiter(base) + kVendorFolder;
        if (QDir().mkpath(folder)) {
            cached = folder;
            return cached;
        }
    }
    // This fallback is not cached, so the next call tries the regular locations again.
    return ProgramFolder();
}

QString GetDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? ProgramFolder() : WithDelimiter(documents);
}

QString GetSystemFolder() { return QStringLiteral("/usr/lib/"); }

void InitSharedFolders()
{
    // Must come before GetUserDataFolder, which would otherwise return the folder found earlier.
    CachedUserDataFolder().clear();
    DataFolder = WithDelimiter(GetUserDataFolder());
    StopWordsFileName = DataFolder + QStringLiteral("stopwords.txt");
    RobotsFileName = DataFolder + QStringLiteral("robots.dat");
    DefRatingFileName = DataFolder + QStringLiteral("DefRating.dat");
    TempFolder = WithDelimiter(QDir::tempPath());
    MediaFolder = QStringLiteral("/usr/share/sounds/");
}

// The values exist before the settings are loaded, as soon as there is an application object.
Q_COREAPP_STARTUP_FUNCTION(InitSharedFolders)

void InitAppDataFolder()
{
    // g_DocumentsPath has to be set by now: an empty one yields "/AppData/". ProjectsRoot calls
    // this only while AppDataFolder is empty, so a later change of the path needs another call.
    AppDataFolder = WithDelimiter(g_DocumentsPath) + QStringLiteral("AppData/");
    QDir().mkpath(AppDataFolder);
}

bool IsValidProjectID(const QString &id)
{
    // The braces are part of the form, around groups of 8, 4, 4, 4 and 12 hexadecimal digits.
    // Being static, the pattern is compiled once.
    static const QRegularExpression guid(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    return guid.match(id).hasMatch();
}

static QString ProjectsRoot()
{
    if (AppDataFolder.isEmpty())
        InitAppDataFolder();
    return AppDataFolder + QStringLiteral("Projects/");
}

// Asking for the path also creates the folder. An invalid identifier gives an empty text, which
// callers must check before appending a file name.
QString ProjectDataFolderOf(const QString &projectID)
{
    if (!IsValidProjectID(projectID))
        return {};
    const QString folder = ProjectsRoot() + projectID + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

bool DeleteProjectDataFolderOf(const QString &projectID)
{
    // The identifier comes from a project file; anything but the GUID form could name the
    // projects folder itself or a path outside it.
    if (!IsValidProjectID(projectID))
        return false;
    QDir folder(ProjectsRoot() + projectID);
    // A folder that does not exist counts as deleted; false here means that something could not be
    // removed.
    return !folder.exists() || folder.removeRecursively();
}

void AddToRecentList(QStringList &list, const QString &text, int max)
{
    if (text.trimmed().isEmpty())
        return;
    // An entry differing only in case is replaced by the new spelling: with max 2, adding "B" to
    // "a", "b" gives "B", "a".
    list.removeIf([&](const QString &entry) { return entry.compare(text, Qt::CaseInsensitive) == 0; });
    list.prepend(text);
    // A max of 0 or less empties the list; the second test stops the loop for a negative one.
    while (list.size() > max && !list.isEmpty())
        list.removeLast();
}

void SaveFormPosition(const QWidget *form, const QString &section)
{
    auto store = OpenSettingsStore();
    store->beginGroup(section);
    const Qt::WindowStates state = form->windowState();
    // 1 is minimised, 2 maximised, 0 normal. Minimised is tested first because a window can carry
    // both states.
    const int showCmd = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
    store->setValue(QStringLiteral("ShowCmd"), showCmd);
    // A maximised or minimised window keeps the normal bounds stored last time.
    if (showCmd == 0) {
        store->setValue(QStringLiteral("PosLeft"), form->x());
        store->setValue(QStringLiteral("PosTop"), form->y());
        store->setValue(QStringLiteral("PosRight"), form->width());   // sizes, despite the names
        store->setValue(QStringLiteral("PosBottom"), form->height());
    }
    store->endGroup();
}

void RestoreFormPosition(QWidget *form, const QString &section)
{
    auto store = OpenSettingsStore();
    store->beginGroup(section);
    // A missing or non-numeric entry leaves the form's current value, so a first start changes
    // nothing by itself.
    auto read = [&](const char *key, int current) {
        bool ok = false;
        const int value = store->value(QLatin1String(key)).toInt(&ok);
        return ok ? value : current;
    };
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
    const QRect workArea = screen ? screen->availableGeometry() : desktop;

    int left = read("PosLeft", form->x());
    // Checked against the virtual desktop, which spans the connected screens, so a place on a
    // second screen survives. Once that screen is gone, a left of 2500 on a desktop 0 to 1920
    // becomes 0.
    if (left < desktop.left() || left > desktop.left() + desktop.width())
        left = desktop.left();
    int top = read("PosTop", form->y());
    if (top < desktop.top() || top > desktop.top() + desktop.height())
        top = desktop.top();
    // Limits the size to the work area of one screen, in case it was saved on a larger one.
    const int width = std::min(read("PosRight", form->width()), workArea.width());
    const int height = std::min(read("PosBottom", form->height()), workArea.height());
    form->move(left, top);
    form->resize(width, height);

    const int currentCmd = form->isMaximized() ? 2 : 0;
    const int showCmd = read("ShowCmd", currentCmd);
    // Set after moving and resizing, so that a maximised window has normal bounds to return to. A
    // stored 1 opens as a normal window, not minimised.
    form->setWindowState(showCmd == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    store->endGroup();
}
