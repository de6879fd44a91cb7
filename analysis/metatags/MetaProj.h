#pragma once
// The meta-tag project: the META tags of one page, their HTML text in one of three document
// type forms, the ".mtg" file (that text, one tag a line), the reading of the META tags of any
// HTML text, and the insertion of the tags into HTML files in place of the ones they carry.
// Ordinary tags are one per NAME (or HTTP-EQUIV); Dublin Core tags ("DC." names) are kept
// only with UseDC. The list views that show the tags are reached through TMetaTagListView,
// so the project works without widgets.
//
// Deliberate choices: a double quote in a value is always written as "&quot;" (a value
// must never end its attribute early); a ".mtg" whose text the single-byte code page cannot
// hold is written as UTF-8 with a byte order mark; insertion keeps the page's character set,
// its own empty lines and its character set declarations (META with neither NAME nor
// HTTP-EQUIV, or the content type) where they stand, puts the new block just behind the head
// tag and those declarations (a head on one line is split there, every other byte stays), and
// replaces a nameless element only by a generated one of the same HTTP-EQUIV. Only the head's
// own META elements are read, replaced or moved (FindPageMetas): one inside NOSCRIPT,
// TEMPLATE or an inline drawing, or in the body (behind a DIV of a page without BODY tag too),
// stays as it is, and so does one that a server page's code writes (on a line with its code,
// in a block of it, or in one of its tags).

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QDate;

namespace qvMetaTags {

struct TPageLine;

// Tag names, equivalents and schemes compare without regard to letter case.
inline bool SameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The kind of a tag, by its NAME (MetaTagType).
enum THistoryType {
    dcSimple = 0,
    dcDate = 1,
    dcLanguage = 2,
    dcType = 3,
    dcSubject = 4,
    dcDescription = 5,
    dcFormat = 6,
    dcIdentifier = 7,
    dcSource = 8,
    dcRelation = 9,
    dcRights = 10,
    dcStandart = 11, // an ordinary META tag
};

enum TDTDVersion { dtdHTML32, dtdHTML401, dtdXHTML1 };

THistoryType MetaTagType(const QString &name);

// The characters written as HTML 4.01 entities when a project encodes (the ampersand is not
// among them, so entities already in a content stay as they are).
struct TSpecialSimbol {
    char16_t Char;
    const char *Entity;
};
const TSpecialSimbol *SpecialSimbols(int *count);
bool HasSpecialSimbol(const QString &text);
QString EncodeSpecialSimbols(const QString &text);

// The user's short date format, its year always with four digits so that a date read back
// keeps its century; "expires" dates are stored in it.
QString ShortDateText(const QDate &date);
QDate ShortDateFromText(const QString &text);

// One META element as the document type writes it: with a scheme the scheme form, else with
// a name the name form, else the http-equiv form. XHTML writes the scheme, name and
// http-equiv in lower case.
QString MetaElementText(TDTDVersion dtd, const QString &scheme, const QString &name, const QString &equiv,
                        const QString &content);
// The link line that announces the Dublin Core schema, without line end.
QString DublinCoreSchemaLink(TDTDVersion dtd);

// The text of an HTML file, decoded with its own character set. Raises EStorageError
// ("Could not find file ...") for a missing or unreadable file.
QString ReadHTMLFile(const QString &fileName);

// One row of a tag list view: the NAME (or the HTTP-EQUIV), content, scheme, http-equiv.
struct TMetaTagRow {
    QString Caption;
    QString Content;
    QString Schema;
    QString Equiv;
    bool Checked = false;
};

// A list view that shows tags. The handle AddRow returns names the row in later calls.
class TMetaTagListView {
public:
    virtual ~TMetaTagListView() = default;
    virtual void *AddRow(const TMetaTagRow &row) = 0;
    virtual void UpdateRow(void *row, const TMetaTagRow &values) = 0;
    virtual void RemoveRow(void *row) = 0;
};

class TMetaProj;

class TMetaTag : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ GetName WRITE SetName)
    Q_PROPERTY(QString Equiv READ GetEquiv WRITE SetEquiv)
    Q_PROPERTY(QString Content READ GetContent WRITE SetContent)
    Q_PROPERTY(QString Schema READ GetSchema WRITE SetSchema)
    Q_PROPERTY(int MetaType READ GetMetaType)

public:
    explicit TMetaTag(TMetaProj *owner);

    QString GetName() const { return FName; }
    void SetName(const QString &value);
    QString GetEquiv() const { return FEquiv; }
    void SetEquiv(const QString &value);
    // The content as written: an "expires" date as an Internet date (an unreadable one
    // becomes "NEVER"), other contents with entities when Encode is set.
    QString GetContent();
    void SetContent(const QString &value);
    // The content as stored.
    QString StoredContent() const { return FContent; }
    QString GetSchema() const { return FSchema; }
    void SetSchema(const QString &value);
    int GetMetaType() const { return fType; }
    THistoryType Type() const { return fType; }
    bool GetGenerated() const { return FGenerated; }
    void SetGenerated(bool value);
    bool GetEncode() const { return FEncode; }
    void SetEncode(bool value) { FEncode = value; }
    int ID() const { return FID; }
    // NAME or HTTP-EQUIV is "expires".
    bool IsExpires() const;

    void *GenerateItem() const { return FGenerateItem; }
    void *NodeListItem() const { return FNodeListItem; }

private:
    friend class TMetaProj;

    TMetaProj *FOwner; // owns this tag
    QString FName;
    QString FEquiv;
    QString FContent;
    QString FSchema;
    int FID = 0;
    bool FGenerated = true;
    THistoryType fType = dcStandart;
    void *FNodeListItem = nullptr; // row in the owner's NodeList
    void *FGenerateItem = nullptr; // row in the owner's GenerateList
    bool FEncode = false;
};

// What an insertion left to the page's server: the META elements it writes, as written, and the
// generated tags not written because one of them has their name.
struct TInsertNotes {
    QStringList Kept;
    QStringList NotWritten;
};

class TMetaProj : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Content READ GetContent WRITE SetContent)
    Q_PROPERTY(bool Encode READ GetEncode WRITE SetEncode)
    Q_PROPERTY(bool UseDC READ GetUseDC WRITE SetUseDC)

public:
    explicit TMetaProj(QObject *parent = nullptr);
    ~TMetaProj() override;

    int Count() const { return int(FTags.size()); }
    TMetaTag *GetTag(int index) const { return FTags.value(index); }
    // Frees every tag with its rows; Encode off, no file name.
    void Clear();
    void Delete(int index);

    // Adds a tag or updates the ordinary tag of that NAME (or HTTP-EQUIV); a Dublin Core tag
    // without UseDC is ignored (nullptr).
    TMetaTag *AddTag(const QString &AName, const QString &AContent, const QString &AEquiv, const QString &ASchema);
    TMetaTag *GetStandartTag(const QString &AName, const QString &AEquiv) const;
    void SetStandartTag(const QString &AName, const QString &AContent, const QString &AEquiv);
    void SetStandartGenetation(bool ADoIt);
    void SetGenerateItem(TMetaTag *AMetaTag);
    // Some tag's trimmed content holds a character of SpecialSimbols.
    bool HasSpecialSimbols() const;

    // The generated tags, one a line with CR LF.
    QString GetContent();
    // Replaces every tag by the META tags of the HTML text.
    void SetContent(const QString &value) { LoadFromString(value); }
    void LoadFromString(const QString &Source);
    // Raises EStorageError for a missing or unreadable file.
    void LoadFromFile(const QString &FileName);
    // Writes GetContent; a name without extension gets ".mtg". Raises EStorageError.
    void SaveToFile(const QString &FileName);
    // 0 inserted, 1 no line with a bare head tag (lines unchanged), 2 empty document. The
    // META elements that the page's server writes stay where they are, and no generated tag
    // of their name is written beside them; notes, when given, gets both after an insertion.
    int InsertInHTMLStrings(QStringList &AStrings, TInsertNotes *notes = nullptr);
    // 0 inserted, 1 no head line (file unchanged), 2 no such file, 3 the file could not be
    // written (unchanged), 4 the file's bytes cannot be read so that they are written back
    // (unchanged).
    int InsertInHTMLFile(const QString &FileName, TInsertNotes *notes = nullptr);

    bool GetEncode() const { return FEncode; }
    void SetEncode(bool value);
    bool GetUseDC() const { return FUseDC; }
    void SetUseDC(bool value) { FUseDC = value; }
    TDTDVersion DTDVersion() const { return FDTDVersion; }
    void SetDTDVersion(TDTDVersion value) { FDTDVersion = value; }
    QString CurrentFileName() const { return FCurrentFileName; }
    TMetaTagListView *GenerateList() const { return FGenerateList; }
    void SetGenerateList(TMetaTagListView *view) { FGenerateList = view; }
    TMetaTagListView *NodeList() const { return FNodeList; }
    void SetNodeList(TMetaTagListView *view) { FNodeList = view; }
    void SetOnLoadDokument(std::function<void()> handler) { FOnLoadDokument = std::move(handler); }

private:
    friend class TMetaTag;
    void RefreshRows(TMetaTag *tag);
    void RemoveRows(TMetaTag *tag);
    TMetaTagRow GenerateRow(TMetaTag *tag) const;
    int InsertInLines(QList<TPageLine> &lines, TInsertNotes *notes);

    QList<TMetaTag *> FTags; // owned
    bool FEncode = false;
    bool FUseDC = false;
    TDTDVersion FDTDVersion = dtdXHTML1;
    QString FCurrentFileName;
    TMetaTagListView *FGenerateList = nullptr; // not owned
    TMetaTagListView *FNodeList = nullptr;     // not owned
    void *FStandardRow = nullptr;              // the shared row of ordinary tags with UseDC
    std::function<void()> FOnLoadDokument;
};

} // namespace qvMetaTags
