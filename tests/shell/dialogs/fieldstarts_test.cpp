// Fields filled by the program open at the start of their text, and typing goes where the
// program left the cursor: after a prefilled "http://", not before it.

#include "EventWait.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"

#include "dialogs/qvFieldStarts.h"
#include "dialogs/qvInputQueryDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using qv::test::WaitFor;
using qv::test::WhenShown;

class FieldStarts : public ::testing::Test {
protected:
    void SetUp() override { qv::InstallFieldStarts(QCoreApplication::instance()); }
};

// Catches the cursor left in front of the prefilled "http://" of a dialog opened on its field:
// "blog99.html" typed there became "blog99.htmlhttp://".
TEST_F(FieldStarts, TypingFollowsThePrefilledTextOfADialogsField)
{
    QString typed;
    WhenShown<qv::TfrmInputQuery>([&typed](qv::TfrmInputQuery *dialog) {
        QLineEdit *field = dialog->edtInput->lineEdit();
        ASSERT_TRUE(WaitFor([field] { return field->hasFocus(); })) << "the dialog opens on its field";
        QTest::keyClicks(field, QStringLiteral("127.0.0.1/blog99.html"));
        typed = field->text();
        dialog->btnOK->click();
    });
    QString value = QStringLiteral("http://");
    ASSERT_TRUE(qv::InputQueryMRU(QStringLiteral("Add URL"), QStringLiteral("Enter URL:"), value, QString()));
    EXPECT_EQ(typed, "http://127.0.0.1/blog99.html");
    EXPECT_EQ(value, "http://127.0.0.1/blog99.html");
}

// Catches a long field shown scrolled to its end (what tells two folders apart is hidden), the
// cursor taken from where the user's click or Tab put it, and a field focused by its window
// that is typed into at its start.
TEST_F(FieldStarts, FieldsShowTheirStartAndTheWindowsFocusPutsTheCursorAtTheEnd)
{
    const QString text = QStringLiteral("/home/user/") + QString(200, QLatin1Char('p')) + QStringLiteral("/end");
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(text);
    auto *second = new QLineEdit(text);
    auto *clicked = new QLineEdit(text);
    for (QLineEdit *field : {first, second, clicked}) {
        field->setFixedWidth(150);
        layout->addWidget(field);
    }
    window.show();
    for (QLineEdit *field : {first, second, clicked})
        EXPECT_EQ(field->cursorPosition(), 0) << "shown from its start";

    window.activateWindow();
    ASSERT_TRUE(WaitFor([first] { return first->hasFocus(); })) << "the window's first field takes the focus";
    EXPECT_EQ(first->cursorPosition(), text.size()) << "typing goes to the end";
    second->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(second->selectedText(), text) << "Tab selects the whole text";
    clicked->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(clicked->cursorPosition(), 0) << "a click places the cursor itself";

    // Moved by the user afterwards, the cursor stays where it is when the focus comes back.
    first->setCursorPosition(0);
    clicked->setFocus(Qt::OtherFocusReason);
    first->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(first->cursorPosition(), 0);
}

} // namespace
