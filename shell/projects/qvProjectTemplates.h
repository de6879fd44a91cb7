#pragma once
// The template commands that the project properties dialog and the new project wizard share:
// the "Submission Data" page (edited only for templates), "Save as Template" and "Load from
// Template" of the website, keywords, submission and access pages, and "New Template..."
// beside the submission, customer and report template boxes. They work on the shared stores.

#include "templates/qvTemplateProperties.h"

#include <QObject>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TBaseTemplatesStorage;

namespace qv {

class TProjectFormEditor;

// How the two windows differ: their own text keys and what their commands carry.
struct TTemplateCommandRules {
    const char *unit;
    const char *notFilled;   // "The form is not filled in..."
    const char *overwrite;   // "This will overwrite the actual values. Continue?"
    const char *notVerified; // access data not verified (properties); nullptr: not asked
    const char *badEmail;    // invalid submission e-mail (wizard); nullptr: not asked
    bool loadsAddress;       // a website template sets the address
    bool loadsDefaultPage;   // an access template sets the default file name
    bool fillCheckComments;  // the comments count for "not filled in"
};
extern const TTemplateCommandRules kPropertiesTemplateRules;
extern const TTemplateCommandRules kWizardTemplateRules;

// The store of a kind among the shared stores; nullptr while they do not exist.
TBaseTemplatesStorage *SharedTemplateStore(TTemplateKind kind);

// "New Template..." beside a submission, customer or report template box: a new template of
// the kind edited under its store's lock; on OK the box lists the store's names (after an
// empty entry when asked) with the new one selected, and the store is saved.
bool NewTemplateInBox(TTemplateKind kind, QComboBox *box, bool emptyFirstEntry);

class TProjectTemplateCommands : public QObject {
    Q_OBJECT
public:
    // `address` gives the edited address (the chooser proposes its host); `locationVerified`
    // the access verification state.
    TProjectTemplateCommands(TProjectFormEditor *editor, const TTemplateCommandRules &rules,
                             std::function<QString()> address, std::function<int()> locationVerified);

    QWidget *SubmissionPage = nullptr; // owned by the window it is placed in
    QLineEdit *edtFirstName = nullptr, *edtLastName = nullptr, *edtEmail = nullptr;
    QComboBox *cbSalutation = nullptr, *cbSubmitCountry = nullptr;
    QLineEdit *edtSubmitUserName = nullptr, *edtSubmitPassword = nullptr, *edtCompany = nullptr;
    QLineEdit *edtState = nullptr, *edtCity = nullptr, *edtPostCode = nullptr, *edtAddress = nullptr;
    QLineEdit *edtPhone = nullptr, *edtFax = nullptr;
    QPushButton *btnNewSubmissionTemplate = nullptr, *btnNewCustomerTemplate = nullptr,
                *btnNewReportTemplate = nullptr;

    // A row with "Save as Template" and "Load from Template" for the kind's page; the
    // buttons call the commands with the kind that `kindNow` gives when pressed.
    QWidget *TemplateButtons(QWidget *parent, std::function<TTemplateKind()> kindNow);
    // Website, keywords, submission or access.
    static bool HasTemplateCommands(TTemplateKind kind);

    bool SaveAsTemplate(TTemplateKind kind);
    bool LoadFromTemplate(TTemplateKind kind);
    // Submission, customer or report: a new template edited under the store's lock.
    bool NewTemplate(TTemplateKind kind);

private:
    void BuildSubmissionPage();
    void AddNewTemplateButtons();
    QList<QWidget *> FillCheckedControls(TTemplateKind kind) const;
    bool AnyEmpty(TTemplateKind kind) const;
    bool AnyFilled(TTemplateKind kind) const;
    void StorePage(TTemplateKind kind, TBaseTemplateItem *item) const;
    void LoadPage(TTemplateKind kind, const TBaseTemplateItem *item);
    QComboBox *TemplateBox(TTemplateKind kind) const;
    QString T(const char *key, const QStringList &args = {}) const;

    TProjectFormEditor *m_editor; // not owned
    const TTemplateCommandRules &m_rules;
    std::function<QString()> m_address;
    std::function<int()> m_locationVerified;
};

} // namespace qv
