// Editable boxes: a typed text is taken as typed, in its letters, however it is confirmed; the
// entries it begins are offered in a popup, one picked there is taken, and the popup never
// takes the user's next key or click.

#include "BoxInDialog.h"
#include "QStringPrinter.h"
#include "TypingInBox.h"

#include <gtest/gtest.h>

namespace {

using qv::test::BoxInDialog;
using qv::test::PressKey;

enum class Confirm { Return, Enter, Tab, OK };

const char *Name(Confirm confirm)
{
    switch (confirm) {
    case Confirm::Return: return "Return";
    case Confirm::Enter: return "Enter";
    case Confirm::Tab: return "Tab";
    case Confirm::OK: return "OK";
    }
    return "?";
}

} // namespace

// Catches a typed text replaced by an entry: completed inline to the first entry it begins
// ("http://site/" beside "http://site/gt", "home" beside "home.htm") or matched to one without
// regard to case ("Index.HTML" to "index.html") when Return, Enter, Tab or OK confirmed it; and
// a Return that the open popup swallowed, so that neither the window's filter nor the dialog's
// default button saw it.
TEST(EditableBoxes, ATypedTextIsTakenAsTypedHoweverItIsConfirmed)
{
    const QString typedTexts[] = {QStringLiteral("http://site/"), QStringLiteral("home"), QStringLiteral("Index.HTML"),
                                  QStringLiteral("index.html")};
    for (const QComboBox::InsertPolicy policy : {QComboBox::InsertAtBottom, QComboBox::NoInsert}) {
        for (const Confirm confirm : {Confirm::Return, Confirm::Enter, Confirm::Tab, Confirm::OK}) {
            for (const QString &typed : typedTexts) {
                SCOPED_TRACE(testing::Message() << Name(confirm) << ", policy " << policy << ": " << typed.toStdString());
                BoxInDialog window(policy);
                qv::test::TypeInBox(window.box, typed);
                EXPECT_EQ(window.box->currentText(), typed) << "while typing";
                switch (confirm) {
                case Confirm::Return:
                case Confirm::Enter:
                    PressKey(window.box, confirm == Confirm::Return ? Qt::Key_Return : Qt::Key_Enter);
                    EXPECT_EQ(window.dialog.result(), QDialog::Accepted) << "the default button got no Return";
                    EXPECT_EQ(window.returnsSeen, confirm == Confirm::Return ? 1 : 0);
                    break;
                case Confirm::Tab:
                    PressKey(window.box, Qt::Key_Tab);
                    EXPECT_TRUE(window.next->hasFocus());
                    break;
                case Confirm::OK:
                    qv::test::ClickOn(window.ok);
                    EXPECT_EQ(window.dialog.result(), QDialog::Accepted);
                    break;
                }
                EXPECT_EQ(window.box->currentText(), typed);
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the popup stayed open";
            }
        }
    }
}

// Catches entries offered without regard to case, and a pick from the popup that was not
// taken: by the arrow keys and Return, or by a click (which must not show the typed letters
// again on its way, to a window watching the box). A pick is a choice, as in the box's own
// list: the dialog stays open for the next Return.
TEST(EditableBoxes, EntriesTheTypedTextBeginsAreOfferedAndAPickIsTaken)
{
    {
        BoxInDialog window(QComboBox::NoInsert);
        qv::test::TypeInBox(window.box, QStringLiteral("home"));
        EXPECT_EQ(qv::test::OfferedEntries(window.box), QStringList({"home.htm", "home.html"}));
        PressKey(window.box, Qt::Key_Down);
        PressKey(window.box, Qt::Key_Down);
        PressKey(window.box, Qt::Key_Return);
        EXPECT_EQ(window.box->currentText(), QStringLiteral("home.html"));
        EXPECT_EQ(window.box->currentIndex(), 3);
        EXPECT_EQ(window.dialog.result(), QDialog::Rejected) << "the pick confirmed the dialog";
        PressKey(window.box, Qt::Key_Return);
        EXPECT_EQ(window.dialog.result(), QDialog::Accepted);
        EXPECT_EQ(window.box->currentText(), QStringLiteral("home.html"));
    }
    {
        BoxInDialog window(QComboBox::NoInsert);
        qv::test::TypeInBox(window.box, QStringLiteral("http://"));
        ASSERT_EQ(qv::test::OfferedEntries(window.box), QStringList({"http://site/gt"}));
        QAbstractItemView *popup = window.box->completer()->popup();
        const QRect entry = popup->visualRect(window.box->completer()->completionModel()->index(0, 0));
        QStringList shown;
        QObject::connect(window.box, &QComboBox::editTextChanged, [&shown](const QString &text) { shown << text; });
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, entry.center());
        EXPECT_EQ(window.box->currentText(), QStringLiteral("http://site/gt"));
        EXPECT_EQ(window.box->currentIndex(), 0);
        EXPECT_FALSE(shown.contains(QStringLiteral("http://"))) << "the typed letters came back on the way to the pick";
    }
    {
        BoxInDialog window(QComboBox::NoInsert);
        qv::test::TypeInBox(window.box, QStringLiteral("Index"));
        EXPECT_TRUE(qv::test::OfferedEntries(window.box).isEmpty()) << "offered in other letters";
    }
}

namespace {

enum class Leave { Escape, Tab, ClickIntoNextField, SecondPressIntoNextField, ClickOnOK, ListClosed };

const char *Name(Leave leave)
{
    switch (leave) {
    case Leave::Escape: return "Escape";
    case Leave::Tab: return "Tab";
    case Leave::ClickIntoNextField: return "click into the next field";
    case Leave::SecondPressIntoNextField: return "second press of a double click into the next field";
    case Leave::ClickOnOK: return "click on OK";
    case Leave::ListClosed: return "list closed otherwise (the box losing the focus)";
    }
    return "?";
}

// Plays the second press of a double click on widget, as Qt sends it when a press comes soon
// after one on the same spot (before the list showed): a double click event, then the release.
void SecondPressOn(QWidget *widget)
{
    QWindow *window = widget->window()->windowHandle();
    const QPointF global = widget->mapToGlobal(QPointF(widget->rect().center()));
    const QPointF local = window->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonDblClick, local, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(window, &release);
}

} // namespace

// Catches a list of offered entries that takes the user's next step: a click into the next
// field or on OK that only closed the list, so the next letters went into the box typed in
// ("home/srv/www") and OK needed a second click (also when the press came soon after another
// on the same spot, which Qt makes a double click); and an entry highlighted with Down, which the
// box shows as a preview, kept after Escape, Tab, a click elsewhere or the list closing.
TEST(EditableBoxes, LeavingTheListWithoutAPickKeepsTheTypedLetters)
{
    for (const bool highlighted : {false, true}) {
        for (const Leave leave :
             {Leave::Escape, Leave::Tab, Leave::ClickIntoNextField, Leave::SecondPressIntoNextField, Leave::ClickOnOK,
              Leave::ListClosed}) {
            SCOPED_TRACE(testing::Message() << Name(leave) << (highlighted ? ", after Down" : ""));
            BoxInDialog window;
            qv::test::TypeInBox(window.box, QStringLiteral("home"));
            QAbstractItemView *list = window.box->completer()->popup();
            ASSERT_TRUE(list->isVisible());
            if (highlighted) {
                PressKey(window.box, Qt::Key_Down);
                ASSERT_EQ(window.box->currentText(), QStringLiteral("home.htm")) << "no preview";
            }
            switch (leave) {
            case Leave::Escape:
                PressKey(window.box, Qt::Key_Escape);
                EXPECT_TRUE(window.dialog.isVisible()) << "Escape reached the dialog";
                break;
            case Leave::Tab:
                PressKey(window.box, Qt::Key_Tab);
                EXPECT_TRUE(window.next->hasFocus());
                break;
            case Leave::ClickIntoNextField:
            case Leave::SecondPressIntoNextField:
                if (leave == Leave::ClickIntoNextField)
                    qv::test::ClickOn(window.next);
                else
                    SecondPressOn(window.next);
                EXPECT_TRUE(window.next->hasFocus());
                qv::test::TypeAtFocus(QStringLiteral("/srv/www"));
                EXPECT_EQ(window.next->text(), QStringLiteral("/srv/www"));
                break;
            case Leave::ClickOnOK:
                qv::test::ClickOn(window.ok);
                EXPECT_EQ(window.okClicks, 1);
                EXPECT_EQ(window.dialog.result(), QDialog::Accepted);
                break;
            case Leave::ListClosed:
                list->hide();
                break;
            }
            EXPECT_FALSE(list->isVisible());
            EXPECT_EQ(window.box->currentText(), QStringLiteral("home"));
        }
    }
}
