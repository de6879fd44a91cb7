#pragma once
// The data module: the lookup tables (loaded from the user's database folder, copied there
// from the program's "DB" folder), their lookups, the stop words, the status pictures, the
// engine logos and the switch of the interface language. One instance (DM) lives from
// start to the end of the run; report services are in qvDataModuleReports.cpp.

#include "data/qvLookupTables.h"
#include "model/qvClassesTypes.h"

#include <QImage>
#include <QObject>
#include <QStringList>

#include <memory>

class QComboBox;
class TClientDataSetEngineTable;
class TEngineSubmissionItem;
class TEngineSubmissionItems;
class TQVProject;
class TRankEngines;
class TReportTemplateItem;
class TReportTemplatesStorage;
class TSiteAnalysisItem;
class TsviValueItem;

namespace qv {

struct TDataModuleFolders {
    QString ProgramFolder;  // holds "DB/" and the seeds of the data folder files
    QString DataFolder;     // the user's data folder
    QString DatabaseFolder; // the "DatabaseFolder" setting; used when it names an existing folder
    // The program's folder, the shared data folder and the stored "DatabaseFolder".
    static TDataModuleFolders Default();
    // Where the lookup tables are loaded from (and database packages installed to): the
    // "DatabaseFolder" when it names an existing folder, else the data folder's "DB/".
    QString UserDatabaseFolder() const;
};

class TDM : public QObject, public TLookupTables {
    Q_OBJECT

public:
    explicit TDM(TDataModuleFolders folders, QObject *parent = nullptr);
    ~TDM() override;

    // Creation steps up to the loaded tables. False with the "IDS_7" message and the cause
    // when a table can be loaded from neither folder.
    bool DataModuleCreate(QString *error);
    // Raises EDataSetError when a table is missing from both folders.
    void LoadLookupTables();
    QString UserDatabaseFolder() const;
    QString ProgramDatabaseFolder() const;

    // Sorted, compared ignoring letter case, without duplicates.
    QStringList StopWords;
    bool IsStopWord(const QString &word) const;
    QImage pngError, pngWarning, pngOK;
    // The status picture of a finding: warning for unknown, OK for optimized and excluded,
    // error for not optimized.
    QImage GetPNGStatus(TOptimizationStatus status) const;
    TRankEngines *RankEngines = nullptr;            // owned: the definitions of cdSearchEngine
    TSiteAnalysisItem *DefaultRatingItem = nullptr; // owned: default weights of the analysis checks
    // Set by the main window (not owned): the open project and the report template store.
    TQVProject *Project = nullptr;
    TReportTemplatesStorage *ReportTemplates = nullptr;
    QList<QImage> imlLogos; // index = logo identifier; null images where none is stored

    // Lookups: -1 or an empty text when nothing matches or a table cannot be opened.
    int CountryAbbrToID(const QString &abbr);
    QString CountryAbbrToName(const QString &abbr);
    QString IDToCountryName(int id);
    QString IDToCountryAbbr(int id);
    int LangAbbrToID(const QString &abbr);
    QString LangAbbrToName(const QString &abbr);
    QString LangNameToAbbr(const QString &name);
    QString IDToLanguageName(int id);
    QString IDToLanguageAbbr(int id);
    QString IDToCategoryName(int id);
    QString IDToWebType(int id);
    int SiteTypeToID(const QString &name);
    int CategoryToID(const QString &name);

    // Refills the combo box with the translated names, the row ID as item data; keeps the
    // selected ID selected.
    void FillLookupCombo(TClientDataSet &table, QComboBox *comboBox);
    // Closes and reopens every table; errors are logged and swallowed.
    void ReloadDatabase();

    // --- report support (qvDataModuleReports.cpp) ---
    QString GetCSSString() const;
    QString GetHeaderString() const;
    QString GetFooterString() const;
    QString GetLogoFileName() const;
    QString GetLogoString() const;
    // Writes the logo, style sheets and pictures a report needs into the folder (created).
    // Raises std::runtime_error when a file cannot be written.
    void PrepareReportFiles(const QString &directory) const;
    // Converts an HTML report into a PDF file and opens it; failures are shown, not raised.
    void HTML2PDF(const QString &inputFile, const QString &outputFile, bool landscape, double forceLScale) const;
    // The link tag of the sitemap's chosen style sheet by its bare file name, with the sheet
    // copied into targetFolder beside the generated page; empty when no such file exists.
    static QString GetSiteMapCSS(const QString &styleSheetFile, const QString &targetFolder);
    // For a local address ("file://"): tells the user and ends the command with EAbort.
    void CheckLocalURL(const QString &url) const;

    // --- submission state (qvDataModuleSubmission.cpp) ---
    // Fills the project's engine submission items from the engine table; items of engines
    // no longer in the table are removed. Loaded is set in every case.
    void LoadEnginesToSubmission(TQVProject *project, TEngineSubmissionItems *items);
    // Evaluates every sub-item against its engine and sums them up in item.
    void UpdateSubmissionStatus(TsviValueItem *item);

    // The language dispatcher: 1 English .. 4 Spanish; false (and no change) for others.
    bool SetLanguage(int language);

signals:
    void LanguageChanged();

private:
    void siLangChangeLanguage();
    const TReportTemplateItem *CurrentReportTemplate() const;
    void LoadRankEngines();
    void LoadDefaultRating();
    void CopyMissingOrDamaged(TClientDataSet &table);
    void LoadStopWords(const QString &fileName);
    void LoadLogos();
    QString TranslatedField(TClientDataSet &table, const QString &keyField, const QVariant &key, const QString &field);

    TDataModuleFolders m_folders;
    std::unique_ptr<TClientDataSetEngineTable> m_engineTable; // over cdSearchEngine
};

// The addresses of the "url(...)" references of a style sheet, in order, without quotes.
QStringList StyleSheetReferences(const QString &styleSheet);

// Sets the item's value, status and texts from one engine's submission state.
void EvaluateEngineSubmission(TsviValueItem *item, const TEngineSubmissionItem *engine);

// The one data module; set while it exists.
extern TDM *DM;

// Creates DM. When the tables cannot be loaded, tells the user "IDS_7" with the cause and
// returns false: the program must end without showing its main window.
bool CreateDataModule(const TDataModuleFolders &folders);
// Saves the program settings and frees DM (the end of the run).
void FreeDataModule();

} // namespace qv
