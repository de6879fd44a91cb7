/*
 * Sets up the lookup tables in the user's database folder, seeding them from the program's folder,
 * and answers lookups from them in the current interface language. CreateDataModule builds the
 * single instance, and DataModuleCreate then sets the language, prepares and opens the tables, and
 * loads what depends on them: logos, rank engines and default ratings. The lookup methods open a
 * table on demand and turn a failure into -1 or an empty text, whereas loading lets table errors
 * through so that startup can stop. ReloadDatabase repeats the opening part of that sequence on
 * the files already in place.
 */
#include "data/qvDataModule.h"

#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "model/qvRankEngines_v7.h"
#include "app/qvUtilsFolders.h"
#include "platform/qvRegistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDataModule, "qv.data")

namespace qv {

TDM *DM = nullptr;

namespace {

// An empty folder stays empty: adding the slash would turn an unset path into the file system
// root, so that "DB/" would become "/DB/".
QString WithSlash(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Copies a seed file; the copy must be writable even when the program's folder is not.
bool CopySeed(const QString &from, const QString &to)
{
    // QFile::copy refuses to overwrite, so callers must make sure that the target does not exist.
    if (!QFile::copy(from, to))
        return false;
    QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner | QFile::ReadOwner);
    return true;
}

// Turns the exception of a failed open into a logged false, which lets the lookups return their
// "nothing found" value instead of throwing into the user interface.
bool EnsureOpen(TClientDataSet &table)
{
    try {
        table.Open();
        return true;
    } catch (const EDataSetError &e) {
        qCWarning(lcDataModule).noquote() << e.Message();
        return false;
    }
}

// ID of the first row whose Abbr equals abbr ignoring case; -1 when none.
int IDOfAbbr(TClientDataSet &table, const QString &abbr)
{
    if (!EnsureOpen(table))
        return -1;
    for (int r = 0; r < table.StoredCount(); ++r)
        if (table.Value(r, QStringLiteral("Abbr")).toString().compare(abbr, Qt::CaseInsensitive) == 0)
            return table.Value(r, QStringLiteral("ID")).toInt();
    return -1;
}

} // namespace

TDataModuleFolders TDataModuleFolders::Default()
{
    const TRegistryIniFile settings;
    // DataFolder is passed on as it is; the TDM constructor and UserDatabaseFolder() each add the
    // missing slash.
    return {WithSlash(QCoreApplication::applicationDirPath()), ::DataFolder,
            settings.ReadString(QString(), QStringLiteral("DatabaseFolder"), QString())};
}

TDM::TDM(TDataModuleFolders folders, QObject *parent)
    : QObject(parent), m_folders(std::move(folders)), m_engineTable(std::make_unique<TClientDataSetEngineTable>(cdSearchEngine))
{
    m_folders.ProgramFolder = WithSlash(m_folders.ProgramFolder);
    m_folders.DataFolder = WithSlash(m_folders.DataFolder);
    RankEngines = new TRankEngines(this);
    DefaultRatingItem = new TSiteAnalysisItem(this);
}

TDM::~TDM()
{
    // Clears the global only when it points to this object, so destroying a separately created
    // instance leaves DM intact.
    if (DM == this)
        DM = nullptr;
}

QString TDM::ProgramDatabaseFolder() const { return m_folders.ProgramFolder + QStringLiteral("DB/"); }

QString TDataModuleFolders::UserDatabaseFolder() const
{
    // The folder is tested on each call, so a configured folder that has disappeared falls back to
    // the data folder's "DB/" without the setting being changed.
    if (!DatabaseFolder.isEmpty() && QDir(DatabaseFolder).exists())
        return WithSlash(DatabaseFolder);
    return WithSlash(DataFolder) + QStringLiteral("DB/");
}

QString TDM::UserDatabaseFolder() const { return m_folders.UserDatabaseFolder(); }

bool TDM::DataModuleCreate(QString *error)
{
    // The language comes first so that the texts are loaded before a table error has to be
    // reported. A stored number outside 1 to 4 is replaced by 1, which SetLanguage accepts.
    if (!SetLanguage(g_Language)) {
        g_Language = 1;
        SetLanguage(1);
    }
    try {
        LoadLookupTables();
    } catch (const EDataSetError &e) {
        if (error)
            *error = TextTable::Text(QStringLiteral("qvDataModule"), QStringLiteral("IDS_7")) + QLatin1Char('\n') + e.Message();
        return false;
    }
    pngError = QImage(QStringLiteral(":/html/ERROR.PNG"));
    pngWarning = QImage(QStringLiteral(":/html/WARNING.PNG"));
    pngOK = QImage(QStringLiteral(":/html/OK.PNG"));
    return true;
}

QImage TDM::GetPNGStatus(TOptimizationStatus status) const
{
    // There is no default label, so the compiler can warn when a new status is left out; a value
    // outside the listed ones gets a null image.
    switch (status) {
    case osUnknown:
        return pngWarning;
    case osOptimized:
    case osExcluded:
        return pngOK;
    case osNotoptimized:
        return pngError;
    }
    return {};
}

void TDM::CopyMissingOrDamaged(TClientDataSet &table)
{
    // Relies on FileName already pointing into the user's folder, which the first loop of
    // LoadLookupTables takes care of.
    const QString target = table.FileName;
    const QString seed = ProgramDatabaseFolder() + FileNameOf(table);
    if (!QFile::exists(target)) {
        CopySeed(seed, target); // a failure shows when the table is opened
        return;
    }
    QString why;
    // An unreadable file without a seed to replace it stays where it is, and the error then
    // surfaces when the table is opened.
    if (table.CanLoad(target, &why) || !QFile::exists(seed))
        return;
    // A damaged user copy gives way to the seed; the old file stays beside it for rescue.
    const QString kept = KeepDamagedTableFile(target);
    // The seed is copied only once the damaged file has been put aside: with an empty kept name
    // the user's file is left in place.
    if (!kept.isEmpty() && CopySeed(seed, target))
        qCWarning(lcDataModule).noquote() << QStringLiteral("The table \"%1\" could not be read (%2); it was replaced by "
                                                           "the program's copy, the old file kept as \"%3\".")
                                                 .arg(target, why, kept);
}

void TDM::LoadLookupTables()
{
    const QString userFolder = UserDatabaseFolder();
    QDir().mkpath(userFolder);
    // Every table is closed and given its new path before the first one is checked. The second
    // loop processes events, and handlers running there must not find some tables still pointing
    // to the previous folder.
    for (TClientDataSet *table : AllTables()) {
        table->Close();
        table->FileName = userFolder + FileNameOf(*table);
    }
    for (TClientDataSet *table : AllTables()) {
        CopyMissingOrDamaged(*table);
        QCoreApplication::processEvents(); // keeps the splash window responsive
    }
    // Seeded only when missing, so the user's own changes to the word list survive later starts.
    const QString stopWords = m_folders.DataFolder + QStringLiteral("stopwords.txt");
    if (!QFile::exists(stopWords))
        CopySeed(m_folders.ProgramFolder + QStringLiteral("stopwords.txt"), stopWords);
    LoadStopWords(stopWords);
    const QString robots = m_folders.DataFolder + QStringLiteral("robots.dat");
    if (!QFile::exists(robots))
        CopySeed(m_folders.ProgramFolder + QStringLiteral("robots.dat"), robots);
    // An EDataSetError raised here is not caught in this method; it reaches DataModuleCreate,
    // which turns it into the startup message. The loaders below come afterwards because they read
    // table contents.
    for (TClientDataSet *table : Tables())
        table->Open();
    LoadLogos();
    LoadRankEngines();
    LoadDefaultRating();
}

void TDM::LoadRankEngines()
{
    // Reads through the adapter over cdSearchEngine, then puts that table's cursor on the first
    // row for whoever uses it next.
    RankEngines->LoadFromDataSet(m_engineTable.get());
    cdSearchEngine.First();
}

void TDM::LoadDefaultRating()
{
    const QString file = m_folders.DataFolder + QStringLiteral("DefRating.dat");
    if (!QFile::exists(file))
        CopySeed(m_folders.ProgramFolder + QStringLiteral("DefRating.dat"), file);
    try {
        DefaultRatingItem->LoadFromFile(file);
    } catch (const std::exception &e) {
        qCWarning(lcDataModule).noquote() << "DefRating.dat:" << e.what(); // the built-in defaults stay
    }
    // Runs whether or not the file could be read, so the item is initialized in both cases.
    DefaultRatingItem->Initialize();
}

void TDM::LoadStopWords(const QString &fileName)
{
    // Cleared before the file is opened, so an unreadable file leaves an empty list rather than
    // the previous words.
    StopWords.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return left by files with Windows line ends.
        const QString word = line.trimmed();
        if (!word.isEmpty())
            StopWords << word;
    }
    // Sorting has to precede std::unique, which drops only neighbouring duplicates: "The" and
    // "the" end up side by side and one remains. IsStopWord searches with this same comparison, so
    // the two must change together.
    std::sort(StopWords.begin(), StopWords.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    StopWords.erase(std::unique(StopWords.begin(), StopWords.end(),
                                [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
                    StopWords.end());
}

bool TDM::IsStopWord(const QString &word) const
{
    // The binary search gives the first entry not less than the word, which need not be equal to
    // it. With "and" and "the" stored, "of" lands on "the" and is rejected by the second test,
    // while "THE" is accepted.
    const auto it = std::lower_bound(StopWords.begin(), StopWords.end(), word,
                                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return it != StopWords.end() && it->compare(word, Qt::CaseInsensitive) == 0;
}

void TDM::LoadLogos()
{
    imlLogos.clear();
    try {
        cdIcons.Open();
        for (int r = 0; r < cdIcons.StoredCount(); ++r) {
            const int id = cdIcons.Value(r, QStringLiteral("ID")).toInt();
            // The list is indexed by ID and grows up to the largest one, so the limit keeps a
            // stray value from filling memory with empty images.
            if (id < 0 || id > 100000)
                continue;
            // Fills the gap with null images: ID 5 on an empty list appends six entries, 0 to 5,
            // and the last is then replaced.
            while (imlLogos.size() <= id)
                imlLogos.append(QImage());
            imlLogos[id] = QImage::fromData(cdIcons.Value(r, QStringLiteral("Image")).toByteArray());
        }
    } catch (const EDataSetError &e) {
        qCWarning(lcDataModule).noquote() << e.Message(); // logos are optional
    }
}

bool TDM::SetLanguage(int language)
{
    if (language < 1 || language > 4)
        return false;
    g_Language = language;
    // Texts are reloaded after g_Language is set and before the signal, so that receivers of
    // LanguageChanged already read the new language.
    siLangChangeLanguage();
    emit LanguageChanged();
    return true;
}

void TDM::siLangChangeLanguage()
{
    LoadSharedTexts();
    RefreshTranslations();
}

QString TDM::TranslatedField(TClientDataSet &table, const QString &keyField, const QVariant &key, const QString &field)
{
    return EnsureOpen(table) ? table.Lookup(keyField, key, field).toString() : QString();
}

int TDM::CountryAbbrToID(const QString &abbr) { return IDOfAbbr(cdCountries, abbr); }

QString TDM::CountryAbbrToName(const QString &abbr)
{
    const int id = CountryAbbrToID(abbr);
    return id < 0 ? QString() : IDToCountryName(id);
}

QString TDM::IDToCountryName(int id) { return TranslatedField(cdCountries, QStringLiteral("ID"), id, QStringLiteral("tName")); }
QString TDM::IDToCountryAbbr(int id) { return TranslatedField(cdCountries, QStringLiteral("ID"), id, QStringLiteral("Abbr")); }

int TDM::LangAbbrToID(const QString &abbr) { return IDOfAbbr(cdLanguages, abbr); }

QString TDM::LangAbbrToName(const QString &abbr)
{
    const int id = LangAbbrToID(abbr);
    return id < 0 ? QString() : IDToLanguageName(id);
}

QString TDM::LangNameToAbbr(const QString &name)
{
    if (!EnsureOpen(cdLanguages))
        return {};
    // The first match in the table's name order.
    QString best, bestAbbr;
    // Matches by prefix and keeps the alphabetically smallest hit, whatever the row order: with
    // "Greek" and "German" stored, "G" gives the abbreviation of "German". An empty name matches
    // every filled row.
    for (int r = 0; r < cdLanguages.StoredCount(); ++r) {
        const QString stored = cdLanguages.Value(r, QStringLiteral("Name")).toString();
        if (stored.startsWith(name, Qt::CaseInsensitive)
            && (best.isNull() || stored.compare(best, Qt::CaseInsensitive) < 0)) {
            best = stored;
            bestAbbr = cdLanguages.Value(r, QStringLiteral("Abbr")).toString();
        }
    }
    return bestAbbr;
}

QString TDM::IDToLanguageName(int id) { return TranslatedField(cdLanguages, QStringLiteral("ID"), id, QStringLiteral("tName")); }
QString TDM::IDToLanguageAbbr(int id) { return TranslatedField(cdLanguages, QStringLiteral("ID"), id, QStringLiteral("Abbr")); }
QString TDM::IDToCategoryName(int id) { return TranslatedField(cdCategories, QStringLiteral("ID"), id, QStringLiteral("tName")); }
QString TDM::IDToWebType(int id) { return TranslatedField(cdWebTypes, QStringLiteral("ID"), id, QStringLiteral("tName")); }

namespace {

// The first row whose whole Name, or one of its trimmed translations, equals name.
int IDOfTranslatedName(TClientDataSet &table, const QString &name)
{
    if (!EnsureOpen(table))
        return -1;
    for (int r = 0; r < table.StoredCount(); ++r) {
        const QString stored = table.Value(r, QStringLiteral("Name")).toString();
        // The whole field is compared as well as its parts: for "News; Nachrichten", both that
        // full text and "nachrichten" match.
        bool match = stored.compare(name, Qt::CaseInsensitive) == 0;
        for (const QString &entry : stored.split(QLatin1Char(';')))
            match = match || entry.trimmed().compare(name, Qt::CaseInsensitive) == 0;
        if (match)
            return table.Value(r, QStringLiteral("ID")).toInt();
    }
    return -1;
}

} // namespace

int TDM::SiteTypeToID(const QString &name) { return IDOfTranslatedName(cdWebTypes, name); }
int TDM::CategoryToID(const QString &name) { return IDOfTranslatedName(cdCategories, name); }

void TDM::FillLookupCombo(TClientDataSet &table, QComboBox *comboBox)
{
    // Remembered by ID before clear() drops it, since positions change when the names are sorted
    // in another language.
    const QVariant selected = comboBox->currentIndex() >= 0 ? comboBox->currentData() : QVariant();
    comboBox->clear();
    const bool wasOpen = table.Active();
    if (!EnsureOpen(table))
        return;
    QList<std::pair<QString, int>> items;
    for (int r = 0; r < table.StoredCount(); ++r)
        items.append({TranslatedName(table.Value(r, QStringLiteral("Name")).toString(), g_Language),
                      table.Value(r, QStringLiteral("ID")).toInt()});
    // Only a table opened here is closed again: lookup columns of other tables read it.
    if (!wasOpen)
        table.Close();
    std::stable_sort(items.begin(), items.end(),
                     [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    for (const auto &[text, id] : items)
        comboBox->addItem(text, id);
    // When the remembered row no longer exists, findData gives -1 and the combo box ends up with
    // nothing selected.
    if (selected.isValid())
        comboBox->setCurrentIndex(comboBox->findData(selected));
}

void TDM::ReloadDatabase()
{
    try {
        // All tables are closed before any is reopened. The file names set by LoadLookupTables
        // stay in force, and seeds are not copied here.
        for (TClientDataSet *table : AllTables())
            table->Close();
        for (TClientDataSet *table : Tables())
            table->Open();
        LoadLogos();
        LoadRankEngines();
        if (Project)
            LoadEnginesToSubmission(Project, Project->GetEngineSubmissionItems());
    } catch (const std::exception &e) {
        qCWarning(lcDataModule).noquote() << e.what();
    }
}

bool CreateDataModule(const TDataModuleFolders &folders)
{
    // Saves the settings of an earlier instance and frees it; on the first call there is none and
    // nothing happens.
    FreeDataModule();
    // DM is assigned before the loading starts, so code reached during DataModuleCreate can
    // already use it.
    DM = new TDM(folders);
    QString error;
    if (DM->DataModuleCreate(&error))
        return true;
    AskUser(TAskKind::Error, QCoreApplication::applicationName(), error);
    FreeDataModule();
    return false;
}

void FreeDataModule()
{
    if (!DM)
        return;
    QString error;
    // Settings are saved while DM still exists. A failure only warns the user, and the module is
    // freed all the same.
    if (!SaveProgramSettings(&error))
        AskUser(TAskKind::Warning, QString(), FormatText(qvText(QStringLiteral("qvDataModule"), QStringLiteral("strSettingsNotSaved")), {error}));
    delete DM;
    DM = nullptr;
}

} // namespace qv
