/*
 * Runs a modal chooser over one template collection, either as a fixed list or as an editable box
 * where a new name may be typed. The combo is filled once in the constructor, in collection order,
 * and list mode turns the chosen index straight back into a collection index, so the collection
 * must not change while the dialog is open. UpdateActions keeps OK in step with the box, accept
 * has the last word on a typed name, and the free functions read the choice after exec returns. An
 * item is created only after OK, so Cancel leaves the collection as it was.
 */
#include "qvSelectTemplate.h"

#include "app/qvInteraction.h"
#include "app/qvSharedStores.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "widgets/qvEditableBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

namespace {
const QString kSelectTemplateUnit = QStringLiteral("qvSelectTemplate");
QString SelectTemplateText(const char *key) { return qvText(kSelectTemplateUnit, QString::fromLatin1(key)); }
} // namespace

// Returns the first match in collection order; a blank name matches just an item whose own name is
// blank.
TBaseTemplateItem *FindTemplateByName(const TBaseTemplates &templates, const QString &name)
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < templates.Count(); ++i)
        if (templates.GetItem(i)->GetName().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return templates.GetItem(i);
    return nullptr;
}

TfrmSelectTemplate::TfrmSelectTemplate(TBaseTemplates *templates, bool editable, QWidget *parent)
    : QDialog(parent), FTemplates(templates), m_editable(editable)
{
    setWindowTitle(SelectTemplateText("Caption"));
    auto *label = new QLabel(SelectTemplateText("Label1"), this);
    cbTemplate = new QComboBox(this);
    if (editable)
        MakeEditable(cbTemplate);
    // Enter in the editable box must not add the typed text as an entry, since the entries have to
    // mirror the collection index for index.
    cbTemplate->setInsertPolicy(QComboBox::NoInsert);
    cbTemplate->setMinimumWidth(280);
    for (int i = 0; i < templates->Count(); ++i)
        cbTemplate->addItem(templates->GetItem(i)->GetName(),
                            QVariant::fromValue(static_cast<QObject *>(templates->GetItem(i))));
    // QComboBox selects the first entry by itself as soon as one is added; without this reset OK
    // would start enabled on a template nobody picked.
    cbTemplate->setCurrentIndex(-1);
    btnOK = new QPushButton(SelectTemplateText("btnOK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(SelectTemplateText("btnCancel"), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 3);
    grid->addWidget(cbTemplate, 1, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->addWidget(btnOK, 2, 1);
    grid->addWidget(btnCancel, 2, 2);

    connect(btnOK, &QPushButton::clicked, this, &TfrmSelectTemplate::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbTemplate, &QComboBox::currentIndexChanged, this, &TfrmSelectTemplate::UpdateActions);
    connect(cbTemplate, &QComboBox::editTextChanged, this, &TfrmSelectTemplate::UpdateActions);
    // The signals are connected after the box was filled, so the first state of OK has to be set
    // by hand.
    UpdateActions();
}

void TfrmSelectTemplate::SelectByName(const QString &name)
{
    TBaseTemplateItem *item = FindTemplateByName(*FTemplates, name);
    cbTemplate->setCurrentIndex(item ? FTemplates->IndexOf(item) : -1);
    // Setting the index rewrites the edit text, so the wanted name goes in last. A name without an
    // entry thus still shows as a proposal for a new template.
    if (m_editable)
        cbTemplate->setEditText(name);
}

TBaseTemplateItem *TfrmSelectTemplate::Chosen() const
{
    // The text decides here, not the index: after picking "Shop" and typing on to "Shop 2", the
    // result is the item named "Shop 2", or nullptr.
    if (m_editable)
        return FindTemplateByName(*FTemplates, cbTemplate->currentText());
    const int index = cbTemplate->currentIndex();
    return index < 0 ? nullptr : FTemplates->GetItem(index);
}

void TfrmSelectTemplate::UpdateActions()
{
    btnOK->setEnabled(m_editable ? !cbTemplate->currentText().trimmed().isEmpty() : cbTemplate->currentIndex() >= 0);
}

void TfrmSelectTemplate::accept()
{
    if (m_editable) {
        if (cbTemplate->currentText().trimmed().isEmpty())
            return;
        // Declining the question returns without closing, so the user can type another name.
        if (TBaseTemplateItem *existing = Chosen())
            if (!AskUser(TAskKind::Confirmation, windowTitle(), FormatText(SelectTemplateText("IDS_0"), {existing->GetName()})))
                return;
    }
    QDialog::accept();
}

TBaseTemplateItem *SelectDataTemplate(TBaseTemplates *templates, const QString &name)
{
    TfrmSelectTemplate dialog(templates, false, QApplication::activeWindow());
    if (!name.isEmpty())
        dialog.SelectByName(name);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return dialog.Chosen();
}

bool ChooseProjectReportTemplate()
{
    TQVProject *project = CurrentProject();
    const TSharedStores *stores = SharedStores();
    if (!project || !stores || !stores->Reports)
        return false;
    const TBaseTemplateItem *chosen = SelectDataTemplate(stores->Reports->Items(), project->GetReportTemplate());
    if (!chosen)
        return false;
    // The project keeps the template's name, not the item, and looks it up by name at the next
    // preselection.
    project->SetReportTemplate(chosen->GetName());
    project->SetModified(true);
    return true;
}

TBaseTemplateItem *SelectOrAddDataTemplate(TBaseTemplates *templates, const QString &name)
{
    TfrmSelectTemplate dialog(templates, true, QApplication::activeWindow());
    dialog.SelectByName(name);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // The dialog is a local object, so its box can still be read after exec has closed the window.
    const QString text = dialog.cbTemplate->currentText().trimmed();
    if (text.isEmpty())
        return nullptr;
    if (TBaseTemplateItem *existing = dialog.Chosen())
        return existing;
    TBaseTemplateItem *item = templates->Add();
    item->SetName(text);
    return item;
}

} // namespace qv
