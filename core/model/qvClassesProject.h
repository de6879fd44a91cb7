/*
 * Holds the settings and results of one web site in a single storable object, and gives the rest
 * of the program access to the project that is open. Simple settings are published as Qt
 * properties over private fields, while larger results sit in owned collections that callers reach
 * by pointer and edit in place. The current analysis is kept apart from both: it is no property
 * but a child object, reached through AnalysisItem. Saving to a file ends with the Saved signal,
 * and files kept beside the project are to wait for that. The free functions at the end work on
 * the project last given to SetCurrentProject, or tie a project to a data folder through its
 * ProjectID.
 */
#pragma once
// The project: one web site with its address, the location of its files, keywords and engines,
// contact and submission data, crawl and ranking limits, report options, and the results the
// tools keep in it. Stored as a ".sit" file: its properties, then the current analysis as the
// one child object.

#include "persist/zbClasses.h"
#include "net/zbFTPLib.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesKeywords.h"
#include "model/qvClassesServerPaths.h"
#include "model/qvClassesTypes.h"
#include "model/qvProjectTasks.h"
#include "model/qvRankThread.h"

#include <QByteArray>
#include <QStringList>

// What is declared as a property is what the storage base can see, so a new setting needs a
// Q_PROPERTY to be kept; RatingHistory, AllKeywords and FProjectIDRenewed have none. A property is
// known by its name, so renaming one changes what is stored. The "default:" class infos repeat the
// initial values of the fields below, for example MaxScanPages "500" and FMaxScanPages = 500, and
// each pair has to be changed together. The using lines for LoadFromFile and SaveToFile keep the
// base's other overloads callable, which the overrides would otherwise hide.
class TQVProject : public TBaseComponentStorage
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(QString URL READ GetURL WRITE SetURL)
    Q_PROPERTY(QString Comments READ GetComments WRITE SetComments)
    Q_PROPERTY(QString DescriptionShort READ GetDescriptionShort WRITE SetDescriptionShort)
    Q_PROPERTY(QString DescriptionLong READ GetDescriptionLong WRITE SetDescriptionLong)
    Q_PROPERTY(int Category READ GetCategory WRITE SetCategory)
    Q_PROPERTY(int WebType READ GetWebType WRITE SetWebType)
    Q_PROPERTY(int Language READ GetLanguage WRITE SetLanguage)
    Q_PROPERTY(QStringList Keywords READ GetKeywords WRITE SetKeywords)
    Q_PROPERTY(QString PrimaryKeyword READ GetPrimaryKeyword WRITE SetPrimaryKeyword)
    Q_PROPERTY(QString PrimaryEngines READ GetPrimaryEngines WRITE SetPrimaryEngines)
    Q_PROPERTY(QString FirstName READ GetFirstName WRITE SetFirstName)
    Q_PROPERTY(QString LastName READ GetLastName WRITE SetLastName)
    Q_PROPERTY(QString Salution READ GetSalution WRITE SetSalution)
    Q_PROPERTY(QString UserName READ GetUserName WRITE SetUserName)
    Q_PROPERTY(QString UserPassword READ GetUserPassword WRITE SetUserPassword)
    Q_PROPERTY(QString GeneralEmail READ GetGeneralEmail WRITE SetGeneralEmail)
    Q_PROPERTY(QString WebmasterEmail READ GetWebmasterEmail WRITE SetWebmasterEmail)
    Q_PROPERTY(QString Company READ GetCompany WRITE SetCompany)
    Q_PROPERTY(int Country READ GetCountry WRITE SetCountry)
    Q_PROPERTY(QString State READ GetState WRITE SetState)
    Q_PROPERTY(QString Address READ GetAddress WRITE SetAddress)
    Q_PROPERTY(QString PostCode READ GetPostCode WRITE SetPostCode)
    Q_PROPERTY(QString City READ GetCity WRITE SetCity)
    Q_PROPERTY(QString Phone READ GetPhone WRITE SetPhone)
    Q_PROPERTY(QString Fax READ GetFax WRITE SetFax)
    Q_PROPERTY(QString Mobile READ GetMobile WRITE SetMobile)
    Q_PROPERTY(QString TollFree READ GetTollFree WRITE SetTollFree)
    Q_PROPERTY(QByteArray Screenshot READ GetScreenshot WRITE SetScreenshot)
    Q_PROPERTY(QvModel::TLocationType LocationType READ GetLocationType WRITE SetLocationType)
    Q_PROPERTY(QString LocalFolder READ GetLocalFolder WRITE SetLocalFolder)
    Q_PROPERTY(QString HostName READ GetHostName WRITE SetHostName)
    Q_PROPERTY(int HostPort READ GetHostPort WRITE SetHostPort)
    Q_PROPERTY(QString FTPUserName READ GetFTPUserName WRITE SetFTPUserName)
    Q_PROPERTY(QString Password READ GetPassword WRITE SetPassword)
    Q_PROPERTY(QString HostDir READ GetHostDir WRITE SetHostDir)
    Q_PROPERTY(bool Passive READ GetPassive WRITE SetPassive)
    Q_PROPERTY(int LocationVerified READ GetLocationVerified WRITE SetLocationVerified)
    Q_PROPERTY(bool NoAccess READ GetNoAccess WRITE SetNoAccess)
    Q_PROPERTY(QString ProjectID READ GetProjectID WRITE SetProjectID)
    Q_PROPERTY(QStringList ExcludedItems READ GetExcludedItems WRITE SetExcludedItems)
    Q_PROPERTY(QString DefaultPage READ GetDefaultPage WRITE SetDefaultPage)
    Q_PROPERTY(TEngineSubmissionItems *EngineSubmissionItems READ GetEngineSubmissionItems)
    Q_PROPERTY(TTop10Items *Top10Items READ GetTop10Items)
    Q_PROPERTY(int MaxScanLevel READ GetMaxScanLevel WRITE SetMaxScanLevel)
    Q_PROPERTY(int MaxScanPages READ GetMaxScanPages WRITE SetMaxScanPages)
    Q_PROPERTY(int MaxRankPages READ GetMaxRankPages WRITE SetMaxRankPages)
    Q_PROPERTY(int MaxRankThreads READ GetMaxRankThreads WRITE SetMaxRankThreads)
    Q_PROPERTY(QString ReportDesc READ GetReportDesc WRITE SetReportDesc)
    Q_PROPERTY(QString ReportFooter READ GetReportFooter WRITE SetReportFooter)
    Q_PROPERTY(QString ReportLogo READ GetReportLogo WRITE SetReportLogo)
    Q_PROPERTY(QvModel::TReportCSSType ReportCSS READ GetReportCSS WRITE SetReportCSS)
    Q_PROPERTY(QString ReportCustomCSS READ GetReportCustomCSS WRITE SetReportCustomCSS)
    Q_PROPERTY(TSEOCheckList *SEOCheckList READ GetSEOCheckList)
    Q_PROPERTY(QStringList SelectedEngines READ GetSelectedEngines WRITE SetSelectedEngines)
    Q_PROPERTY(QStringList SelectedKeywords READ GetSelectedKeywords WRITE SetSelectedKeywords)
    Q_PROPERTY(TRankHistoryItems *RankHistoryItems READ GetRankHistoryItems)
    Q_PROPERTY(QStringList UserURLs READ GetUserURLs WRITE SetUserURLs)
    Q_PROPERTY(QStringList CompetitorURLs READ GetCompetitorURLs WRITE SetCompetitorURLs)
    Q_PROPERTY(QStringList SelectedPowerEngines READ GetSelectedPowerEngines WRITE SetSelectedPowerEngines STORED false)
    Q_PROPERTY(QStringList SelectedPowerKeywords READ GetSelectedPowerKeywords WRITE SetSelectedPowerKeywords STORED false)
    Q_PROPERTY(QString CustomerTemplate READ GetCustomerTemplate WRITE SetCustomerTemplate)
    Q_PROPERTY(QString SubmissionTemplate READ GetSubmissionTemplate WRITE SetSubmissionTemplate)
    Q_PROPERTY(QString ReportTemplate READ GetReportTemplate WRITE SetReportTemplate)
    Q_PROPERTY(bool LogActive READ GetLogActive WRITE SetLogActive)
    Q_PROPERTY(QStringList ActivityLog READ GetActivityLog WRITE SetActivityLog)
    Q_PROPERTY(bool ScanSubdomains READ GetScanSubdomains WRITE SetScanSubdomains)
    Q_PROPERTY(QString TextToSkip READ GetTextToSkip WRITE SetTextToSkip)
    Q_PROPERTY(QString FolderToSkip READ GetFolderToSkip WRITE SetFolderToSkip)
    Q_PROPERTY(QString CleanSessionID READ GetCleanSessionID WRITE SetCleanSessionID)
    Q_PROPERTY(bool ExternalLinks READ GetExternalLinks WRITE SetExternalLinks)
    Q_PROPERTY(TSummary *Summary READ GetSummary)
    Q_PROPERTY(QvModel::TCompetitorMode CompetitorMode READ GetCompetitorMode WRITE SetCompetitorMode)
    Q_PROPERTY(bool IncludeTOC READ GetIncludeTOC WRITE SetIncludeTOC)
    Q_PROPERTY(bool IncludeCompetitorsSummary READ GetIncludeCompetitorsSummary WRITE SetIncludeCompetitorsSummary)
    Q_PROPERTY(bool IncludeCompetitorsDetails READ GetIncludeCompetitorsDetails WRITE SetIncludeCompetitorsDetails)
    Q_PROPERTY(bool IncludeHistoryChart READ GetIncludeHistoryChart WRITE SetIncludeHistoryChart)
    Q_PROPERTY(bool ElementDescriptionLink READ GetElementDescriptionLink WRITE SetElementDescriptionLink)
    Q_PROPERTY(bool ElementRecommendationLink READ GetElementRecommendationLink WRITE SetElementRecommendationLink)
    Q_PROPERTY(int ChartColor READ GetChartColor WRITE SetChartColor)
    Q_PROPERTY(int MaxTop100 READ GetMaxTop100 WRITE SetMaxTop100)
    Q_PROPERTY(QString GoogleAccount READ GetGoogleAccount WRITE SetGoogleAccount)
    Q_PROPERTY(QString GooglePassword READ GetGooglePassword WRITE SetGooglePassword)
    Q_CLASSINFO("default:Passive", "True")
    Q_CLASSINFO("default:MaxScanLevel", "65535")
    Q_CLASSINFO("default:MaxScanPages", "500")
    Q_CLASSINFO("default:MaxRankPages", "10")
    Q_CLASSINFO("default:MaxRankThreads", "3")
    Q_CLASSINFO("default:ReportCSS", "rcssBlue")
    Q_CLASSINFO("default:CompetitorMode", "cmAuto")
    Q_CLASSINFO("default:IncludeTOC", "True")
    Q_CLASSINFO("default:IncludeCompetitorsSummary", "True")
    Q_CLASSINFO("default:IncludeCompetitorsDetails", "False")
    Q_CLASSINFO("default:IncludeHistoryChart", "True")
    Q_CLASSINFO("default:ElementDescriptionLink", "True")
    Q_CLASSINFO("default:ElementRecommendationLink", "True")
    Q_CLASSINFO("default:ChartColor", "9715731")
    Q_CLASSINFO("default:MaxTop100", "50")

public:
    // Q_INVOKABLE lets Qt's meta-object system create a project through QMetaObject::newInstance
    // as well as by a direct call. The constructor has to set the five collection pointers
    // (submissions, top ten, check list, rank history, summary), because those fields have no
    // initial value and their getters return them unchecked.
    Q_INVOKABLE explicit TQVProject(QObject *owner = nullptr);

    QString GetTitle() const { return FTitle; }
    // Like the other setters written out in this class, this one only assigns the field. It does
    // not compare with the old value, mark the project modified or send a signal, so code that
    // edits a project has to see to that itself.
    void SetTitle(const QString &value) { FTitle = value; }
    QString GetURL() const { return FURL; }
    // Only the address changes here. The top-ten list, whose first page is the project's own home
    // page, is not renewed by this call; InitTop10 is a separate step. IsLocal reads the address
    // afresh each time and so follows at once.
    void SetURL(const QString &value) { FURL = value; }
    QString GetComments() const { return FComments; }
    void SetComments(const QString &value) { FComments = value; }
    QString GetDescriptionShort() const { return FDescriptionShort; }
    void SetDescriptionShort(const QString &value) { FDescriptionShort = value; }
    QString GetDescriptionLong() const { return FDescriptionLong; }
    void SetDescriptionLong(const QString &value) { FDescriptionLong = value; }
    int GetCategory() const { return FCategory; }
    void SetCategory(int value) { FCategory = value; }
    int GetWebType() const { return FWebType; }
    void SetWebType(int value) { FWebType = value; }
    int GetLanguage() const { return FLanguage; }
    void SetLanguage(int value) { FLanguage = value; }
    // Returned by value, so appending to the result changes only the caller's copy. To add a
    // keyword, take the list, change it and hand it back through SetKeywords. The same holds for
    // the other string list properties.
    QStringList GetKeywords() const { return FKeywords; }
    void SetKeywords(const QStringList &value) { FKeywords = value; }
    QString GetPrimaryKeyword() const { return FPrimaryKeyword; }
    // AllKeywords holds the words of this value, so the text and the word list have to change
    // together. Go through this setter rather than assigning FPrimaryKeyword alone.
    void SetPrimaryKeyword(const QString &value);
    QString GetPrimaryEngines() const { return FPrimaryEngines; }
    void SetPrimaryEngines(const QString &value) { FPrimaryEngines = value; }
    QString GetFirstName() const { return FFirstName; }
    void SetFirstName(const QString &value) { FFirstName = value; }
    QString GetLastName() const { return FLastName; }
    void SetLastName(const QString &value) { FLastName = value; }
    QString GetSalution() const { return FSalution; }
    void SetSalution(const QString &value) { FSalution = value; }
    // The project carries three separate logins: UserName with UserPassword, FTPUserName with
    // Password for the host, and GoogleAccount with GooglePassword. No setter copies one to
    // another, so take care to pick the pair that belongs to the task.
    QString GetUserName() const { return FUserName; }
    void SetUserName(const QString &value) { FUserName = value; }
    QString GetUserPassword() const { return FUserPassword; }
    void SetUserPassword(const QString &value) { FUserPassword = value; }
    QString GetGeneralEmail() const { return FGeneralEmail; }
    void SetGeneralEmail(const QString &value) { FGeneralEmail = value; }
    QString GetWebmasterEmail() const { return FWebmasterEmail; }
    void SetWebmasterEmail(const QString &value) { FWebmasterEmail = value; }
    QString GetCompany() const { return FCompany; }
    void SetCompany(const QString &value) { FCompany = value; }
    int GetCountry() const { return FCountry; }
    void SetCountry(int value) { FCountry = value; }
    QString GetState() const { return FState; }
    void SetState(const QString &value) { FState = value; }
    QString GetAddress() const { return FAddress; }
    void SetAddress(const QString &value) { FAddress = value; }
    QString GetPostCode() const { return FPostCode; }
    void SetPostCode(const QString &value) { FPostCode = value; }
    QString GetCity() const { return FCity; }
    void SetCity(const QString &value) { FCity = value; }
    QString GetPhone() const { return FPhone; }
    void SetPhone(const QString &value) { FPhone = value; }
    QString GetFax() const { return FFax; }
    void SetFax(const QString &value) { FFax = value; }
    QString GetMobile() const { return FMobile; }
    void SetMobile(const QString &value) { FMobile = value; }
    QString GetTollFree() const { return FTollFree; }
    void SetTollFree(const QString &value) { FTollFree = value; }
    QByteArray GetScreenshot() const { return FScreenshot; }
    void SetScreenshot(const QByteArray &value) { FScreenshot = value; }
    // The property names this type as QvModel::TLocationType because moc works with the type name
    // as written, and the full name can be found from outside the namespace. The short form here
    // means the same type. ReportCSS and CompetitorMode follow the same pattern.
    TLocationType GetLocationType() const { return FLocationType; }
    void SetLocationType(TLocationType value) { FLocationType = value; }
    QString GetLocalFolder() const { return FLocalFolder; }
    void SetLocalFolder(const QString &value) { FLocalFolder = value; }
    QString GetHostName() const { return FHostName; }
    void SetHostName(const QString &value) { FHostName = value; }
    int GetHostPort() const { return FHostPort; }
    void SetHostPort(int value) { FHostPort = value; }
    QString GetFTPUserName() const { return FFTPUserName; }
    void SetFTPUserName(const QString &value) { FFTPUserName = value; }
    // Belongs with HostName and FTPUserName, not with UserName. The text is returned as it was
    // set, so keep it out of logs and messages.
    QString GetPassword() const { return FPassword; }
    void SetPassword(const QString &value) { FPassword = value; }
    QString GetHostDir() const { return FHostDir; }
    void SetHostDir(const QString &value) { FHostDir = value; }
    bool GetPassive() const { return FPassive; }
    void SetPassive(bool value) { FPassive = value; }
    int GetLocationVerified() const { return FLocationVerified; }
    void SetLocationVerified(int value) { FLocationVerified = value; }
    bool GetNoAccess() const { return FNoAccess; }
    void SetNoAccess(bool value) { FNoAccess = value; }
    QString GetProjectID() const { return FProjectID; }
    // The identifier selects the project's data folder, so a new value points the project at
    // another folder. This setter does not move or delete what lies in the folder of the old
    // identifier.
    void SetProjectID(const QString &value) { FProjectID = value; }
    QStringList GetExcludedItems() const { return FExcludedItems; }
    void SetExcludedItems(const QStringList &value);
    QString GetDefaultPage() const { return FDefaultPage; }
    void SetDefaultPage(const QString &value) { FDefaultPage = value; }
    // The project owns the collection: change its items in place and do not delete it. There is no
    // setter, so the object can't be swapped from outside; the same goes for Top10Items,
    // SEOCheckList, RankHistoryItems and Summary.
    TEngineSubmissionItems *GetEngineSubmissionItems() const { return FEngineSubmissionItems; }
    TTop10Items *GetTop10Items() const { return FTop10Items; }
    int GetMaxScanLevel() const { return FMaxScanLevel; }
    void SetMaxScanLevel(int value);
    int GetMaxScanPages() const { return FMaxScanPages; }
    void SetMaxScanPages(int value);
    int GetMaxRankPages() const { return FMaxRankPages; }
    void SetMaxRankPages(int value);
    int GetMaxRankThreads() const { return FMaxRankThreads; }
    void SetMaxRankThreads(int value) { FMaxRankThreads = value; }
    QString GetReportDesc() const { return FReportDesc; }
    void SetReportDesc(const QString &value) { FReportDesc = value; }
    QString GetReportFooter() const { return FReportFooter; }
    void SetReportFooter(const QString &value) { FReportFooter = value; }
    QString GetReportLogo() const { return FReportLogo; }
    void SetReportLogo(const QString &value) { FReportLogo = value; }
    TReportCSSType GetReportCSS() const { return FReportCSS; }
    void SetReportCSS(TReportCSSType value) { FReportCSS = value; }
    QString GetReportCustomCSS() const { return FReportCustomCSS; }
    void SetReportCustomCSS(const QString &value) { FReportCustomCSS = value; }
    TSEOCheckList *GetSEOCheckList() const { return FSEOCheckList; }
    QStringList GetSelectedEngines() const { return FSelectedEngines; }
    void SetSelectedEngines(const QStringList &value) { FSelectedEngines = value; }
    QStringList GetSelectedKeywords() const { return FSelectedKeywords; }
    void SetSelectedKeywords(const QStringList &value) { FSelectedKeywords = value; }
    TRankHistoryItems *GetRankHistoryItems() const { return FRankHistoryItems; }
    QStringList GetUserURLs() const { return FUserURLs; }
    void SetUserURLs(const QStringList &value) { FUserURLs = value; }
    QStringList GetCompetitorURLs() const { return FCompetitorURLs; }
    void SetCompetitorURLs(const QStringList &value) { FCompetitorURLs = value; }
    // The property is marked STORED false, unlike SelectedEngines, so this choice belongs to the
    // project object in memory and not to its lasting state. SelectedPowerKeywords is treated the
    // same way.
    QStringList GetSelectedPowerEngines() const { return FSelectedPowerEngines; }
    void SetSelectedPowerEngines(const QStringList &value) { FSelectedPowerEngines = value; }
    QStringList GetSelectedPowerKeywords() const { return FSelectedPowerKeywords; }
    void SetSelectedPowerKeywords(const QStringList &value) { FSelectedPowerKeywords = value; }
    QString GetCustomerTemplate() const { return FCustomerTemplate; }
    void SetCustomerTemplate(const QString &value) { FCustomerTemplate = value; }
    QString GetSubmissionTemplate() const { return FSubmissionTemplate; }
    void SetSubmissionTemplate(const QString &value) { FSubmissionTemplate = value; }
    QString GetReportTemplate() const { return FReportTemplate; }
    void SetReportTemplate(const QString &value);
    bool GetLogActive() const { return FLogActive; }
    void SetLogActive(bool value) { FLogActive = value; }
    QStringList GetActivityLog() const { return FActivityLog; }
    // Replaces the whole log and does not look at LogActive, so code that records an entry has to
    // check the flag first. Adding one line means reading the list, appending to the copy and
    // setting it again.
    void SetActivityLog(const QStringList &value) { FActivityLog = value; }
    bool GetScanSubdomains() const { return FScanSubdomains; }
    void SetScanSubdomains(bool value) { FScanSubdomains = value; }
    QString GetTextToSkip() const { return FTextToSkip; }
    void SetTextToSkip(const QString &value) { FTextToSkip = value; }
    QString GetFolderToSkip() const { return FFolderToSkip; }
    void SetFolderToSkip(const QString &value) { FFolderToSkip = value; }
    QString GetCleanSessionID() const { return FCleanSessionID; }
    void SetCleanSessionID(const QString &value) { FCleanSessionID = value; }
    bool GetExternalLinks() const { return FExternalLinks; }
    void SetExternalLinks(bool value) { FExternalLinks = value; }
    TSummary *GetSummary() const { return FSummary; }
    TCompetitorMode GetCompetitorMode() const { return FCompetitorMode; }
    void SetCompetitorMode(TCompetitorMode value) { FCompetitorMode = value; }
    bool GetIncludeTOC() const { return FIncludeTOC; }
    void SetIncludeTOC(bool value) { FIncludeTOC = value; }
    bool GetIncludeCompetitorsSummary() const { return FIncludeCompetitorsSummary; }
    void SetIncludeCompetitorsSummary(bool value) { FIncludeCompetitorsSummary = value; }
    bool GetIncludeCompetitorsDetails() const { return FIncludeCompetitorsDetails; }
    void SetIncludeCompetitorsDetails(bool value) { FIncludeCompetitorsDetails = value; }
    bool GetIncludeHistoryChart() const { return FIncludeHistoryChart; }
    void SetIncludeHistoryChart(bool value) { FIncludeHistoryChart = value; }
    bool GetElementDescriptionLink() const { return FElementDescriptionLink; }
    void SetElementDescriptionLink(bool value) { FElementDescriptionLink = value; }
    bool GetElementRecommendationLink() const { return FElementRecommendationLink; }
    void SetElementRecommendationLink(bool value) { FElementRecommendationLink = value; }
    int GetChartColor() const { return FChartColor; }
    void SetChartColor(int value) { FChartColor = value; }
    int GetMaxTop100() const { return FMaxTop100; }
    void SetMaxTop100(int value) { FMaxTop100 = value; }
    QString GetGoogleAccount() const { return FGoogleAccount; }
    void SetGoogleAccount(const QString &value) { FGoogleAccount = value; }
    QString GetGooglePassword() const { return FGooglePassword; }
    void SetGooglePassword(const QString &value) { FGooglePassword = value; }

    // The pointer starts as null, so test it before use. The project owns the object; callers only
    // borrow it.
    TSiteAnalysisItem *AnalysisItem() const { return FAnalysisItem; }
    // The words of PrimaryKeyword.
    const QStringList &AllKeywords() const { return FAllKeywords; }
    // Filled and read by the rating view.
    QStringList RatingHistory;

    // The queries of the latest ranking run; a first run is added when there is none.
    TEngineQueryItems *QueryItems();

    // Exclusions are kept as strings in ExcludedItems, not as pointers to items, which is what
    // lets them be stored with the project. The item is passed as const and serves only to say
    // which entry is meant.
    void AddExcludedItem(const TsviValueItem *item);
    void RemoveExcludedItem(const TsviValueItem *item);
    // Asks about the same list that AddExcludedItem and RemoveExcludedItem maintain, and as a
    // const method leaves it unchanged.
    bool IsItemExcluded(const TsviValueItem *item) const;

    // The file behind a page address of the site; never outside the site's folder. Whether it
    // is the page's own file or a name changed to fit is in GetFileOnServer's Fit.
    QString GetFileNameOnServer(const QString &url) const { return GetFileOnServer(url).Path; }
    // Use this rather than GetFileNameOnServer when it matters that the file really is the page's
    // own, for instance before overwriting it. The shorter call returns Path alone and drops Fit,
    // so an adapted name can't be told from an exact one there.
    TSiteFile GetFileOnServer(const QString &url) const;
    // The folder those files lie below, with a trailing "/".
    QString GetFolderOnServer() const;
    // Takes a file name, whereas GetFileOnServer takes a page address; the two arguments are not
    // interchangeable although both are plain strings.
    QString GetPathOnServer(const QString &fileName) const;
    // The transfer protocol of the location; never stored.
    TFTPServerType GetFTPProtocol() const { return FLocationType == tlSFTP ? ftpstSFTP : ftpstFTP; }
    bool IsLocal() const { return FURL.contains(QLatin1String("file://")); }

    // The first top-ten page is the project's own home page.
    void InitTop10();

    // Saves the analysis as "<directory>/yyyyMMddhhmm.adb"; a second one in the same minute
    // replaces the first.
    void SaveCurrentAnalysis(const QString &directory);
    // Fetch AnalysisItem again after this call instead of going on with a pointer taken earlier,
    // since the project has one current analysis and this call begins another.
    void StartNewAnalysis();
    int TotalErrorsCount() const;
    // Selects the engines not listing the site and last submitted more than 30 days ago.
    void UpdateSubmissionRec();
    // Summary is a stored result, not something worked out on each read. The setters written out
    // in this class do not call this, so it has to be called once the data behind the summary has
    // changed.
    void UpdateSummary();

    using TBaseComponentStorage::LoadFromFile;
    using TBaseComponentStorage::SaveToFile;
    // Also raises EStorageError when the file holds no project record (LastLoad tells
    // whether the record was read to its end).
    void LoadFromFile(const QString &fileName) override;
    // Written readable by the owner only: the file holds passwords as typed.
    void SaveToFile(const QString &fileName) override;
    // Writing to a stream does not go through SaveToFile, so the owner-only file permission and
    // the promise behind Saved belong to the file form. Code that streams a project has to protect
    // the output itself, as the passwords are part of the properties.
    void SaveToStream(QIODevice &stream) override;

signals:
    // SaveToFile has written the project: a later open finds it as it is now. Files kept
    // beside the project that must match it follow it then, not before.
    void Saved();

protected:
    void Loaded() override;
    // Only what travels as a child object belongs here, which is the current analysis. The owned
    // collections are already published as properties; listing them here too would offer them to
    // storage a second time.
    QList<QObject *> GetChildren() const override;
    // Only an analysis may travel as the project's child object.
    QObject *CreateChildComponent(const QString &className) override;

private:
    // Keeps the rule that a project has one analysis, the last, which is the one FAnalysisItem
    // points to. The file format relies on it, since it has room for a single child object.
    void KeepLastAnalysisOnly();

    QString FTitle;
    QString FURL;
    QString FComments;
    QString FDescriptionShort;
    QString FDescriptionLong;
    int FCategory = 0;
    int FWebType = 0;
    int FLanguage = 0;
    QStringList FKeywords;
    QString FPrimaryKeyword;
    QString FPrimaryEngines;
    QString FFirstName;
    QString FLastName;
    QString FSalution;
    QString FUserName;
    QString FUserPassword;
    QString FGeneralEmail;
    QString FWebmasterEmail;
    QString FCompany;
    int FCountry = 0;
    QString FState;
    QString FAddress;
    QString FPostCode;
    QString FCity;
    QString FPhone;
    QString FFax;
    QString FMobile;
    QString FTollFree;
    // The bytes themselves are held in the project and not a path to a file, so a large picture
    // makes each saved project file larger.
    QByteArray FScreenshot;
    // A new project starts as local. GetFTPProtocol turns tlSFTP into ftpstSFTP and every other
    // value, tlLocal included, into ftpstFTP, so check the location type first to learn whether a
    // transfer applies at all.
    TLocationType FLocationType = tlLocal;
    QString FLocalFolder;
    QString FHostName;
    // 21 is the standard FTP port. SetLocationType does not touch this field, so a switch to
    // tlSFTP leaves 21 in place until SetHostPort is called, with 22 as the usual SFTP port.
    int FHostPort = 21;
    QString FFTPUserName;
    QString FPassword;
    // Starts at the root of the server, so the path is not empty before the user has chosen a
    // folder.
    QString FHostDir = QStringLiteral("/");
    bool FPassive = true;
    // An int and not a bool, with 0 as the starting value. The setters for host, port, login,
    // folder and location type leave it alone, so a result noted for the old location stays until
    // SetLocationVerified is called.
    int FLocationVerified = 0;
    bool FNoAccess = false;
    // Empty in a new object until one is assigned. GetProjectDataFolder replaces an invalid
    // identifier and marks the project modified; if the project is then not saved, the next load
    // knows nothing of the new folder. Two projects with the same identifier would share one
    // folder.
    QString FProjectID;
    QStringList FExcludedItems;
    QString FDefaultPage;
    // Has no initial value here, unlike FAnalysisItem, so it must be set by the constructor before
    // anything reads it. As a child of the project it is deleted along with it.
    TEngineSubmissionItems *FEngineSubmissionItems; // owned (child)
    TTop10Items *FTop10Items; // owned (child)
    // So high that with the initial values the page limit of 500 is what normally ends a crawl: a
    // site would need pages 65535 levels deep to reach this one first.
    int FMaxScanLevel = 65535;
    int FMaxScanPages = 500;
    int FMaxRankPages = 10;
    int FMaxRankThreads = 3;
    QString FReportDesc;
    QString FReportFooter;
    QString FReportLogo;
    TReportCSSType FReportCSS = rcssBlue;
    QString FReportCustomCSS;
    TSEOCheckList *FSEOCheckList; // owned (child)
    QStringList FSelectedEngines;
    QStringList FSelectedKeywords;
    TRankHistoryItems *FRankHistoryItems; // owned (child)
    QStringList FUserURLs;
    QStringList FCompetitorURLs;
    QStringList FSelectedPowerEngines;
    QStringList FSelectedPowerKeywords;
    QString FCustomerTemplate;
    QString FSubmissionTemplate;
    QString FReportTemplate;
    bool FLogActive = false;
    QStringList FActivityLog;
    bool FScanSubdomains = false;
    QString FTextToSkip;
    QString FFolderToSkip;
    // One string with two names parted by a semicolon, "sid" and "jsessionid". Further names are
    // added in the same form, for example "sid;jsessionid;token". This start value has no
    // "default:" class info, unlike the limits and report options.
    QString FCleanSessionID = QStringLiteral("sid;jsessionid");
    bool FExternalLinks = false;
    TSummary *FSummary; // owned (child)
    TCompetitorMode FCompetitorMode = cmAuto;
    bool FIncludeTOC = true;
    bool FIncludeCompetitorsSummary = true;
    bool FIncludeCompetitorsDetails = false;
    bool FIncludeHistoryChart = true;
    bool FElementDescriptionLink = true;
    bool FElementRecommendationLink = true;
    int FChartColor = 9715731;
    int FMaxTop100 = 50;
    QString FGoogleAccount;
    QString FGooglePassword;
    // Not a property, so loading can't fill it by name: the analysis arrives as a child object and
    // this pointer then has to be aimed at it.
    TSiteAnalysisItem *FAnalysisItem = nullptr; // owned component, the last one
    // Derived from FPrimaryKeyword and not stored on its own. AllKeywords returns a reference to
    // this very list, so a caller that keeps the reference sees later changes and must not use it
    // after the project is gone; take a copy to keep the words.
    QStringList FAllKeywords;
    // Lives only in memory: without a property it is not stored, and it is false again in each
    // newly created project object.
    bool FProjectIDRenewed = false;
};

// The project open in the main window (nullptr when none); set by the main window.
TQVProject *CurrentProject();
// Pass nullptr when the open project closes, before it is deleted. CurrentProject hands the plain
// pointer to its callers, and HighlightKeywords takes its keywords from the same project, so what
// is set here affects code that never receives a project as an argument.
void SetCurrentProject(TQVProject *project);

// HighlightKeywords over the keywords of the open project.
QString HighlightKeywords(const QString &text);

// The project's data folder, created. A project without a valid identifier gets a new one
// first (and is marked modified, so the folder stays its own); no project gives TempFolder.
QString GetProjectDataFolder(TQVProject *project);
// Deletes the project's data folder with all content; nothing for an invalid identifier.
bool DeleteProjectDataFolder(const TQVProject *project);
