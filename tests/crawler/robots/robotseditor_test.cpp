// The robots.txt editors, headless: the two views kept in step by focus changes, the element
// and record dialogs, and saving with the copy or upload of the modal editor.

#include "robots/qvRobotsEditor.h"
#include "robots/qvRobotsEditorFrame.h"
#include "robots/qvRobotsEditorModal.h"
#include "robots/qvRobotsElement.h"
#include "robots/qvRobotsItemEdit.h"
#include "robots/qvRobotsTree.h"

#include "data/qvSharedTexts.h"
#include "FakeFtpServer.h"
#include "host/qvShellHost.h"
#include "ModalDriver.h"
#include "model/qvClassesProject.h"
#include "QStringPrinter.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace qvRobots;
using qv::test::WhenShown;

namespace {

// The kind names of the tree come from the program-wide texts, which the data module loads.
class SharedTexts : public ::testing::Environment {
    void SetUp() override { qv::LoadSharedTexts(); }
};
const auto *const kSharedTexts = ::testing::AddGlobalTestEnvironment(new SharedTexts);

// Answers the next message boxes, one button each in turn, and keeps their texts.
class MessageAnswers {
public:
    explicit MessageAnswers(QList<QMessageBox::StandardButton> buttons)
        : state(std::make_shared<State>(State{std::move(buttons), {}}))
    {
        Poll(state);
    }
    QStringList texts() const { return state->texts; }
    QString text() const { return state->texts.value(0); }

private:
    struct State {
        QList<QMessageBox::StandardButton> buttons;
        QStringList texts;
    };
    static void Poll(std::shared_ptr<State> state)
    {
        QTimer::singleShot(5, [state] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && !box->property("answered").toBool() && !state->buttons.isEmpty()) {
                box->setProperty("answered", true);
                state->texts << box->text();
                QAbstractButton *button = box->button(state->buttons.takeFirst());
                if (!state->buttons.isEmpty())
                    Poll(state);
                if (button)
                    button->click();
                else
                    box->reject();
                return;
            }
            if (!state->buttons.isEmpty())
                Poll(state);
        });
    }
    std::shared_ptr<State> state;
};

struct MessageAnswer : MessageAnswers {
    explicit MessageAnswer(QMessageBox::StandardButton button) : MessageAnswers({button}) {}
};

QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every row of the tree as "Type|Value|Comments", children indented.
QStringList TreeRows(const QAbstractItemModel &model, const QModelIndex &parent = {}, const QString &indent = {})
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells << model.index(r, c, parent).data().toString();
        rows << indent + cells.join(u'|');
        rows += TreeRows(model, model.index(r, 0, parent), indent + QStringLiteral("  "));
    }
    return rows;
}

void Focus(QWidget *widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

class RobotsEditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.reset(TQVCustomForm::Create<TfrmRobotsEditor>());
        view->resize(800, 600);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        frame = view->Frame();
    }
    void TearDown() override { SetCurrentProject(nullptr); }
    QString File(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmRobotsEditor> view;
    TRobotsEditorFrame *frame = nullptr;
};

// Catches a tree that misses what was typed, a custom line shown without its name, a line
// that fits no kind lost on the way back, and text not rewritten when the focus returns.
TEST_F(RobotsEditorWindow, FocusCarriesTypedLinesIntoTheTreeAndBack)
{
    Focus(frame->meFile);
    frame->meFile->setText(QStringLiteral("Crawl-delay: 5\nno colon here\nUser-agent: *"));
    EXPECT_TRUE(frame->FModified);
    Focus(frame->vtRobots);
    EXPECT_EQ(TreeRows(*frame->Model()),
              (QStringList{"Custom (Crawl-delay)|5|", "Custom|no colon here|", "Robots Exclusion||", "  User-agent|*|"}));
    EXPECT_EQ(frame->StatusText(), QStringLiteral("Robots instructions: 3"));
    Focus(frame->meFile);
    EXPECT_EQ(frame->meFile->text(), QStringLiteral("Crawl-delay: 5\r\nno colon here\r\nUser-agent: *\r\n\r\n"));
}

// Catches a file whose line breaks a save turns into CR LF, an "Allow" line that splits its
// group, an edit in the tree that writes empty lines into groups, and an edit that empties
// the undo history.
TEST_F(RobotsEditorWindow, TreeEditKeepsGroupsLineBreaksAndUndo)
{
    const QByteArray original = "User-agent: Googlebot\nAllow: /docs/\n# closed\nDisallow: /\n\n"
                                "User-agent: *\nCrawl-delay: 10\nDisallow: /tmp/\n";
    const QString path = File("robots.txt", original);
    Focus(frame->meFile);
    view->InitializeFile(path);
    ASSERT_TRUE(frame->IntSaveFile(path));
    EXPECT_EQ(ReadBytes(path), original) << "saved without edits";
    EXPECT_EQ(TreeRows(*frame->Model()).mid(0, 4),
              (QStringList{"Robots Exclusion||", "  User-agent|Googlebot|", "  Allow|/docs/|", "Comments||closed"}));

    Focus(frame->vtRobots);
    frame->vtRobots->setCurrentIndex(frame->Model()->IndexOfElement(0));
    WhenShown<TfrmRobotsElement>([](TfrmRobotsElement *dialog) { dialog->accept(); });
    frame->EditElement();
    EXPECT_EQ(frame->meFile->text(), QString::fromUtf8(original + "\n"));
    EXPECT_TRUE(frame->Action(QStringLiteral("acSaveUpload"))->isEnabled());
    EXPECT_TRUE(frame->Action(QStringLiteral("acUndo"))->isEnabled());
    ASSERT_TRUE(frame->SaveFile());
    EXPECT_EQ(ReadBytes(path), original + "\n");
    frame->meFile->undo();
    EXPECT_EQ(frame->meFile->text(), QString::fromUtf8(original));
}

// Catches a cancelled "New" that leaves an empty element behind in the tree or the text.
TEST_F(RobotsEditorWindow, NewElementCancelledChangesNothing)
{
    view->InitializeFile(File("robots.txt", "User-agent: *\r\nDisallow: /tmp/\r\n"));
    const QStringList rows = TreeRows(*frame->Model());
    const QString text = frame->meFile->text();
    WhenShown<TfrmRobotsElement>([](TfrmRobotsElement *dialog) { dialog->reject(); });
    frame->NewElement();
    EXPECT_EQ(TreeRows(*frame->Model()), rows);
    EXPECT_EQ(frame->meFile->text(), text);
    EXPECT_EQ(frame->RobotsFile().Count(), 1);
    EXPECT_FALSE(frame->FModified);
}

// Catches a record added in the tree of a read-only project that never reaches the read-only
// text (no undo step, dropped again by the next click into the text, missing from Save As),
// and a Save command disabled without a word why.
TEST_F(RobotsEditorWindow, NewRecordOfAReadOnlyProjectReachesTheTextUndoAndSaveAs)
{
    TQVProject project;
    project.SetNoAccess(true);
    SetCurrentProject(&project);
    view->InitializeFile(File("robots.txt", "User-agent: *\r\nDisallow: /tmp/\r\n"));
    ASSERT_TRUE(frame->meFile->isReadOnly());
    QAction *save = frame->Action(QStringLiteral("acSaveUpload"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(save->toolTip().contains(QStringLiteral("no access to source files"))) << save->toolTip().toStdString();

    Focus(frame->vtRobots);
    WhenShown<TfrmRobotsElement>([](TfrmRobotsElement *dialog) {
        WhenShown<TfrmRobotsItemEditor>([](TfrmRobotsItemEditor *editor) {
            editor->cbRobots->setEditText(QStringLiteral("Bingbot"));
            editor->accept();
        });
        dialog->AddRobot();
        WhenShown<TfrmRobotsItemEditor>([](TfrmRobotsItemEditor *editor) {
            editor->edtPath->setText(QStringLiteral("/private/"));
            editor->accept();
        });
        dialog->AddPath();
        dialog->accept();
    });
    frame->NewElement();
    const QString withRecord = frame->meFile->text();
    EXPECT_TRUE(withRecord.contains(QStringLiteral("User-agent: Bingbot")) && withRecord.contains(QStringLiteral("Disallow: /private/")))
        << withRecord.toStdString();
    EXPECT_TRUE(frame->Action(QStringLiteral("acUndo"))->isEnabled());
    EXPECT_TRUE(frame->meFile->isReadOnly()) << "the user still cannot type";

    Focus(frame->meFile);
    Focus(frame->vtRobots);
    EXPECT_EQ(frame->StatusText(), QStringLiteral("Robots instructions: 2"));
    const QString target = dir.filePath(QStringLiteral("copy.txt"));
    WhenShown<QFileDialog>([target](QFileDialog *dialog) {
        dialog->selectFile(target);
        static_cast<QDialog *>(dialog)->accept();
    });
    ASSERT_TRUE(frame->SaveFileAs());
    EXPECT_TRUE(ReadBytes(target).contains("User-agent: Bingbot")) << ReadBytes(target).constData();

    frame->Action(QStringLiteral("acUndo"))->trigger();
    EXPECT_FALSE(frame->meFile->text().contains(QStringLiteral("Bingbot")));
    EXPECT_EQ(frame->RobotsFile().Count(), 1) << "the tree follows the undone text";
}

// Catches "New File" undone by the focus leaving the text (the old text parsed back over the
// new document), and a default document missing from one of the views.
TEST_F(RobotsEditorWindow, NewFileWhileTheTextHasFocusShowsTheDefaultInBothViews)
{
    Focus(frame->meFile);
    frame->meFile->setText(QStringLiteral("User-agent: old"));
    MessageAnswer discard(QMessageBox::No);
    frame->NewFile();
    EXPECT_EQ(discard.text(), QStringLiteral("The robots.txt information has been modified. Do you want to save changes?"));
    const QStringList expected = {
        "Comments||The robots.txt has been generated by " + QCoreApplication::applicationName(),
        "Robots Exclusion||", "  User-agent|*|", "  Disallow||Empty disallow path means all paths are allowed."};
    EXPECT_EQ(TreeRows(*frame->Model()), expected);
    const QString text = frame->meFile->text();
    EXPECT_TRUE(text.contains(QStringLiteral("User-agent: *\r\nDisallow:  # Empty disallow path"))) << text.toStdString();
    Focus(frame->vtRobots);
    EXPECT_EQ(TreeRows(*frame->Model()), expected);
    EXPECT_EQ(frame->meFile->text(), text);
    EXPECT_FALSE(frame->FModified);
}

// Catches "Value" and "Comments" sized for the tree's previous width: after the window grows
// they must share all of the room that "Type" leaves.
TEST_F(RobotsEditorWindow, ValueAndCommentsShareTheWidthAfterAResize)
{
    for (const QSize size : {QSize(1200, 700), QSize(700, 500)}) {
        view->resize(size);
        QCoreApplication::processEvents();
        const QTreeView *tree = frame->vtRobots;
        const int left = tree->viewport()->width() - tree->columnWidth(0);
        EXPECT_EQ(tree->columnWidth(1), left / 2) << size.width();
        EXPECT_EQ(tree->columnWidth(2), left / 2) << size.width();
    }
}

// Catches a new robot's row put at the end of the list while its record went after the
// leading robots: the list would then show the records in the wrong order.
TEST(RobotsElementDialog, AddRobotRowGoesWhereItsRecordGoes)
{
    TQVRobotsElement block;
    block.Records.AddAgent()->Name = QStringLiteral("*");
    block.Records.AddDisallow()->Name = QStringLiteral("/tmp/");
    TfrmRobotsElement dialog;
    dialog.Load(block, false);
    EXPECT_FALSE(dialog.cbElementType->isEnabled());
    WhenShown<TfrmRobotsItemEditor>([](TfrmRobotsItemEditor *editor) {
        EXPECT_EQ(editor->cbRobots->currentText(), QStringLiteral("*"));
        EXPECT_EQ(editor->edtAgentComments->text(), QStringLiteral("All robots"));
        editor->cbRobots->setEditText(QStringLiteral("Googlebot"));
        editor->accept();
    });
    dialog.AddRobot();
    ASSERT_EQ(dialog.lvSubItems->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.lvSubItems->topLevelItem(1)->text(1), QStringLiteral("Googlebot"));
    EXPECT_EQ(dialog.lvSubItems->topLevelItem(2)->text(0), QStringLiteral("Disallow"));
    EXPECT_EQ(block.Records.Count(), 2) << "the edited element changes only on OK";
    dialog.Store(block);
    EXPECT_EQ(block.Records.GetItem(1)->Name, QStringLiteral("Googlebot"));

    // Its Help button opens the dialog's own topic.
    int context = -1;
    qv::SetHelpHandler([&context](int c) { context = c; });
    dialog.Buttons->button(QDialogButtonBox::Help)->click();
    qv::SetHelpHandler({});
    EXPECT_EQ(context, 42);
}

class RobotsModalEditor : public ::testing::Test {
protected:
    void TearDown() override { SetCurrentProject(nullptr); }
    QTemporaryDir dir;
    TQVProject project;
};

// Catches a failed upload reported as saved (the analysis would mark the finding fixed), and
// a window that closes after "Yes" although the save failed, losing the edits.
TEST_F(RobotsModalEditor, FailedUploadKeepsTheFileModifiedAndTheWindowOpen)
{
    qv::test::FakeFtpServer server;
    server.Start();
    project.SetLocationType(tlFTP);
    project.SetHostName(QStringLiteral("127.0.0.1"));
    project.SetHostPort(server.port());
    project.SetFTPUserName(server.user());
    project.SetPassword(QStringLiteral("wrong"));
    SetCurrentProject(&project);
    const QString local = dir.filePath(QStringLiteral("robots.txt"));
    WriteBytes(local, "User-agent: *\r\nDisallow: /\r\n");

    QString uploadWarning;
    bool openAfterFailedSave = false;
    QString statusText;
    WhenShown<TfrmRobotsEditorModal>([&](TfrmRobotsEditorModal *form) {
        statusText = form->StatusBar->currentMessage();
        Focus(form->Frame()->meFile);
        form->Frame()->meFile->setText(QStringLiteral("User-agent: *\nDisallow: /private/\nbad line"));
        {
            MessageAnswer warning(QMessageBox::Ok);
            EXPECT_FALSE(form->SaveFile());
            uploadWarning = warning.text();
        }
        EXPECT_TRUE(form->Frame()->FModified);
        EXPECT_EQ(form->StatusBar->currentMessage(), QStringLiteral("1 errors found"));
        {
            MessageAnswers saveThenWarning({QMessageBox::Yes, QMessageBox::Ok});
            form->close();
            openAfterFailedSave = form->isVisible();
            EXPECT_EQ(saveThenWarning.texts().size(), 2);
        }
        MessageAnswer discard(QMessageBox::No);
        form->close();
    });
    EXPECT_FALSE(EditRobotsFileModal(local, QStringLiteral("robots.txt"), nullptr, true));
    EXPECT_EQ(statusText, QStringLiteral("0 errors found"));
    EXPECT_TRUE(uploadWarning.startsWith(QStringLiteral("Could not upload the file to server.\n"))) << uploadWarning.toStdString();
    EXPECT_TRUE(openAfterFailedSave);
    EXPECT_FALSE(QFile::exists(server.root() + QStringLiteral("/robots.txt")));

    // With the right password the same edit reaches the server, lines ended by CR LF as the
    // file's are.
    project.SetPassword(server.password());
    WhenShown<TfrmRobotsEditorModal>([&](TfrmRobotsEditorModal *form) {
        form->Frame()->meFile->setText(QStringLiteral("User-agent: *\nDisallow: /private/"));
        EXPECT_TRUE(form->SaveFile());
        form->close();
    });
    EXPECT_TRUE(EditRobotsFileModal(local, QStringLiteral("robots.txt"), nullptr, true));
    EXPECT_EQ(ReadBytes(server.root() + QStringLiteral("/robots.txt")), QByteArray("User-agent: *\r\nDisallow: /private/"));
}

// Catches a copy to the site's folder that failed but was reported as saved.
TEST_F(RobotsModalEditor, FailedCopyToTheSiteFolderIsNoSave)
{
    project.SetLocationType(tlLocal);
    SetCurrentProject(&project);
    const QString local = dir.filePath(QStringLiteral("robots.txt"));
    WriteBytes(local, "User-agent: *\r\n");
    TfrmRobotsEditorModal form;
    form.Frame()->FIsRemote = true;
    form.Frame()->FRemoteName = dir.filePath(QStringLiteral("missing/folder/robots.txt"));
    form.InitializeFile(local);
    form.Frame()->meFile->setText(QStringLiteral("User-agent: *\r\nDisallow: /x\r\n"));
    {
        MessageAnswer warning(QMessageBox::Ok);
        EXPECT_FALSE(form.SaveFile());
        EXPECT_TRUE(warning.text().startsWith(QStringLiteral("Could not save the file.\n"))) << warning.text().toStdString();
    }
    EXPECT_TRUE(form.Frame()->FModified);
    EXPECT_FALSE(form.Frame()->FUpdated);

    form.Frame()->FRemoteName = dir.filePath(QStringLiteral("site-robots.txt"));
    EXPECT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(form.Frame()->FRemoteName), QByteArray("User-agent: *\r\nDisallow: /x\r\n"));
    EXPECT_FALSE(form.Frame()->FModified);
    EXPECT_TRUE(form.Frame()->FUpdated);
}

// Catches a read-only project whose robots.txt could still be changed in the modal editor.
TEST_F(RobotsModalEditor, ReadOnlyProjectOffersNoChanges)
{
    project.SetNoAccess(true);
    SetCurrentProject(&project);
    const QString local = dir.filePath(QStringLiteral("robots.txt"));
    WriteBytes(local, "User-agent: *\r\n");
    TfrmRobotsEditorModal form;
    form.InitializeFile(local);
    form.Frame()->vtRobots->setCurrentIndex(form.Frame()->Model()->index(0, 0));
    EXPECT_TRUE(form.Frame()->meFile->isReadOnly());
    for (const char *name : {"acNewElement", "acEditElement", "acDeleteElement", "acSaveUpload"})
        EXPECT_FALSE(form.Frame()->Action(QString::fromLatin1(name))->isEnabled()) << name;
}

} // namespace
