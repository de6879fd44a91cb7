#pragma once
// Search result pages and the pages they rank.
//
// Result page reading (qvRankThreadResults.cpp): the one place where an engine definition
// becomes result page addresses and a loaded result page becomes its ordered result
// addresses. Pure functions of the main thread; they know nothing of browsers, projects or
// rankings, so the ranking run, the keyword analyzer and the website analysis load the pages
// themselves and call them. Calling order over several pages:
//
//     double page = engine.GetStartNextMatches();
//     int count = 0;
//     QStringList results;
//     QString url = BuildSearchURL(engine, keyword);
//     do {
//         source = <load url>;
//         more = ExtractResults(source, engine, results, count, limit);
//         if (more)
//             url = BuildNextURL(engine, keyword, page);
//     } while (more);
//
// Deliberate deviations from the engine-table rules as first written:
// - the search term is percent-encoded word by word (UTF-8), so "&", "#" or "+" in a keyword
//   stay part of the term instead of changing the query;
// - an address that is empty after cleaning, or longer than kMaxResultAddress, is neither
//   counted nor listed;
// - result addresses are percent-decoded as UTF-8 where the escaped bytes are valid UTF-8,
//   else as Windows-1252;
// - an engine that numbers every page from 1 but has no page size counts a page as not full;
// - the message loop runs about every 20 ms of a scan rather than after every address.
//
// TTop10Item: one top-ranked page of a keyword with its on-page facts (title, meta tags,
// headings, bold texts, images, links, scripts, styles, frames, comments), and the project's
// list of them. Only the address is stored; every figure is computed again from the page source.

#include "persist/zbCollections.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TEngineInfo;

// The term as it goes into an address: blanks and control characters trimmed, every inner
// blank a "+", every other character outside letters, digits and "-._~" percent-encoded.
QString EncodeSearchTerm(const QString &term);
// The first result page: the encoded term replaces every ParamMark + "SEARCHTERM" of URL
// (letter case ignored).
QString BuildSearchURL(const TEngineInfo &engine, const QString &term);
// The next result page from URLNext: the term as above, ParamMark + "PERPAGE" by the start
// value that `page` gives (rule chosen by the trimmed Params text "0", "1" or other); then
// `page` advances by one (never to 0).
QString BuildNextURL(const TEngineInfo &engine, const QString &term, double &page);
// The longest result address taken, in characters: servers refuse request lines longer than
// about 8 KB, so a longer one cannot be a page's address.
inline constexpr qsizetype kMaxResultAddress = 8192;
// Appends the result addresses of one page to `results` and counts them in `count` (the
// running number of results of the whole search, 0 before its first page), stopping at
// `limit` or the engine's MaxAllowedMatches. True when a further page should be read.
bool ExtractResults(const QString &source, const TEngineInfo &engine, QStringList &results, int &count,
                    int limit);
// `results` becomes the first ten result addresses of the page.
void ExtractFirstResults(const QString &source, const TEngineInfo &engine, QStringList &results);

class TTop10Item : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString URL READ GetURL WRITE SetURL)

public:
    Q_INVOKABLE explicit TTop10Item(QObject *parent = nullptr);

    // Reads the file, decodes it with its own character set (byte order mark, META, UTF-8
    // check) and analyses it. Never throws: a failure leaves Loaded false.
    void LoadFromFile(const QString &fileName);
    // The same for bytes fetched over HTTP, with the response's Content-Type value.
    void LoadFromData(const QByteArray &bytes, const QByteArray &contentType = {});
    // Analyses a page that is already text; sets Loaded at the end.
    void ParseHTMLSource(const QString &html);

    const QString &GetURL() const { return FURL; }
    void SetURL(const QString &value) { FURL = value; }
    bool GetLoaded() const { return FLoaded; }
    const QString &GetDocSource() const { return FDocSource; }
    void SetDocSource(const QString &value) { FDocSource = value; }
    const QString &GetTitle() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    const QString &GetDuplicatedTitle() const { return FDuplicatedTitle; }
    void SetDuplicatedTitle(const QString &value) { FDuplicatedTitle = value; }
    const QString &GetDescription() const { return FDescription; }
    void SetDescription(const QString &value) { FDescription = value; }
    const QString &GetKeywords() const { return FKeywords; }
    void SetKeywords(const QString &value) { FKeywords = value; }
    const QString &GetRobots() const { return FRobots; }
    void SetRobots(const QString &value) { FRobots = value; }
    const QString &GetRefresh() const { return FRefresh; }
    void SetRefresh(const QString &value) { FRefresh = value; }
    const QString &GetBody() const { return FBody; }
    void SetBody(const QString &value) { FBody = value; }
    const QString &GetEncoding() const { return FEncoding; }
    void SetEncoding(const QString &value) { FEncoding = value; }
    const QString &GetHTML() const { return FHTML; }
    void SetHTML(const QString &value) { FHTML = value; }

    const QStringList &GetDuplicatedMeta() const { return FDuplicatedMeta; }
    void SetDuplicatedMeta(const QStringList &value) { FDuplicatedMeta = value; }
    const QStringList &GetH1s() const { return FH1s; }
    void SetH1s(const QStringList &value) { FH1s = value; }
    const QStringList &GetHNs() const { return FHNs; }
    void SetHNs(const QStringList &value) { FHNs = value; }
    const QStringList &GetBolds() const { return FBolds; }
    void SetBolds(const QStringList &value) { FBolds = value; }
    const QStringList &GetAlts() const { return FAlts; }
    void SetAlts(const QStringList &value) { FAlts = value; }
    const QStringList &GetComments() const { return FComments; }
    void SetComments(const QStringList &value) { FComments = value; }
    const QStringList &GetLinks() const { return FLinks; }
    void SetLinks(const QStringList &value) { FLinks = value; }

    int Geth1() const { return Fh1; }
    void Seth1(int value) { Fh1 = value; }
    int Geth2() const { return Fh2; }
    void Seth2(int value) { Fh2 = value; }
    int Geth3() const { return Fh3; }
    void Seth3(int value) { Fh3 = value; }
    // 64 bits: a few large images already pass the range of a 32-bit sum.
    qint64 GetImagesArea() const { return FImagesArea; }
    void SetImagesArea(qint64 value) { FImagesArea = value; }
    int GetFramesCount() const { return FFramesCount; }
    void SetFramesCount(int value) { FFramesCount = value; }
    int GetEmbeddedCSSs() const { return FEmbeddedCSSs; }
    void SetEmbeddedCSSs(int value) { FEmbeddedCSSs = value; }
    int GetExternalCSS() const { return FExternalCSS; }
    void SetExternalCSS(int value) { FExternalCSS = value; }
    int GetScriptsCount() const { return FScriptsCount; }
    void SetScriptsCount(int value) { FScriptsCount = value; }
    int GetExternalScripts() const { return FExternalScripts; }
    void SetExternalScripts(int value) { FExternalScripts = value; }
    int GetEmbeddedScripts() const { return FEmbeddedScripts; }
    void SetEmbeddedScripts(int value) { FEmbeddedScripts = value; }
    int GetSessionIDCount() const { return FSessionIDCount; }
    void SetSessionIDCount(int value) { FSessionIDCount = value; }
    int GetNoFollowCount() const { return FNoFollowCount; }
    void SetNoFollowCount(int value) { FNoFollowCount = value; }
    int GetImageCount() const { return FImageCount; }
    void SetImageCount(int value) { FImageCount = value; }
    int GetImagesWithAlt() const { return FImagesWithAlt; }
    void SetImagesWithAlt(int value) { FImagesWithAlt = value; }

private:
    QString FURL;
    bool FLoaded = false;
    QString FDocSource;
    QString FTitle;
    QString FDuplicatedTitle;
    QString FDescription;
    QString FKeywords;
    QString FRobots;
    QString FRefresh;
    QStringList FDuplicatedMeta;
    QStringList FH1s;
    int Fh1 = 0;
    int Fh2 = 0;
    int Fh3 = 0;
    QStringList FHNs;
    QStringList FBolds;
    QString FBody; // the body's words as read (VisibleText), entities decoded
    QStringList FAlts;
    qint64 FImagesArea = 0;
    QStringList FComments;
    int FFramesCount = 0;
    int FEmbeddedCSSs = 0;
    int FExternalCSS = 0;
    int FScriptsCount = 0;
    int FExternalScripts = 0;
    int FEmbeddedScripts = 0;
    QStringList FLinks;
    int FSessionIDCount = 0;
    int FNoFollowCount = 0;
    int FImageCount = 0;
    int FImagesWithAlt = 0;
    QString FEncoding;
    QString FHTML;
};

class TTop10Items : public TTypedCollection<TTop10Item>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};
