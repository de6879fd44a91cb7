#pragma once
// The template chooser: picks an item of one template collection, or (editable) names a new
// one. Names are compared trimmed and without letter case, so "Shop" and "shop " are one
// template.

#include <QDialog>

class QComboBox;
class QPushButton;
class TBaseTemplateItem;
class TBaseTemplates;

namespace qv {

class TfrmSelectTemplate : public QDialog {
    Q_OBJECT
public:
    TfrmSelectTemplate(TBaseTemplates *templates, bool editable, QWidget *parent = nullptr);

    QComboBox *cbTemplate = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    TBaseTemplates *FTemplates; // not owned

    // Selects the entry named `name` (trimmed, letter case ignored); none when absent.
    void SelectByName(const QString &name);
    // The item of the current entry (list mode), or the existing item named by the text.
    TBaseTemplateItem *Chosen() const;
    void UpdateActions();
    // Editable mode: refuses a blank text, and an existing name unless the user agrees to
    // replace that template.
    void accept() override;

private:
    bool m_editable;
};

// The item of `templates` named `name` (trimmed, letter case ignored), else nullptr.
TBaseTemplateItem *FindTemplateByName(const TBaseTemplates &templates, const QString &name);

// List mode, preselecting `name` when given; the selected item on OK, else nullptr.
TBaseTemplateItem *SelectDataTemplate(TBaseTemplates *templates, const QString &name = {});
// Editable mode showing `name`; on OK the existing item of that name, or a new item added to
// `templates` with the trimmed text as its name; nullptr on Cancel. The caller fills the item
// and saves the store.
TBaseTemplateItem *SelectOrAddDataTemplate(TBaseTemplates *templates, const QString &name);

// "Template" of the report views: the shared report templates with the open project's report
// template preselected; a choice becomes the project's report template and marks the project
// modified. True on a choice (the caller then builds its report again).
bool ChooseProjectReportTemplate();

} // namespace qv
