#pragma once
// The advanced HTML editor: one file of the site as source text or as a form of its title and
// META tags, with tool lists of its headings, links and images, Tidy's findings, the broken
// links a crawl reported and a browser preview; saving writes the file and, for the site
// tools, copies or uploads it to the publishing location.

#include "html/HTMLPageFile.h"
#include "html/HTMLParser.h"
#include "qvHTMLEditorLogic.h"

#include <QDialog>
#include <QHash>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QTreeView;
class QsciScintilla;
class TWebBrowser2;
class TsviValueItem;

namespace qv {

class TEditorSearch;
class TMetatagTextField;
class TPageSourceEdit;
class TToolListModel;
class TSourcePrinter;

class TfrmHTMLEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHTMLEditor(QWidget *parent = nullptr);
    ~TfrmHTMLEditor() override;

    // Arguments of EditHTMLFile, set before the window is shown.
    QString FLocalFile;
    QString FRemoteFile;
    bool FUpload = false;
    TsviValueItem *FItem = nullptr; // not owned
    QString FBaseURL;
    QString FExtraData;
    int FLine = 0;
    int FCol = 0;
    int FMode = 0;

    bool FModified = false;
    bool FUpdated = false;
    // The file's character set and byte order mark, in which it is written back.
    TPageEncoding FEncoding;
    // The file cannot be written back as it was read (see TPageFileText): it is shown read-only.
    bool FCannotWriteBack = false;
    int FTool = 0;

    void InitializeFile(const QString &fileName);
    // Writes the editor's text in the file's character set; throws where that lacks one of its
    // characters, so that none is saved as a substitute.
    void BufferToDisk(const QString &fileName);
    // False when the file was not saved: the save failed (the user was told) or no name was
    // chosen.
    bool SaveFile();
    // False when the file was not written or not uploaded (the user was told).
    bool IntSaveFile(const QString &fileName);
    bool SaveFileAs();
    void SetMode(int mode);
    void UpdateTool();
    void RunTool();
    bool CanCloseFile();
    void LocateProblem();
    void UpdateActions();
    QAction *Action(const QString &name) const { return FActions.value(name); }

    // Source page
    QTabWidget *PageControl = nullptr;
    QsciScintilla *meFile = nullptr;
    // Metatags page
    QLineEdit *edtTitle = nullptr;
    QPlainTextEdit *memKeywords = nullptr;
    QPlainTextEdit *memDescription = nullptr;
    QComboBox *cbRobots = nullptr;
    QGroupBox *gbRefresh = nullptr;
    QLineEdit *edtRefreshURL = nullptr;
    QSpinBox *seRefreshDelay = nullptr;
    // Says why fields are read-only when the page's server writes what they show.
    QLabel *lblServerFields = nullptr;
    // Tools panel
    QTabWidget *PageControl1 = nullptr;
    QWidget *tsHeadings = nullptr;
    QWidget *tsLinks = nullptr;
    QWidget *tsImages = nullptr;
    QWidget *tsValidator = nullptr;
    QWidget *tsPreview = nullptr;
    QTreeView *lvHeadings = nullptr;
    QTreeView *lvLinks = nullptr;
    QTreeView *lvAlts = nullptr;
    QTreeView *lvValidator = nullptr;
    TWebBrowser2 *wbPreview = nullptr; // made when the preview is first shown
    // Optimization details
    QWidget *pnlRecommendations = nullptr;
    QLabel *lblElement = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblDetails = nullptr;
    QLabel *lblCopyToClipboard = nullptr;
    QStatusBar *StatusBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolBar *ToolBar2 = nullptr;

    // The list of a tool, nullptr for none, and its rows.
    QTreeView *ToolList(int tool) const;
    static TToolListModel *Rows(const QTreeView *list);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateActions();
    void CreateSourcePage();
    // meFile as the page source it is, which holds the page's stray bytes.
    TPageSourceEdit *PageSource() const;
    void CreateMetatagsPage();
    void CreateToolsPanel();
    void CreateDetailsPanel();
    void CreateToolBars();
    QAction *MakeAction(const QString &name, const QString &shortcut = {});
    void ApplyLexer();
    void PageChanged(int index);
    // The fields of the Metatags page, as bits.
    enum TMetatagField { mfTitle = 1, mfDescription = 2, mfKeywords = 4, mfRobots = 8, mfRefresh = 16, mfAll = 31 };
    // Writes the given fields into the source; false when the page has no place for a value
    // typed in one of them (the source then lacks it; the user is not told here).
    bool MetatagsToSource(int fields);
    // The name of the META a field writes ("Description"); none for the title.
    static QString MetaName(int field);
    // Puts back the title or META, as it was read, of each of the fields that shows again what
    // it was read with; gives those fields.
    int PutBackAsRead(int fields);
    // The fields' values were written to the file: later changes are told from them.
    void MetatagsSaved();
    // Writes the fields a save needs into the source: those the user changed on the Metatags
    // page, on the HTML page those typed that had no place (the user may have added a head
    // since).
    bool PlaceMetatagsForSave();
    void SourceToMetatags();
    // Whether the file's character set holds the editor's text, or the user had the characters
    // it lacks written as references; false when the user went back to the text.
    bool HoldsWhatWasTyped();
    // A step of the source's undo history that changes nothing, at the caret: an undo or a redo
    // that ends with it leaves the caret there.
    void MarkCaretForUndo();
    // The fields that stay as the page holds them (read from FParser's page): those whose title
    // or META the server writes where it stands, as Insert decides it, and those whose value a
    // field cannot show as its source holds it.
    int ServerFields();
    void FillToolLists();
    void RunValidator();
    void RunBrokenLinks();
    void ShowPreview();
    void PlaceCaret(QTreeView *list);
    void GoTo(int line, int col);
    void MarkLines();
    void MarkToolRows();
    void SortList(QTreeView *list, int column);
    void ShowDetails();
    void ApplyReadOnly();
    void SetModified();
    // Save and Save As are offered while the file holds unsaved edits.
    void UpdateSaveActions();
    void OpenFile();
    // A copy of the editor's text in `encoding` for a browser or Tidy, a character it lacks
    // written as its substitute, a stray byte the encoding does not keep as U+FFFD.
    void WriteCopy(const QString &fileName, const TPageEncoding &encoding);
    void PreviewInBrowser();
    void StartExternalEditor();
    void Print(bool preview);
    void PageSetup();
    TSourcePrinter &Printer();
    QString PreviewFile();
    QString PrivateFolder();
    void FieldChanged();
    void MetatagEdited(int field);
    // AsSaved: what the last save wrote, or what the field was filled with from the source until
    // a save (nothing to write); AsRead: what it was filled with from the source.
    enum class TFieldValue { AsSaved, AsRead };
    // Whether a field holds that value.
    bool FieldHolds(int field, TFieldValue value) const;

    QHash<QString, QAction *> FActions;
    QSplitter *FSplitter = nullptr;
    QWidget *FDetailsPanel = nullptr;
    bool FLoading = true;
    int FLeavingPage = 0;
    // Metatags fields the user changed since they were filled from the source: only these are
    // written back, so that a title or META the user left alone keeps its bytes (a server
    // page's code in it too).
    int FEdited = 0;
    // Edited fields whose typed value the source has no place for: the page keeps showing
    // them, and every save and switch tries to place them again.
    int FUnplaced = 0;
    // Fields whose title or META the page's server writes where the program cannot read the
    // head (a template's condition): shown read-only, never written.
    int FServerFields = 0;
    // The text fields' values as pieces of the source, in step with every change of the fields:
    // what the user did not touch is written back as it was read, what the user typed as text.
    // Each is owned by its field.
    TMetatagTextField *FTitleText = nullptr;
    TMetatagTextField *FDescriptionText = nullptr;
    TMetatagTextField *FKeywordsText = nullptr;
    TMetatagTextField *FRefreshURLText = nullptr;
    // What Robots and the refresh delay showed when filled from the source, and held at the last
    // save.
    int FRobotsShown = -1;
    int FRobotsSaved = -1;
    int FRefreshDelayShown = 0;
    int FRefreshDelaySaved = 0;
    // Each field's title or META as the source held it when the field was filled from it (none
    // where the page had none), put back when the field shows that value again.
    QHash<int, std::optional<QString>> FElementsRead;
    QByteArray FBytes;
    QString FSource;
    THTMLParser FParser;
    // Tidy's copy of the page and the preview of an unnamed file, readable by this user only.
    std::unique_ptr<QTemporaryDir> FPrivateFolder;
    std::unique_ptr<TSourcePrinter> FPrinter;
    TEditorSearch *FSearch = nullptr; // owned as a child
};

// Opens the editor modally on one file; true when at least one save succeeded. The window is
// freed afterwards in every case.
bool EditHTMLFile(const QString &ALocalFile, const QString &ARemoteFile, TsviValueItem *AItem,
                  const QString &ABaseURL, const QString &AExtraData, int ALine, int ACol, int AMode,
                  bool AUpload);

} // namespace qv
