#pragma once
// "Meta Tag Generator": the docked view in which the user fills in the usual META tags of a
// page, imports them (a ".mtg" file, an HTML file, a page on the web, the open project),
// generates their HTML text, copies it, saves it as a ".mtg" file, and inserts it into chosen
// HTML files or the HTML files of chosen folders. The tags live in MetaProject, which the
// view owns; it writes ordinary tags in the XHTML form only.

#include "MetaProj.h"

#include "app/qvBaseForm.h"

#include <QHash>

#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qvMetaTags {

QString MetaTagGeneratorText(const char *key);

class TGenerateListBinding;

class TfrmMetaTagGenerator : public TQVCustomForm {
    Q_OBJECT
public:
    explicit TfrmMetaTagGenerator(QWidget *parent = nullptr);
    ~TfrmMetaTagGenerator() override;

    bool Attach(int AView) override;
    void CloseProject() override;

    // Empties fields, project, result and insert list.
    void NewProject();
    // "Open": the unsaved-changes question, then a ".mtg" file chosen by the user.
    void Load();
    void OpenFile(const QString &fileName);
    // "Export": false when nothing was saved (empty, cancelled, failed).
    bool SaveMetaToFile();
    // 0 from a meta-tag file, 1 from the open project, 2 from an HTML file, 3 from an address.
    void Import(int kind);
    void ImportFromFile(const QString &fileName);
    void ImportFromHTML(const QString &fileName);
    void ImportFromProject();
    void ImportFromURL(const QString &url);
    void Generate();
    void CopyMetaToClip();
    void CopyHTMLToClip();

    void AddFiles(const QStringList &files);
    void AddFolder(const QString &folder);
    void EditHTML();
    // "Insert": the project into every file and folder of the list; shows the insert log.
    void InsertIntoList();
    // "Insert from file...": the META tags of that file instead of the project's.
    void InsertFromFile(const QString &fileName);
    void DeleteSelected();
    // The insert log of putting `project` into every row of the list.
    QString InsertProjectIntoList(TMetaProj &project);

    void UpdateActions();
    bool FileChanged() const { return FFileChanged; }
    void SetFileChanged(bool value);
    QString StatusText() const { return FStatusText; }
    QAction *Action(const QString &name) const { return FActions.value(name); }

    TMetaProj *MetaProject = nullptr; // owned

    QTabWidget *PageControl = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QLineEdit *edAuthor = nullptr;
    QLineEdit *edPublisher = nullptr;
    QLineEdit *edCopyright = nullptr;
    QComboBox *edTopic = nullptr;
    QPlainTextEdit *edKeywords = nullptr;
    QPlainTextEdit *edDescription = nullptr;
    QComboBox *cbPageType = nullptr;
    QComboBox *cbAudience = nullptr;
    QComboBox *cbIndexing = nullptr;
    QComboBox *cbLanguage = nullptr;
    QRadioButton *rbNever = nullptr;
    QRadioButton *rbImmedietaly = nullptr;
    QRadioButton *rbDate = nullptr;
    QDateEdit *edDate = nullptr;
    QTreeWidget *GenerateList = nullptr;
    QPlainTextEdit *ResultMemo = nullptr;
    QTreeWidget *lvInsertList = nullptr;

private:
    // The input fields in the order of the tag table.
    enum class TField { Author, Publisher, Copyright, Topic, Keywords, Description, PageType, Audience, Indexing, Language };

    QWidget *CreateStandardPage();
    QWidget *CreateGeneratePage();
    QWidget *CreateInsertPage();
    void CreateActions();
    QAction *MakeAction(const char *name, const std::function<void()> &run);
    void FillLookupBoxes();
    void PageChanged();
    void UpdateStatus();

    // Fields and tags (qvMetaTagGeneratorFields.cpp).
    void ConnectFields();
    void FieldChanged(TField field, const QString &text);
    void StoreExpires();
    // Checks the button as a click would.
    void CheckExpires(QRadioButton *button);
    void AssignText(TField field, const QString &text);
    void TagsToFields();
    void ClearFields();
    // The unsaved-changes question; false ends the command.
    bool AskSaveChanges();
    // The common end of an import: unsaved, fields from tags, count.
    void ImportDone();
    void ShowImportError(const QString &text);
    QString ChooseMetaFile();
    QString ChooseHTMLFile();

    // Rows of the insert list (qvMetaTagGeneratorInsert.cpp).
    bool IsListed(const QString &name, const QString &location) const;
    void AddInsertRow(const QString &path, bool folder);
    QString SelectedFile() const;

    std::unique_ptr<TGenerateListBinding> FGenerateBinding;
    bool FFileChanged = false;
    bool FAssigning = false; // fields are set by the program: their signals are not changes
    QString FStatusText;
    QHash<QString, QAction *> FActions;
    QToolButton *FInsertButton = nullptr; // "Insert" with its drop-down
};

} // namespace qvMetaTags
