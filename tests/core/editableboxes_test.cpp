// Editable boxes: a typed text is taken as typed, in its letters, however it is confirmed; the
// entries it begins are offered in a popup, and one picked there is taken.

#include "QStringPrinter.h"
#include "TypingInBox.h"

#include "widgets/qvEditableBoxes.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using qv::test::PressKey;

const QStringList kEntries{QStringLiteral("http://site/gt"), QStringLiteral("index.html"),
                           QStringLiteral("home.htm"), QStringLiteral("home.html")};

// An editable box of recent entries in a dialog with a field after it and a default OK button,
// as the program's dialogs hold them. Counts the Return keys the box's own filter sees, as the
// windows that act on Return in a box watch them.
class BoxInDialog : public QObject {
public:
    explicit BoxInDialog(QComboBox::InsertPolicy policy)
    {
        box = new QComboBox(&dialog);
        qv::MakeEditable(box);
        box->setInsertPolicy(policy);
        box->addItems(kEntries);
        box->setEditText(QString());
        box->installEventFilter(this);
        next = new QLineEdit(&dialog);
        ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(box);
        layout->addWidget(next);
        layout->addWidget(ok);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return)
            ++returnsSeen;
        return false;
    }

    QDialog dialog;
    QComboBox *box;
    QLineEdit *next;
    QPushButton *ok;
    int returnsSeen = 0;
};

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
                    qv::test::ClickButton(window.ok);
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
// taken: by the arrow keys and Return, or by a click. A pick is a choice, as in the box's own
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
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, entry.center());
        EXPECT_EQ(window.box->currentText(), QStringLiteral("http://site/gt"));
        EXPECT_EQ(window.box->currentIndex(), 0);
    }
    {
        BoxInDialog window(QComboBox::NoInsert);
        qv::test::TypeInBox(window.box, QStringLiteral("Index"));
        EXPECT_TRUE(qv::test::OfferedEntries(window.box).isEmpty()) << "offered in other letters";
    }
}
