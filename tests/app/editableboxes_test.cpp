// The editable boxes of every window, in the program as main() builds it: none completes typed
// letters inline or takes an entry of other letters for the typed text, and a text typed after a
// click stays as typed when the focus leaves, while the entry it begins is offered in a popup
// (and highlighted there).

#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "TypingInBox.h"

#include "app/qvBaseForm.h"
#include "dialogs/qvInputQueryDlg.h"
#include "engines/qvCustomScan.h"
#include "keywords/qvKeywordTools.h"
#include "keywords/qvKeywordTopURLs.h"
#include "model/qvClassesTemplates.h"
#include "qvNavigation.h"
#include "robots/qvRobotsItemEdit.h"
#include "templates/qvSelectTemplate.h"
#include "templates/qvTemplateProperties.h"

#include <QCompleter>
#include <QDialog>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

std::string BoxName(const QWidget *box)
{
    return box->objectName().isEmpty() ? std::string(box->metaObject()->className()) : box->objectName().toStdString();
}

// A completer that offers entries without taking any of them for the typed letters.
void ExpectOffersOnly(const QCompleter *completer)
{
    EXPECT_NE(completer->completionMode(), QCompleter::InlineCompletion) << "completes typed letters inline";
    EXPECT_EQ(completer->caseSensitivity(), Qt::CaseSensitive) << "takes an entry of other letters on Return";
}

// Types the start of an entry into box after a click, as a user does, and the entry in other
// letters, and leaves with Tab: the box offers the entry it begins and keeps each typed text,
// also when Down highlighted the offered entry before Tab. The box is left as it was.
void ExpectTypedTextKept(QComboBox *box)
{
    const QString before = box->currentText();
    const QString entry = QStringLiteral("Typed entry");
    box->addItem(entry);
    for (const QString &typed : {QStringLiteral("Typed"), QStringLiteral("TYPED ENTRY")}) {
        SCOPED_TRACE(typed.toStdString());
        qv::test::TypeInBox(box, typed);
        const bool offered = qv::test::OfferedEntries(box).contains(entry);
        EXPECT_EQ(offered, typed == u"Typed") << "offers other entries";
        EXPECT_EQ(box->currentText(), typed) << "while typing";
        if (offered)
            qv::test::PressKey(box, Qt::Key_Down); // a highlight, no pick
        qv::test::PressKey(box, Qt::Key_Tab);
        EXPECT_EQ(box->currentText(), typed) << "after Tab";
    }
    box->removeItem(box->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box->setEditText(before);
}

// Brings the pages that hold widget to the front of their stacks (and tabs), as a user does
// before typing in it.
void ShowPagesOf(QWidget *widget, const QWidget *window)
{
    for (QWidget *w = widget; w && w != window; w = w->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            stack->setCurrentWidget(w);
}

// Checks every editable box and every completing field of window, and types into each that a
// user can type in once its page shows. Returns the number of editable boxes.
int ExpectBoxesTakeTypedText(QWidget *window)
{
    int boxes = 0;
    for (QComboBox *box : window->findChildren<QComboBox *>()) {
        if (!box->isEditable())
            continue;
        ++boxes;
        SCOPED_TRACE(BoxName(box));
        const QCompleter *completer = box->completer();
        EXPECT_NE(completer, nullptr) << "offers no entries";
        if (!completer)
            continue;
        ExpectOffersOnly(completer);
        ShowPagesOf(box, window);
        if (box->isVisible() && box->isEnabled() && !box->lineEdit()->isReadOnly())
            ExpectTypedTextKept(box);
    }
    for (const QLineEdit *field : window->findChildren<QLineEdit *>()) {
        if (const QCompleter *completer = field->completer()) {
            SCOPED_TRACE(BoxName(field));
            ExpectOffersOnly(completer);
        }
    }
    return boxes;
}

class EditableBoxesInTheProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = StartWithSavedProject(QStringLiteral("Typed.sit"), [](TQVProject &project) {
            project.SetTitle(QStringLiteral("Typed"));
            project.SetURL(QStringLiteral("http://127.0.0.1:9/"));
            project.SetDescriptionShort(QStringLiteral("A site."));
            project.SetKeywords({QStringLiteral("seo tools"), QStringLiteral("seo")});
            project.SetPrimaryKeyword(QStringLiteral("seo"));
        });
        ASSERT_NE(program, nullptr);
    }
    void TearDown() override
    {
        program.reset();
        qv::SetInteraction({});
    }

    std::unique_ptr<qv::TProgram> program;
};

} // namespace

// Catches an editable box of a docked view (the web robot's and the social browser's address,
// the ranking query's entries, the manual submission's address, the rating's addresses, the SEO
// analyzer's and the meta-tag generator's boxes) that completes inline or matches without
// regard to case. Every view of the navigation is walked.
TEST_F(EditableBoxesInTheProgram, EveryViewsBoxesTakeTypedText)
{
    TfrmMain *form = program->MainForm();
    int boxes = 0;
    for (const qv::NavGroup &group : qv::NavigationTable()) {
        for (const qv::NavItem &item : group.items) {
            SCOPED_TRACE(testing::Message() << "view " << group.section << "," << item.view);
            form->ShowSection(group.section, item.view);
            if (QWidget *view = form->AttachedView())
                boxes += ExpectBoxesTakeTypedText(view);
        }
    }
    EXPECT_EQ(boxes, 29) << "the walk missed boxes of the views, or found new ones to count";
}

// Catches an editable box of a dialog the main window's commands open: the new project wizard's
// address, the project properties' default file name, skipped addresses and session IDs, the
// options' user agent and the bulk projects wizard's boxes.
TEST_F(EditableBoxesInTheProgram, CommandDialogsBoxesTakeTypedText)
{
    const struct Row {
        const char *action;
        int boxes;
    } rows[] = {
        {"acNewProject", 5}, {"acProjectProperties", 4}, {"acOptions", 1}, {"acBulkProjects", 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.action);
        int boxes = -1;
        qv::test::WhenShown<QDialog>([&boxes](QDialog *dialog) {
            boxes = ExpectBoxesTakeTypedText(dialog);
            dialog->QDialog::done(QDialog::Rejected);
        });
        program->MainForm()->Action(QString::fromLatin1(row.action))->trigger();
        EXPECT_EQ(boxes, row.boxes);
    }
}

// Catches an editable box of a dialog the views open: the custom scan's address, skip lists,
// session IDs and default page, the robot name, the keyword tools' keyword and address, the top
// addresses' keyword, the input query's recent entries, the template editor's default file name
// and the template chooser's name.
TEST_F(EditableBoxesInTheProgram, ViewDialogsBoxesTakeTypedText)
{
    TWebsiteTemplates templates;
    const struct Row {
        const char *window;
        std::function<QWidget *()> make;
        int boxes;
    } rows[] = {
        {"custom scan", [] { return new qvCustomScan::TfrmCustomScan; }, 5},
        {"robot", [] { return new qvRobots::TfrmRobotsItemEditor; }, 1},
        {"keyword tools", [] { return new qvKeywords::TfrmKeywordTools; }, 2},
        {"top addresses", [] { return new qvKeywords::TfrmGetTopURLs; }, 1},
        {"input query", [] { return new qv::TfrmInputQuery; }, 1},
        {"template editor", [] { return new qv::TfrmTemplateEditor; }, 1},
        {"template chooser", [&templates] { return new qv::TfrmSelectTemplate(&templates, true); }, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.window);
        const std::unique_ptr<QWidget> window(row.make());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_EQ(ExpectBoxesTakeTypedText(window.get()), row.boxes);
    }
}
