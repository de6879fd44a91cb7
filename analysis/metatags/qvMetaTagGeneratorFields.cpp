// The meta-tag generator's input fields and the tags they feed, both ways.

#include "qvMetaTagGenerator.h"

#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "web/intetimes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTreeWidget>

namespace qvMetaTags {

namespace {

// The tag each input field feeds: a NAME, or an HTTP-EQUIV for the language.
struct TFieldTag {
    // Left empty in the language row, where Equiv identifies the tag instead; each row fills
    // exactly one of the two.
    const char *Name;
    const char *Equiv;
};

// FieldChanged uses the TField value as the index, so the rows must stay in the order of that
// enum. For example, TField::Indexing is 8 and row 8, counted from 0, is "robots".
constexpr TFieldTag kFieldTags[] = {
    {"author", ""},     {"publisher", ""},   {"copyright", ""}, {"page-topic", ""}, {"keywords", ""},
    {"description", ""}, {"page-type", ""}, {"audience", ""},  {"robots", ""},     {"", "content-language"},
};

// A text that is not in the list leaves the box as it is, instead of clearing the selection with
// -1.
void SelectText(QComboBox *box, const QString &text)
{
    const int index = box->findText(text, Qt::MatchFixedString); // letter case ignored
    if (index >= 0)
        box->setCurrentIndex(index);
}

void SelectListedData(QComboBox *box, int id)
{
    const int index = box->findData(id);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

void TfrmMetaTagGenerator::ConnectFields()
{
    // textEdited is emitted for typing but not for setText, so the line edits need no check of
    // FAssigning.
    const auto edit = [this](QLineEdit *control, TField field) {
        connect(control, &QLineEdit::textEdited, this, [this, field](const QString &text) { FieldChanged(field, text); });
    };
    edit(edAuthor, TField::Author);
    edit(edPublisher, TField::Publisher);
    edit(edCopyright, TField::Copyright);
    // QPlainTextEdit has no signal for user edits alone: textChanged also comes after setPlainText
    // and clear. FAssigning filters those out, or AssignText would store the same text twice.
    const auto memo = [this](QPlainTextEdit *control, TField field) {
        connect(control, &QPlainTextEdit::textChanged, this, [this, control, field] {
            if (!FAssigning)
                FieldChanged(field, control->toPlainText());
        });
    };
    memo(edKeywords, TField::Keywords);
    memo(edDescription, TField::Description);
    // Boxes count only what the user picks or types; the program selecting an entry is no change.
    const auto box = [this](QComboBox *control, TField field) {
        connect(control, &QComboBox::activated, this, [this, control, field] { FieldChanged(field, control->currentText()); });
    };
    box(edTopic, TField::Topic);
    // The topic box also accepts free text, which does not raise activated while it is being
    // typed.
    connect(edTopic->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString &text) { FieldChanged(TField::Topic, text); });
    box(cbPageType, TField::PageType);
    box(cbAudience, TField::Audience);
    box(cbIndexing, TField::Indexing);
    box(cbLanguage, TField::Language);
    // clicked is not emitted by setChecked, so code that checks a button must call StoreExpires
    // itself if the tag is to follow, as CheckExpires does.
    for (QRadioButton *button : {rbNever, rbImmedietaly, rbDate})
        connect(button, &QRadioButton::clicked, this, &TfrmMetaTagGenerator::StoreExpires);
    connect(edDate, &QDateEdit::dateChanged, this, [this] {
        if (!FAssigning)
            StoreExpires();
    });
}

void TfrmMetaTagGenerator::FieldChanged(TField field, const QString &text)
{
    const TFieldTag &tag = kFieldTags[int(field)];
    // The language tag holds an abbreviation looked up from the id of the selected entry, so the
    // text argument is not used here. Without a data module, a selection or a known abbreviation
    // the tag stays as it was.
    if (field == TField::Language) {
        const QString abbr = qv::DM && cbLanguage->currentIndex() >= 0
                                 ? qv::DM->IDToLanguageAbbr(cbLanguage->currentData().toInt())
                                 : QString();
        if (!abbr.isEmpty()) {
            MetaProject->SetStandartTag(QString(), abbr, QString::fromLatin1(tag.Equiv));
            SetFileChanged(true);
        }
        return;
    }
    // The three line edits pass on blank text too, so emptying the author changes its tag. For the
    // other fields blank text is ignored, and their tag keeps its last content.
    const bool isEdit = field == TField::Author || field == TField::Publisher || field == TField::Copyright;
    if (isEdit || !text.trimmed().isEmpty()) {
        MetaProject->SetStandartTag(QString::fromLatin1(tag.Name), text, QString());
        SetFileChanged(true);
    }
    // The first change of a new project also gives it its expiry.
    if (!MetaProject->GetStandartTag(QString(), QStringLiteral("expires")))
        StoreExpires();
}

// The tag is derived from the buttons alone: "0" for rbImmedietaly, the date as short text for
// rbDate, and "never" in every other case, even if no button is checked. It marks the project as
// changed, so loading code must set the flag afterwards.
void TfrmMetaTagGenerator::StoreExpires()
{
    edDate->setEnabled(rbDate->isChecked());
    const QString value = rbImmedietaly->isChecked() ? QStringLiteral("0")
                          : rbDate->isChecked()      ? ShortDateText(edDate->date())
                                                     : QStringLiteral("never");
    MetaProject->SetStandartTag(QString(), value, QStringLiteral("expires"));
    SetFileChanged(true);
}

void TfrmMetaTagGenerator::CheckExpires(QRadioButton *button)
{
    button->setChecked(true);
    StoreExpires();
}

void TfrmMetaTagGenerator::AssignText(TField field, const QString &text)
{
    QString before;
    {
        // The flag mutes the memo signals only inside this block. FieldChanged is called once,
        // after the block, and only if the text differs from the one before: an empty field given
        // an empty text stores nothing.
        QScopedValueRollback<bool> assigning(FAssigning, true);
        switch (field) {
        case TField::Author:
        case TField::Publisher:
        case TField::Copyright: {
            QLineEdit *edit = field == TField::Author ? edAuthor : field == TField::Publisher ? edPublisher : edCopyright;
            before = edit->text();
            edit->setText(text);
            break;
        }
        case TField::Keywords:
        case TField::Description: {
            QPlainTextEdit *memo = field == TField::Keywords ? edKeywords : edDescription;
            before = memo->toPlainText();
            memo->setPlainText(text);
            break;
        }
        case TField::Topic:
        case TField::PageType:
        case TField::Audience:
        case TField::Indexing:
        case TField::Language:
            return; // boxes are selected, not assigned
        }
    }
    // Assigning a new text is a change like typing it.
    if (before != text)
        FieldChanged(field, text);
}

void TfrmMetaTagGenerator::TagsToFields()
{
    // The tags are collected first because the loop can add to the project: AssignText may lead to
    // StoreExpires, which sets the expiry tag. The loop then runs over the tags present at the
    // start, and those must not be deleted while it runs.
    QList<TMetaTag *> tags;
    for (int i = 0; i < MetaProject->Count(); ++i)
        tags.append(MetaProject->GetTag(i));
    for (TMetaTag *tag : tags) {
        const QString name = tag->GetName().toLower();
        const QString equiv = tag->GetEquiv().toLower();
        const QString content = tag->GetContent();
        if (name == u"author")
            AssignText(TField::Author, content);
        else if (name == u"publisher")
            AssignText(TField::Publisher, content);
        else if (name == u"copyright")
            AssignText(TField::Copyright, content);
        else if (name == u"keywords")
            AssignText(TField::Keywords, content);
        else if (name == u"description")
            AssignText(TField::Description, content);
        else if (name == u"page-topic")
            SelectText(edTopic, content);
        else if (name == u"page-type")
            SelectText(cbPageType, content);
        else if (name == u"audience")
            SelectText(cbAudience, content);
        else if (name == u"robots")
            SelectText(cbIndexing, content);
        // Both spellings are accepted, as NAME and as HTTP-EQUIV. CheckExpires writes the value
        // back in standard form, so "NEVER" becomes "never", and content that is neither 0 nor a
        // readable date becomes "never" too.
        if (name == u"expires" || equiv == u"expires") {
            const QString trimmed = content.trimmed();
            if (trimmed.compare(QStringLiteral("never"), Qt::CaseInsensitive) == 0) {
                CheckExpires(rbNever);
            } else if (trimmed == u'0') {
                CheckExpires(rbImmedietaly);
            } else if (const double day = ParseInternetDate(trimmed); day != 0) {
                {
                    // Without the flag, setDate would trigger StoreExpires while another button
                    // may still be checked, and that button's value would be stored. CheckExpires
                    // below stores the date once rbDate is checked.
                    QScopedValueRollback<bool> assigning(FAssigning, true);
                    edDate->setDate(qv::DayNumberToDateTime(day).date());
                }
                CheckExpires(rbDate);
            } else {
                CheckExpires(rbNever);
            }
        }
        if ((name == u"content-language" || equiv == u"content-language") && qv::DM && !content.isEmpty())
            SelectListedData(cbLanguage, qv::DM->LangAbbrToID(content));
    }
}

void TfrmMetaTagGenerator::ClearFields()
{
    // Clearing a memo would otherwise reach FieldChanged, which could add an expiry tag to the
    // project that is about to be emptied.
    QScopedValueRollback<bool> assigning(FAssigning, true);
    for (QLineEdit *edit : {edAuthor, edPublisher, edCopyright})
        edit->clear();
    for (QPlainTextEdit *memo : {edKeywords, edDescription})
        memo->clear();
    for (QComboBox *box : {edTopic, cbPageType, cbAudience, cbIndexing, cbLanguage})
        box->setCurrentIndex(-1);
    edTopic->clearEditText();
    rbNever->setChecked(true);
    // setChecked does not run StoreExpires, which normally switches the date field on and off, so
    // it is disabled here by hand.
    edDate->setEnabled(false);
}

// Nothing is asked here, so commands that may lose changes call AskSaveChanges first. The changed
// flag ends up false, and the imports set it again in ImportDone.
void TfrmMetaTagGenerator::NewProject()
{
    ClearFields();
    MetaProject->Clear();
    ResultMemo->clear();
    lvInsertList->clear();
    SetFileChanged(false);
    UpdateStatus();
}

} // namespace qvMetaTags
