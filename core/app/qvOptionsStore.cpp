// Moving the options between memory and the settings store (section "Settings"). Passwords
// are stored sealed under the user's key (persist/qvSecretSeal.h); the clear ones of older
// files are read and sealed at the next save.

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "web/qvWebSettings.h"

#include "persist/qvSecretSeal.h"
#include "persist/zbStorageError.h"
#include "persist/zbStrings.h"
#include "platform/qvFileSystem.h"
#include "platform/qvRegistry.h"

#include <QHash>
#include <QLoggingCategory>

#include <variant>

namespace {

Q_LOGGING_CATEGORY(lcOptionsStore, "qv.settings")

enum class TListForm { Comma, Lines, Delimited };

struct TSetting {
    const char *name;
    std::variant<int *, bool *, QString *, QStringList *, TCharSet *> value;
    TListForm listForm = TListForm::Comma; // string lists only
    // The update service writes it while the program runs: written back only when this run
    // changed it, or the program's exit would undo the service's writes.
    bool updaterOwned = false;
    // A password (a string): stored sealed under the user's key, never in the clear.
    bool sealed = false;
};

// Every option after the language and the two folders, in stored order.
const TSetting kSettings[] = {
    {"g_OpenLastProject", &g_OpenLastProject},
    {"g_AutoRunQuickRating", &g_AutoRunQuickRating},
    {"g_ValidHTMLExtensions", &g_ValidHTMLExtensions, TListForm::Comma},
    {"g_HTTPProxyType", &g_HTTPProxyType},
    {"g_HTTPProxy", &g_HTTPProxy},
    {"g_HTTPProxyPort", &g_HTTPProxyPort},
    {"g_HTTPProxyUserName", &g_HTTPProxyUserName},
    {.name = "g_HTTPProxyPassword", .value = &g_HTTPProxyPassword, .sealed = true},
    {"g_FTPProxyType", &g_FTPProxyType},
    {"g_FTPProxy", &g_FTPProxy},
    {"g_FTPProxyPort", &g_FTPProxyPort},
    {"g_FTPProxyUserName", &g_FTPProxyUserName},
    {.name = "g_FTPProxyPassword", .value = &g_FTPProxyPassword, .sealed = true},
    {"g_MaxThreads", &g_MaxThreads},
    {"g_Timeout", &g_Timeout},
    {"g_SaveReplyPages", &g_SaveReplyPages},
    {"g_MaxHistDays", &g_MaxHistDays},
    {"g_CheckerMaxLevel", &g_CheckerMaxLevel},
    {"g_CheckerMaxPagesCount", &g_CheckerMaxPagesCount},
    {"g_CheckerSkipLinksText", &g_CheckerSkipLinksText},
    {"g_CheckerFolderToSkip", &g_CheckerFolderToSkip},
    {"g_CheckerDefaultPage", &g_CheckerDefaultPage},
    {"g_CheckerScanSubdomains", &g_CheckerScanSubdomains},
    {"g_ValidatorHTML", &g_ValidatorHTML},
    {"g_ValidatorSettings", &g_ValidatorSettings},
    {"g_LoadTimeEmbedded", &g_LoadTimeEmbedded, TListForm::Lines},
    {"g_RankingHistory", &g_RankingHistory},
    {"g_RankingMaxHistDays", &g_RankingMaxHistDays},
    {"g_LinksToScan", &g_LinksToScan, TListForm::Lines},
    {"g_SearchServices", &g_SearchServices},
    {"g_LastUsedEngine", &g_LastUsedEngine},
    {"g_LastProject", &g_LastProject},
    {"g_MRU", &g_MRU},
    {"g_BacklinksOmitInternal", &g_BacklinksOmitInternal},
    {"g_BacklinksAuto", &g_BacklinksAuto},
    {"g_AutoResearch", &g_AutoResearch},
    {"g_UsernameResearch", &g_UsernameResearch},
    {.name = "g_PasswordResearch", .value = &g_PasswordResearch, .sealed = true},
    {"g_AutoLinkMan", &g_AutoLinkMan},
    {"g_UsernameLinkMan", &g_UsernameLinkMan},
    {.name = "g_PasswordLinkMan", .value = &g_PasswordLinkMan, .sealed = true},
    {"WordDelimiters", &g_WordDelimiters},
    {"g_UseSEOmoz", &g_UseSEOmoz},
    {"g_UseOwnSeoMoz", &g_UseOwnSeoMoz},
    {"g_SeoMozUser", &g_SeoMozUser},
    {.name = "g_seoMozPassword", .value = &g_seoMozPassword, .sealed = true},
    {"g_Sounds", &g_Sounds, TListForm::Delimited},
    {"g_SoundsDisabled", &g_SoundsDisabled},
    {"g_AnkerMode", &g_AnkerMode},
    {"g_ProxyActivate", &g_ProxyActivate},
    {"g_ProxyRandomize", &g_ProxyRandomize},
    {"g_ProxyMaxRequests", &g_ProxyMaxRequests},
    {"g_Theme", &g_Theme},
    {"g_MinDelayHome", &g_MinDelayHome},
    {"g_MaxDelayHome", &g_MaxDelayHome},
    {"g_MinDelayQuery", &g_MinDelayQuery},
    {"g_MaxDelayQuery", &g_MaxDelayQuery},
    {"g_VisitHomePage", &g_VisitHomePage},
    {"g_UserRandomUserAgent", &g_UserRandomUserAgent},
    {"g_UserAgent", &g_UserAgent},
    {"g_LastCheck", &g_LastCheck, TListForm::Comma, true},
    {"g_UpdateInterval", &g_UpdateInterval, TListForm::Comma, true},
    {"g_UpdateMode", &g_UpdateMode, TListForm::Comma, true},
    {"g_PDFH1FontSize", &g_PDFH1FontSize},
    {"g_PDFH2FontSize", &g_PDFH2FontSize},
    {"g_PDFH3FontSize", &g_PDFH3FontSize},
    {"g_PDFH4FontSize", &g_PDFH4FontSize},
    {"g_PDFCommonFontName", &g_PDFCommonFontName},
    {"g_PDFCommonFontSize", &g_PDFCommonFontSize},
    {"g_HTMLBrowser", &g_HTMLBrowser},
    {"g_HTMLEditor", &g_HTMLEditor},
    {"LinkMetricsSignupURL", &g_LinkMetricsSignupURL},
    {"PrivateProxiesURL", &g_PrivateProxiesURL},
    {"PageRankServer", &g_PageRankServer},
    {"TrafficRankServer", &g_TrafficRankServer},
    {"WebArchiveServer", &g_WebArchiveServer},
    {"PageSpeedServer", &g_PageSpeedServer},
    {"PageSpeedKey", &g_PageSpeedKey},
    {"CipherPassPhrase", &g_CipherPassPhrase},
    {"SiteValueCheckText", &g_SiteValueCheckText},
    {"MakerSite", &g_MakerSite},
    {"SupportEmail", &g_SupportEmail},
    {"ConnectionTestURL", &g_ConnectionTestURL},
    {"ConnectionTestAnswer", &g_ConnectionTestAnswer},
    {"MaxPageSizeMB", &g_MaxPageSizeMB},
};

// The values of the update service's settings as last read, by name.
QHash<QString, int> &UpdaterValuesRead()
{
    static QHash<QString, int> values;
    return values;
}

// The sealed text of each password as last read or written, by name: an unchanged password
// is written back as it was, and one that did not open (a file of another user, a lost key) is
// kept as it is.
QHash<QString, QString> &SealedSettingTexts()
{
    static QHash<QString, QString> texts;
    return texts;
}

// The passwords whose sealed text did not open when last read (they read empty).
QStringList &LockedSettings()
{
    static QStringList names;
    return names;
}

// A sealed password, or the clear one of an older file (sealed at the next save); a sealed text
// that does not open reads empty.
void ReadSealedSetting(const TRegistryIniFile &store, const QString &name, QString &value)
{
    const QString stored = store.ReadString(SettingsSection, name, value);
    SealedSettingTexts().remove(name);
    LockedSettings().removeAll(name);
    if (!qv::IsSealedText(stored)) {
        value = stored;
        return;
    }
    SealedSettingTexts().insert(name, stored);
    value.clear();
    if (!qv::OpenSealedSecret(qv::TSealPurpose::ProgramSetting, stored, value)) {
        LockedSettings() << name;
        qCWarning(lcOptionsStore).noquote() << "The stored password" << name
                                            << "does not open with this user's key; it is kept as it is.";
    }
}

// The cause when the password could not be sealed. It is then not written in the clear: the
// file keeps its sealed text, and a clear one of an older file is removed.
QString WriteSealedSetting(TRegistryIniFile &store, const QString &name, const QString &value)
{
    const QString known = SealedSettingTexts().value(name);
    if (!known.isEmpty()) {
        QString opened;
        const bool opens = qv::OpenSealedSecret(qv::TSealPurpose::ProgramSetting, known, opened);
        if (opens ? opened == value : value.isEmpty()) {
            store.WriteString(SettingsSection, name, known);
            return {};
        }
    }
    if (value.isEmpty()) {
        SealedSettingTexts().remove(name);
        store.WriteString(SettingsSection, name, QString());
        return {};
    }
    try {
        const QString sealed = qv::SealSecret(qv::TSealPurpose::ProgramSetting, value);
        SealedSettingTexts().insert(name, sealed);
        store.WriteString(SettingsSection, name, sealed);
        return {};
    } catch (const EStorageError &e) {
        store.WriteString(SettingsSection, name, known);
        qCWarning(lcOptionsStore).noquote() << "The password" << name << "is not stored:" << e.Message();
        return e.Message();
    }
}

QString ListToText(const QStringList &list, TListForm form)
{
    return form == TListForm::Lines ? list.join(QLatin1Char('\n')) : zb::DelimitedText(list);
}

QStringList TextToList(const QString &text, TListForm form)
{
    if (form != TListForm::Lines)
        return zb::SplitDelimitedText(text);
    QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

void ReadSetting(const TRegistryIniFile &store, const TSetting &setting)
{
    const QString name = QString::fromLatin1(setting.name);
    const QString &section = SettingsSection;
    if (setting.sealed) {
        ReadSealedSetting(store, name, *std::get<QString *>(setting.value));
        return;
    }
    std::visit([&](auto *value) {
        using T = std::remove_pointer_t<decltype(value)>;
        if constexpr (std::is_same_v<T, int>) {
            *value = store.ReadInteger(section, name, *value);
            if (setting.updaterOwned)
                UpdaterValuesRead().insert(name, *value);
        } else if constexpr (std::is_same_v<T, bool>) {
            *value = store.ReadBool(section, name, *value);
        } else if constexpr (std::is_same_v<T, QString>) {
            *value = store.ReadString(section, name, *value);
        } else if constexpr (std::is_same_v<T, QStringList>) {
            if (setting.listForm == TListForm::Delimited) {
                // An empty value keeps the current list (the event sounds).
                const QString text = store.ReadString(section, name, QString());
                if (!text.isEmpty())
                    *value = TextToList(text, setting.listForm);
            } else {
                *value = TextToList(store.ReadString(section, name, ListToText(*value, setting.listForm)),
                                    setting.listForm);
            }
        } else {
            *value = TextToCharSet(store.ReadString(section, name, CharSetToText(*value)));
            value->set(' '); // the blank always separates words
        }
    }, setting.value);
}

// The cause when a password could not be stored sealed.
QString WriteSetting(TRegistryIniFile &store, const TSetting &setting)
{
    const QString name = QString::fromLatin1(setting.name);
    const QString &section = SettingsSection;
    if (setting.sealed)
        return WriteSealedSetting(store, name, *std::get<QString *>(setting.value));
    std::visit([&](auto *value) {
        using T = std::remove_pointer_t<decltype(value)>;
        if constexpr (std::is_same_v<T, int>) {
            if (!setting.updaterOwned || UpdaterValuesRead().value(name, *value) != *value
                || !store.ValueExists(section, name))
                store.WriteInteger(section, name, *value);
        } else if constexpr (std::is_same_v<T, bool>)
            store.WriteBool(section, name, *value);
        else if constexpr (std::is_same_v<T, QString>)
            store.WriteString(section, name, *value);
        else if constexpr (std::is_same_v<T, QStringList>)
            store.WriteString(section, name, ListToText(*value, setting.listForm));
        else
            store.WriteString(section, name, CharSetToText(*value));
    }, setting.value);
    return {};
}

// A stored folder that is empty or cannot be created gives way to its fallback.
QString ForceFolderOr(const QString &stored, const QString &fallback)
{
    if (ForceDirectories(stored))
        return IncludeTrailingPathDelimiter(stored);
    ForceDirectories(fallback);
    return IncludeTrailingPathDelimiter(fallback);
}

} // namespace

bool FlagAt(const QString &flags, int index)
{
    return index >= 0 && index < flags.size() && flags.at(index) == QLatin1Char('1');
}

QString CharSetToText(const TCharSet &set)
{
    QString text;
    for (int code = 32; code <= 127; ++code)
        if (set.test(code))
            text += QChar(code);
    return text;
}

TCharSet TextToCharSet(const QString &text)
{
    TCharSet set;
    for (QChar c : text)
        set.set(c.unicode() & 0xFF);
    return set;
}

QString CreateAppDataFolder(const QString &documentsPath)
{
    const QString folder = IncludeTrailingPathDelimiter(documentsPath) + QStringLiteral("AppData/");
    return ForceDirectories(folder) ? folder : QString();
}

void LoadProgramSettings()
{
    try {
        const TRegistryIniFile store;
        const QString &section = SettingsSection;
        g_Language = store.ReadInteger(section, QStringLiteral("g_Language"), g_Language);
        if (g_Language < 1 || g_Language > 4) // one column per language in the text tables
            g_Language = 1;
        g_DocumentsPath = ForceFolderOr(store.ReadString(section, QStringLiteral("g_DocumentsPath"), g_DocumentsPath),
                                        DefaultDocumentsPath());
        InitAppDataFolder(); // the template stores and project data folders live there, read right after
        g_ReportFolder = ForceFolderOr(store.ReadString(section, QStringLiteral("g_ReportFolder"), g_ReportFolder),
                                       g_DocumentsPath + QStringLiteral("Reports/"));
        for (const TSetting &setting : kSettings)
            ReadSetting(store, setting);
    } catch (...) {
        // Settings not yet read keep their defaults.
    }
}

QStringList LockedPasswordSettings() { return LockedSettings(); }

bool SaveProgramSettings(QString *error)
{
    TRegistryIniFile store;
    const QString &section = SettingsSection;
    store.WriteInteger(section, QStringLiteral("g_Language"), g_Language);
    store.WriteString(section, QStringLiteral("g_DocumentsPath"), g_DocumentsPath);
    store.WriteString(section, QStringLiteral("g_ReportFolder"), g_ReportFolder);
    QStringList failures;
    for (const TSetting &setting : kSettings) {
        const QString failure = WriteSetting(store, setting);
        if (!failure.isEmpty() && !failures.contains(failure))
            failures << failure; // every password fails for the same cause: said once
    }
    if (!store.UpdateFile())
        failures.prepend(store.FileName());
    if (error)
        *error = failures.join(QLatin1Char('\n'));
    return failures.isEmpty();
}
