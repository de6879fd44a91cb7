// The values the template commands move between a page of the project form and a template.

#include "qvProjectTemplates.h"

#include "dialogs/qvComboValues.h"
#include "model/qvClassesTemplates.h"
#include "qvProjectFormEditor.h"
#include "web/qvUtilsText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qv {

namespace {


// The keywords without the blanks at their ends, empty ones left out; a no-break space stays,
// as the template keeps it.
QStringList KeywordLines(const QStringList &keywords)
{
    QStringList lines;
    for (const QString &line : keywords)
        if (QString keyword = TrimmedASCIIWhiteSpace(line); !keyword.isEmpty())
            lines << keyword;
    return lines;
}

// Compares whole keywords regardless of case: "Boots" is found in a list with "boots", but not in
// one that only has "red boots".
bool Listed(const QStringList &lines, const QString &keyword)
{
    return lines.contains(keyword, Qt::CaseInsensitive);
}

} // namespace

// Copies a page's values into `item` and saves nothing; SaveAsTemplate holds the store's lock
// around this and writes the file afterwards. `item` must be of the class that belongs to `kind`,
// because the result of the cast is used without a check.
void TProjectTemplateCommands::StorePage(TTemplateKind kind, TBaseTemplateItem *item) const
{
    const TProjectFormEditor &e = *m_editor;
    switch (kind) {
    // The editor's texts as collected: whole where the fields show them cut.
    case TTemplateKind::Website: {
        auto *t = qobject_cast<TWebsiteTemplateItem *>(item);
        const TProjectForm form = e.Collect();
        t->Title = form.Title;
        // The address comes from the callback given to the constructor, not from the collected
        // form.
        t->URL = m_address();
        t->DescriptionShort = form.DescriptionShort;
        // The template's present value is handed along as the fallback for a box without a
        // selection.
        t->Language = SelectedIDOr(e.cbLanguage, t->Language);
        t->Country = SelectedIDOr(e.cbCountry, t->Country);
        return;
    }
    case TTemplateKind::Keywords: {
        const TProjectForm form = e.Collect();
        QStringList lines = KeywordLines(form.Keywords);
        const QString primary = TrimmedASCIIWhiteSpace(form.PrimaryKeyword);
        // The template holds one list, so the primary keyword is added at its end unless it is
        // already there. With "shoes" and "boots" listed, "Boots" adds nothing and "hats" becomes
        // the third line.
        if (!primary.isEmpty() && !Listed(lines, primary))
            lines << primary;
        qobject_cast<TKeywordsTemplateItem *>(item)->StringsToKeywordItems(lines);
        return;
    }
    case TTemplateKind::Submission: {
        auto *t = qobject_cast<TSubmissionTemplateItem *>(item);
        t->FirstName = edtFirstName->text();
        t->LastName = edtLastName->text();
        // Without a choice the template keeps the salutation it had.
        if (cbSalutation->currentIndex() >= 0)
            t->Salution = cbSalutation->currentText();
        t->WebmasterEmail = edtEmail->text();
        t->UserName = edtSubmitUserName->text();
        t->UserPassword = edtSubmitPassword->text();
        t->Company = edtCompany->text();
        t->Country = SelectedIDOr(cbSubmitCountry, t->Country);
        t->State = edtState->text();
        t->City = edtCity->text();
        t->PostCode = edtPostCode->text();
        t->Address = edtAddress->text();
        t->Phone = edtPhone->text();
        t->Fax = edtFax->text();
        return;
    }
    case TTemplateKind::Access: {
        auto *t = qobject_cast<TAccessTemplateItem *>(item);
        // The box's rows follow the values of TLocationType. With no selection the index is -1,
        // which qMax raises to 0, the first type.
        t->LocationType = ::TLocationType(qMax(0, e.cbLocationType->currentIndex()));
        t->LocalFolder = e.edtLocalFolder->text();
        t->HostName = e.edtHost->text();
        bool ok = false;
        const int port = e.edtPort->text().toInt(&ok);
        // An empty or non-numeric port is stored as 21, the standard FTP port.
        t->HostPort = ok ? port : 21;
        t->HostDir = e.edtPath->text();
        t->UserName = e.edtUserName->text();
        t->Password = e.edtPassword->text();
        t->Passive = e.chkPasvMode->isChecked();
        t->DefaultPage = e.cbDefFileName->currentText();
        return;
    }
    // These kinds have no page here; HasTemplateCommands turns them away before this point.
    case TTemplateKind::Customer:
    case TTemplateKind::Report: return;
    }
}

// The reverse of StorePage, with the same demand on the class of `item`. It changes only the
// form's controls; the template is read, not written.
void TProjectTemplateCommands::LoadPage(TTemplateKind kind, const TBaseTemplateItem *item)
{
    TProjectFormEditor &e = *m_editor;
    switch (kind) {
    case TTemplateKind::Website: {
        auto *t = qobject_cast<const TWebsiteTemplateItem *>(item);
        // Title and description are set through the form's data instead of the line edits, since
        // the fields may show long texts cut.
        e.Refill([&](TProjectForm &form) {
            form.Title = t->Title;
            // Where the rules do not load the address, the edited one stays although the template
            // holds another.
            if (m_rules.loadsAddress)
                form.URL = t->URL;
            form.DescriptionShort = t->DescriptionShort;
        });
        SelectByID(e.cbLanguage, t->Language);
        SelectByID(e.cbCountry, t->Country);
        return;
    }
    case TTemplateKind::Keywords: {
        const QStringList keywords = qobject_cast<const TKeywordsTemplateItem *>(item)->GetKeywords();
        // Replaces the keyword list but not the primary keyword; one that StorePage appended comes
        // back as an ordinary line.
        e.Refill([&](TProjectForm &form) { form.Keywords = keywords; });
        return;
    }
    case TTemplateKind::Submission: {
        auto *t = qobject_cast<const TSubmissionTemplateItem *>(item);
        edtFirstName->setText(t->FirstName);
        edtLastName->setText(t->LastName);
        // findText gives -1 for a salutation the box does not offer, which clears the selection.
        cbSalutation->setCurrentIndex(cbSalutation->findText(t->Salution));
        edtEmail->setText(t->WebmasterEmail);
        edtSubmitUserName->setText(t->UserName);
        edtSubmitPassword->setText(t->UserPassword);
        edtCompany->setText(t->Company);
        SelectByID(cbSubmitCountry, t->Country);
        edtState->setText(t->State);
        edtCity->setText(t->City);
        edtPostCode->setText(t->PostCode);
        edtAddress->setText(t->Address);
        edtPhone->setText(t->Phone);
        edtFax->setText(t->Fax);
        return;
    }
    case TTemplateKind::Access: {
        auto *t = qobject_cast<const TAccessTemplateItem *>(item);
        // The type first: choosing it resets the port, which the template then sets.
        e.cbLocationType->setCurrentIndex(int(t->LocationType));
        e.edtLocalFolder->setText(t->LocalFolder);
        e.edtHost->setText(t->HostName);
        e.edtPort->setText(QString::number(t->HostPort));
        e.edtPath->setText(t->HostDir);
        e.edtUserName->setText(t->UserName);
        e.edtPassword->setText(t->Password);
        e.chkPasvMode->setChecked(t->Passive);
        // Depends on the rules like the address above; otherwise the page name already in the box
        // stays.
        if (m_rules.loadsDefaultPage)
            e.cbDefFileName->setEditText(t->DefaultPage);
        return;
    }
    case TTemplateKind::Customer:
    case TTemplateKind::Report: return;
    }
}

} // namespace qv
