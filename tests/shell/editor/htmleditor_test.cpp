// The HTML editor: file bytes and text, opening modes, META fields, tool lists, Tidy's findings,
// broken links, saving with copy or upload, and closing.

#include "FakeFtpServer.h"
#include "EncodedPages.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "ServerPages.h"
#include "TemplatePages.h"
#include "TemplateValues.h"
#include "TestFiles.h"
#include "TypingInBox.h"

#include "editor/qvHTMLEditor.h"
#include "html/HTMLParser.h"
#include "html/HTMLServerCode.h"
#include "model/qvClassesProject.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using namespace qv;
using qv::test::ReadBytes;
using qv::test::WhenShown;
using qv::test::WriteBytes;

// How many message boxes the living MessageAnswers still wait for.
int g_awaitedBoxes = 0;

// Presses a button of each of the next message boxes in turn and keeps their texts.
struct MessageAnswer {
    QStringList texts;
    QString text; // the last box's
    explicit MessageAnswer(QMessageBox::StandardButton button) : MessageAnswer(QList{button}) {}
    explicit MessageAnswer(QList<QMessageBox::StandardButton> buttons)
    {
        g_awaitedBoxes += int(buttons.size());
        *FAwaited = int(buttons.size());
        Answer(std::move(buttons));
    }
    ~MessageAnswer()
    {
        g_awaitedBoxes -= *FAwaited;
        *FAwaited = -1; // a box that shows later is not this answer's
    }
    MessageAnswer(const MessageAnswer &) = delete;
    MessageAnswer &operator=(const MessageAnswer &) = delete;

private:
    void Answer(QList<QMessageBox::StandardButton> buttons)
    {
        WhenShown<QMessageBox>([this, awaited = FAwaited, buttons](QMessageBox *box) {
            if (*awaited < 0)
                return;
            --*awaited;
            --g_awaitedBoxes;
            text = box->text();
            texts << text;
            // The next box is awaited before this one closes, as it may open as this one does.
            if (buttons.size() > 1)
                Answer(buttons.mid(1));
            box->button(buttons.first())->click();
        });
    }
    std::shared_ptr<int> FAwaited = std::make_shared<int>(0);
};

// While it lives, hands each dialog of the type that shows to `act` once the dialog's own loop
// runs.
template <typename Dialog>
class DialogsShown : public QObject {
public:
    explicit DialogsShown(std::function<void(Dialog *)> act) : FAct(std::move(act)) { qApp->installEventFilter(this); }
    ~DialogsShown() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return QObject::eventFilter(watched, event);
        if (auto *dialog = qobject_cast<Dialog *>(watched); dialog && dialog->isModal()) {
            ++count;
            QTimer::singleShot(0, dialog, [this, dialog] { FAct(dialog); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(Dialog *)> FAct;
};

// A message box that no MessageAnswer awaits fails the test and is closed at once, as a user
// would escape it: it would otherwise wait for an answer until the test's time runs out.
class UnexpectedBoxes : public DialogsShown<QMessageBox> {
public:
    UnexpectedBoxes()
        : DialogsShown([](QMessageBox *box) {
              if (g_awaitedBoxes > 0 || !box->isVisible())
                  return;
              ADD_FAILURE() << "a message box nobody awaited: " << box->text().toStdString();
              if (QAbstractButton *escape = box->escapeButton())
                  escape->click();
              else
                  box->reject();
          })
    {
    }
};

// Catches an address read from the wrong place of the content ("5; URL=x" giving "=x"), and an
// address written back without the references and code it was read with.
TEST(HTMLEditorLogic, RefreshContentGivesDelayAndAddress)
{
    const struct { const char *content; int delay; const char *url; } cases[] = {
        {"5;URL=x", 5, "x"},     {"5; URL=x", 5, "x"},   {"5; url='x'", 5, "x"},
        {"5", 5, ""},            {" 0 ; URL = \"a b\"", 0, "a b"},
        {"soon;URL=x", 0, "x"},  {"3;http://h/", 3, "http://h/"},
    };
    for (const auto &c : cases) {
        const TRefreshContent refresh = ParseRefreshContent(QString::fromUtf8(c.content));
        EXPECT_EQ(refresh.Delay, c.delay) << c.content;
        EXPECT_EQ(refresh.URL, QString::fromUtf8(c.url)) << c.content;
        EXPECT_EQ(QString::fromUtf8(c.content).mid(refresh.URLFrom, refresh.URLTo - refresh.URLFrom), refresh.URL) << c.content;
    }
    EXPECT_EQ(RefreshContent(5, THTMLValueText::Typed(" x ")).Shown(), "5;URL=x");
    EXPECT_EQ(RefreshContent(5, THTMLValueText::Typed(" ")).Shown(), "5");
    const auto place = THTMLValuePlace::AttributeValue;
    const THTMLValueText address = THTMLValueText::FromSource(" /a?b=1&amp;c=<?= $d ?> ", place);
    EXPECT_EQ(RefreshContent(9, address).Source(place), "9;URL=/a?b=1&amp;c=<?= $d ?>");
}

// Catches a wrong lexer or preview name and misread Tidy lines.
TEST(HTMLEditorLogic, NamesLexersAndTidyLines)
{
    EXPECT_EQ(LexerForFile("/a/Page.SHTML"), TSourceLexer::HTML);
    EXPECT_EQ(LexerForFile("x.php3"), TSourceLexer::PHP);
    EXPECT_EQ(LexerForFile("x.css"), TSourceLexer::CSS);
    EXPECT_EQ(LexerForFile("x.xml"), TSourceLexer::XML);
    EXPECT_EQ(LexerForFile("x.txt"), TSourceLexer::None);
    EXPECT_EQ(LexerForFile(""), TSourceLexer::None);
    EXPECT_EQ(PreviewFileName("/site/page.html"), "/site/page~.html");
    EXPECT_EQ(PreviewFileName("/site.d/page"), "/site.d/page~");

    const auto warning = ParseTidyLine("line 12 column 7 - Warning: <img> lacks \"alt\" attribute\r");
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->Line, 12);
    EXPECT_EQ(warning->Col, 7);
    EXPECT_FALSE(warning->Hint);
    EXPECT_EQ(warning->Message, "<img> lacks \"alt\" attribute");
    EXPECT_TRUE(ParseTidyLine("line 1 column 1 - Hint: x")->Hint);
    EXPECT_FALSE(ParseTidyLine("Info: Document content looks like HTML5"));
    EXPECT_FALSE(ParseTidyLine("Tidy found 1 warning and 0 errors!"));
}

// The text of a cell of a tool list, as the list shows it.
QString Cell(const QTreeView *list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

class HTMLEditorWindow : public ::testing::Test {
protected:
    void TearDown() override { SetCurrentProject(nullptr); }
    UnexpectedBoxes unexpectedBoxes;
    QString File(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

const QByteArray kMetaPage =
    "<html><head>\n<title>Old title</title>\n"
    "<meta name=\"description\" content=\"About us\">\n<meta name=\"keywords\" content=\"a, b\">\n"
    "<meta name=\"robots\" content=\"noindex,follow\">\n"
    "<meta http-equiv=\"refresh\" content=\"5; URL=http://site.test/new.html\">\n"
    "</head>\n<body>\n<script>var x = \"<b>\";</script>\n<p>Body &amp; text</p>\n</body></html>\n";

// What the Metatags page shows: title, description, keywords, robots, refresh delay and address.
QStringList MetatagFields(const TfrmHTMLEditor &form)
{
    return {form.edtTitle->text(),
            form.memDescription->toPlainText(),
            form.memKeywords->toPlainText(),
            form.cbRobots->currentText(),
            QString::number(form.seRefreshDelay->value()),
            form.edtRefreshURL->text()};
}

// Catches a mode that shows the wrong page, tab or tool.
TEST_F(HTMLEditorWindow, ModesShowTheirPageAndTool)
{
    const QString page = File("page.html", kMetaPage);
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    const struct { int mode; int page; QWidget *TfrmHTMLEditor::*tab; int tool; } cases[] = {
        {0, 0, nullptr, toolNone},
        {1, 0, &TfrmHTMLEditor::tsPreview, toolBrowser},
        {2, 0, &TfrmHTMLEditor::tsHeadings, toolHeadings},
        {3, 0, &TfrmHTMLEditor::tsLinks, toolLinks},
        {4, 0, &TfrmHTMLEditor::tsImages, toolImages},
        {5, 1, nullptr, toolNone},
        {9, 0, &TfrmHTMLEditor::tsValidator, toolValidator},
        {16, 0, &TfrmHTMLEditor::tsLinks, toolBrokenLinks},
        {22, 0, &TfrmHTMLEditor::tsPreview, toolBrowser},
        {8, 0, nullptr, toolNone},
    };
    for (const auto &c : cases) {
        form.SetMode(c.mode);
        EXPECT_EQ(form.PageControl->currentIndex(), c.page) << "mode " << c.mode;
        EXPECT_EQ(form.FTool, c.tool) << "mode " << c.mode;
        for (int i = 0; i < form.PageControl1->count(); ++i) {
            const bool shown = c.tab && form.PageControl1->widget(i) == form.*(c.tab);
            EXPECT_EQ(form.PageControl1->isTabVisible(i), shown) << "mode " << c.mode << " tab " << i;
        }
        EXPECT_EQ(form.PageControl1->tabText(form.PageControl1->indexOf(form.tsLinks)),
                  c.mode == 16 ? "Broken Links" : "Links");
    }
    EXPECT_FALSE(form.FModified) << "switching modes is no edit";
}

// Catches META values read wrongly on opening and a save from the form that rewrites more
// than the head.
TEST_F(HTMLEditorWindow, MetatagsModeShowsValuesAndSaveKeepsTheRest)
{
    const QString page = File("page.html", kMetaPage);
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    form.SetMode(5);
    EXPECT_EQ(MetatagFields(form),
              QStringList({"Old title", "About us", "a, b", "NOINDEX,FOLLOW", "5", "http://site.test/new.html"}));
    EXPECT_FALSE(form.FModified);

    form.edtTitle->setText("New title");
    EXPECT_TRUE(form.FModified);
    form.SaveFile();
    EXPECT_FALSE(form.FModified);
    EXPECT_TRUE(form.FUpdated);
    const QByteArray saved = ReadBytes(page);
    EXPECT_TRUE(saved.contains("<title>New title</title>")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("Old title"));
    EXPECT_EQ(saved.mid(saved.indexOf("</head>")), kMetaPage.mid(kMetaPage.indexOf("</head>")));
    EXPECT_TRUE(saved.contains("content=\"About us\"")) << saved.toStdString();
}

// Catches a value without a break opportunity laid out at word boundaries in the Metatags fields,
// which takes the square of its length (a description of a megabyte of "@a(\"" took a minute to
// show): such a field breaks it anywhere, shown or pasted, and a field of words wraps at their
// boundaries again.
TEST_F(HTMLEditorWindow, AValueWithoutBreaksIsBrokenAnywhere)
{
    const QByteArray run = QByteArray("@a(\"").repeated(2000);
    TfrmHTMLEditor form;
    form.InitializeFile(File("page.html", "<html><head><meta name=\"description\" content='" + run
                                              + "'><meta name=\"keywords\" content=\"garden, tools\"></head></html>\n"));
    form.SetMode(5);
    ASSERT_EQ(form.memDescription->toPlainText(), QString::fromLatin1(run));
    EXPECT_EQ(form.memDescription->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(form.memKeywords->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    form.memDescription->setPlainText(QStringLiteral("Garden tools of every kind"));
    EXPECT_EQ(form.memDescription->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    form.memKeywords->moveCursor(QTextCursor::End);
    form.memKeywords->insertPlainText(QString(3000, u'='));
    EXPECT_EQ(form.memKeywords->wordWrapMode(), QTextOption::WrapAnywhere);
}

// Catches the form's title written in place of an inline SVG's title, with the empty Keywords
// and Description tags behind it inside the drawing, while the page's head got no title.
TEST_F(HTMLEditorWindow, MetatagsGoIntoTheHeadNotIntoAnInlineDrawing)
{
    const QByteArray body = "<body><svg><title>Icon</title></svg></body></html>\n";
    const QString page = File("icon.html", "<html><head>\n</head>" + body);
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    form.SetMode(5);
    EXPECT_EQ(form.edtTitle->text(), "");
    form.edtTitle->setText("Page");
    form.SaveFile();
    EXPECT_EQ(ReadBytes(page), "<html><head>\n<title>Page</title>\n</head>" + body);
}

// The page's lines but those of its description META.
QList<QByteArray> LinesButTheDescription(const QByteArray &page)
{
    QList<QByteArray> lines = page.split('\n');
    lines.removeIf([](const QByteArray &line) { return line.toLower().contains("name=\"description\""); });
    return lines;
}

// Catches a server template's title rewritten by a mere visit of the Metatags page
// ("<title></title>" for WordPress' "<?php wp_title(); ?>", "title; ?&gt;" for
// "$page->title") and a typed description saved with every untouched field (an empty Keywords
// META written into an ASP.NET title's text): a visit changes nothing, a typed description
// changes its own line alone, and the page reopened shows it beside the title's code.
TEST_F(HTMLEditorWindow, ServerPagesKeepWhatTheUserLeftAlone)
{
    for (const auto &row : qv::test::kServerPages) {
        SCOPED_TRACE(row.what);
        const QByteArray original(row.page);
        const QString page = File("page.php", original);
        TfrmHTMLEditor form;
        form.InitializeFile(page);
        form.PageControl->setCurrentIndex(1);
        EXPECT_EQ(form.edtTitle->text(), QString::fromUtf8(row.title));
        form.PageControl->setCurrentIndex(0);
        EXPECT_EQ(form.meFile->text(), QString::fromUtf8(original));
        EXPECT_FALSE(form.FModified);

        form.PageControl->setCurrentIndex(1);
        form.memDescription->setFocus();
        QTest::keyClick(form.memDescription, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form.memDescription, "About the shop");
        EXPECT_TRUE(form.SaveFile());
        const QByteArray saved = ReadBytes(page);
        EXPECT_EQ(LinesButTheDescription(saved), LinesButTheDescription(original)) << saved.toStdString();
        EXPECT_EQ(saved.count("content=\"About the shop\""), 1) << saved.toStdString();

        form.InitializeFile(page);
        form.PageControl->setCurrentIndex(1);
        EXPECT_EQ(form.edtTitle->text(), QString::fromUtf8(row.title));
        EXPECT_EQ(form.memDescription->toPlainText(), "About the shop");
    }
}

// Catches the editor rewriting a title or META where a template decides what the server writes
// (the robots META in a Jinja "if" made unconditional, a title of one branch changed for both),
// and a new META written into one branch of the code around the title: fields the server writes
// are read-only, say so, and keep their bytes; the others are written, a new META where every
// page sees it.
TEST_F(HTMLEditorWindow, FieldsTheServerWritesAreReadOnlyAndNewMetaGoesWhereEveryPageSeesIt)
{
    const QByteArray jinja = qv::test::TemplatePage(qv::test::kTemplateHeads[0]);
    const QString page = File("page.html", jinja);
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    form.SetMode(5);
    EXPECT_FALSE(form.edtTitle->isReadOnly());
    EXPECT_TRUE(form.memDescription->isReadOnly());
    EXPECT_FALSE(form.memKeywords->isReadOnly());
    EXPECT_FALSE(form.cbRobots->isEnabled());
    EXPECT_FALSE(form.lblServerFields->isHidden());
    EXPECT_EQ(form.memDescription->toPlainText(), "Old");
    form.edtTitle->setFocus();
    form.edtTitle->end(false);
    QTest::keyClicks(form.edtTitle, " 2");
    QTest::keyClicks(form.memDescription, "typed");
    QTest::keyClicks(form.memKeywords, "shoes");
    ASSERT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(page), QByteArray(jinja)
                                   .replace("<title>{{ title }} 2</title>", "")
                                   .replace("<title>{{ title }}</title>",
                                            "<title>{{ title }} 2</title>\n<meta name=\"Keywords\" content=\"shoes\" />"));

    // A title in each branch of PHP's "if" is the server's, as Insert reads it; the new META goes
    // behind the head tag.
    const QByteArray branches = "<html>\n<head>\n<?php if ( $t ) : ?>\n<title><?= $t ?></title>\n<?php else : ?>\n"
                                "<title>Shop</title>\n<?php endif; ?>\n</head>\n<body>x</body>\n</html>\n";
    const QString php = File("page.php", branches);
    form.InitializeFile(php);
    form.SetMode(5);
    EXPECT_TRUE(form.edtTitle->isReadOnly());
    EXPECT_FALSE(form.memDescription->isReadOnly());
    form.memDescription->setFocus();
    QTest::keyClicks(form.memDescription, "About");
    ASSERT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(php), QByteArray(branches).replace("<head>\n", "<head>\n<meta name=\"Description\" content=\"About\" />\n"));

    // Both titles in a template's condition: the title is the server's.
    form.InitializeFile(File("choice.html", "<html><head>{% if a %}<title>A</title>{% else %}<title>B</title>{% endif %}</head></html>"));
    form.SetMode(5);
    EXPECT_TRUE(form.edtTitle->isReadOnly());
    EXPECT_EQ(form.edtTitle->text(), "A");
}

// Types into a Metatags field as a user does: with its text selected as a whole, or its last
// characters (Shift+Left), or at its end.
void TypeInto(QWidget *field, const QString &text, int replacedAtTheEnd = 0)
{
    const bool memo = qobject_cast<QPlainTextEdit *>(field) != nullptr;
    field->setFocus();
    if (replacedAtTheEnd < 0) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    } else {
        QTest::keyClick(field, Qt::Key_End, memo ? Qt::ControlModifier : Qt::NoModifier);
        for (int i = 0; i < replacedAtTheEnd; ++i)
            QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    }
    qv::test::TypeCharacters(field, text);
}

const QByteArray kUTF8Head = "<html><head><meta charset=\"utf-8\">\n";
const QByteArray kBody = "</head>\n<body>x</body></html>\n";

// Catches the fields of a page the editor reads whole made read-only (a DOCTYPE before a head
// without tags, a Dreamweaver template's "<!-- #BeginEditable -->", AMP's attributes), and a
// Robots value picked on a META that a condition in one of its attributes conditions
// ("data-sly-test="${...}""), in a branch of PHP's "if (...):" (which Insert keeps), or beside
// such a META: the value replaced the condition's META with an unconditional one, or stood
// beside it on every page; nor is a robots value the server fills in, which the list cannot
// show.
TEST_F(HTMLEditorWindow, FieldsOfPlainPagesAreEditableAndAConditionedRobotsIsNot)
{
    const QByteArray old = "<meta name=\"description\" content=\"Old\">";
    const QByteArray pages[] = {
        "<!DOCTYPE html>\n<title>Shop</title>\n" + old + "\n<p>x</p>\n",
        qv::test::TemplatePage(qv::test::kReadableTemplateHeads[1]),
        qv::test::TemplatePage(qv::test::kReadableTemplateHeads[3]),
    };
    TfrmHTMLEditor form;
    for (const QByteArray &bytes : pages) {
        SCOPED_TRACE(bytes.toStdString());
        const QString page = File("page.html", bytes);
        form.InitializeFile(page);
        form.SetMode(5);
        EXPECT_FALSE(form.edtTitle->isReadOnly());
        EXPECT_FALSE(form.memDescription->isReadOnly());
        EXPECT_TRUE(form.cbRobots->isEnabled());
        EXPECT_TRUE(form.lblServerFields->isHidden());
        EXPECT_EQ(form.memDescription->toPlainText(), "Old");
        TypeInto(form.memDescription, "New", -1);
        ASSERT_TRUE(form.SaveFile());
        EXPECT_EQ(ReadBytes(page), QByteArray(bytes).replace(old, "<meta name=\"description\" content=\"New\">"));
    }

    const QByteArray sly = "<meta name=\"robots\" content=\"noindex,follow\" data-sly-test=\"${properties.noindex}\">\n";
    const QByteArray beside = "<meta name=\"robots\" content=\"max-image-preview:large\">\n"
                              "{% if search %}\n<meta name=\"robots\" content=\"noindex,follow\">\n{% endif %}\n";
    const QByteArray php = "<?php if ( $noindex ) : ?>\n<meta name=\"robots\" content=\"noindex,follow\">\n<?php endif; ?>\n";
    const QByteArray filled = "<meta name=\"robots\" content=\"<?php echo $robots; ?>\">\n";
    for (const QByteArray &head : {sly, beside, php, filled}) {
        SCOPED_TRACE(head.toStdString());
        const QByteArray bytes = "<html>\n<head>\n<title>Shop</title>\n" + head + "</head>\n<body>x</body>\n</html>\n";
        const QString page = File("conditioned.html", bytes);
        form.InitializeFile(page);
        form.SetMode(5);
        EXPECT_FALSE(form.cbRobots->isEnabled());
        EXPECT_FALSE(form.lblServerFields->isHidden());
        // Nor does a value set otherwise than by the user go in.
        form.cbRobots->setCurrentIndex(form.cbRobots->findText("INDEX,FOLLOW"));
        TypeInto(form.edtTitle, " 2", 0);
        ASSERT_TRUE(form.SaveFile());
        EXPECT_EQ(ReadBytes(page), QByteArray(bytes).replace("<title>Shop</title>", "<title>Shop 2</title>"));
    }
}

// The template values of the Metatags tests: each with whether its field can show it as the page
// holds it.
struct TemplateValue {
    QByteArray value;
    bool editable;
};

std::vector<TemplateValue> TemplateValues()
{
    return {
        {"<$mt:EntryExcerpt encode_html=\"1\"$>", true},
        {"{{ i18n \"siteDescription\" }}", true},
        {"{{t \"meta.description\"}}", true},
        {"<@spring.message \"site.description\"/>", true},
        {"@ViewData[\"Description\"]", true},
        {"@Localizer[\"MetaDescription\"]", true},
        {"@(ViewData[\"d\"])", true},
        {"@lang(\"messages.description\")", true},
        {"{$d|escape:\"html\"}", true},
        {"{\"key\"|lang}", true},
        {"$!{page.get(\"d\")}", true},
        {"$msg.get(\"d\")", true},
        {"<& comp, x => \"a\" &>", true},
        {"<#if x == \"a\">", true},
        // A string of the template that holds the value's quote and a ">".
        {"{{ page.title ~ \" > \" ~ site.name }}", true},
        {"{{ page.title | append: \" > \" | append: site.title }}", true},
        {"{{ crumbs | join(\" > \") }}", true},
        {"@(Model.Title + \" > \" + Model.Site)", true},
        {"${title + \" > \" + site}", true},
        {"{$title|cat:\" > \"|cat:$site}", true},
        {"{{ page.title ~ \">\" ~ site.name }}", true},
        {"{{ page.title ~ \"/>\" ~ site.name }}", true},
        // Code that never closes, or closes beyond the longest part read.
        {"<?php echo $d", false},
        {"{{ i18n \"siteDescription\" }", false},
        {"{{ t \"" + QByteArray(kMaxServerTagLength, 'x') + "\" }}", false},
    };
}

// Catches a template's part in the description or keywords cut at its inner quote: Ctrl+A and a
// typed description left '">' behind the new META on every page (FreeMarker's "<@spring.message
// "d"/>"), a word typed behind the code wrote it without its quotes ("@ViewData[Description]
// more", "{{ i18n siteDescription }} more"), and code that never closes or is longer than a part
// is read was shown and written so too; a template's string holding the value's quote and a ">"
// ("{{ page.title ~ " > " ~ site.name }}") was cut there, and " more" went into the middle of the
// code. The code stays whole behind an appended word, or the
// field is read-only, shows the value as the page holds it, and the page stays as it was.
TEST_F(HTMLEditorWindow, ATemplatesPartInTheDescriptionStaysWhole)
{
    for (const TemplateValue &value : TemplateValues()) {
        const auto meta = [&value](const char *name) { return "<meta name=\"" + QByteArray(name) + "\" content=\"" + value.value + "\">"; };
        const QByteArray bytes = "<html>\n<head>\n<title>Shop</title>\n" + meta("description") + "\n" + meta("keywords")
                               + "\n</head>\n<body>x</body>\n</html>\n";
        const struct { QPlainTextEdit *TfrmHTMLEditor::*field; const char *name; } fields[] = {
            {&TfrmHTMLEditor::memDescription, "description"},
            {&TfrmHTMLEditor::memKeywords, "keywords"},
        };
        for (const auto &field : fields) {
            const struct { int replaced; const char *typed; QByteArray content; } edits[] = {
                {0, " more", value.value + " more"},
                {-1, "Typed text", "Typed text"},
            };
            for (const auto &edit : edits) {
                SCOPED_TRACE(value.value.left(60).toStdString() + " / " + field.name + " / " + edit.typed);
                const QString page = File("template.html", bytes);
                TfrmHTMLEditor form;
                form.InitializeFile(page);
                form.SetMode(5);
                QPlainTextEdit *box = form.*field.field;
                EXPECT_EQ(!box->isReadOnly(), value.editable);
                EXPECT_EQ(form.lblServerFields->isHidden(), value.editable);
                EXPECT_EQ(box->toPlainText(), QString::fromUtf8(value.value)) << "shown as the page holds it";
                TypeInto(box, QString::fromUtf8(edit.typed), edit.replaced);
                ASSERT_TRUE(form.SaveFile());
                const QByteArray written = box->isReadOnly() ? meta(field.name)
                                                             : "<meta name=\"" + QByteArray(field.name) + "\" content=\"" + edit.content + "\">";
                EXPECT_EQ(ReadBytes(page), QByteArray(bytes).replace(meta(field.name), written));
            }
        }
    }
}

// Catches, over generated values (an opener of every kind, quotes, brackets and ">" inside,
// closed or not, of any length, plain text around), a field that shows a value otherwise than the
// page holds it and is still editable: a word typed behind it wrote the value without a quote
// or a bracket, or with the next META taken in. An editable field shows every character of its
// META as the page holds it (its value between its quotes; the tag ends as a browser ends it)
// and writes it back whole behind the word; otherwise the field is read-only and the page stays
// as it was. The other field shows its own value.
TEST_F(HTMLEditorWindow, AGeneratedTemplateValueIsWrittenWholeOrItsFieldIsReadOnly)
{
    const QByteArray other = "k1, k2";
    int editable = 0;
    const std::vector<QByteArray> values = qv::test::GeneratedTemplateValues(240, 118);
    for (size_t i = 0; i < values.size(); ++i) {
        const bool keywords = i % 2 == 1; // the value in the keywords META, the other in the description
        const QByteArray name = keywords ? "keywords" : "description";
        const auto meta = [](const QByteArray &metaName, const QByteArray &content) {
            return "<meta name=\"" + metaName + "\" content=\"" + content + "\">";
        };
        const QByteArray bytes = "<html>\n<head>\n<title>Shop</title>\n" + meta("description", keywords ? other : values[i]) + "\n"
                               + meta("keywords", keywords ? values[i] : other) + "\n</head>\n<body>x</body>\n</html>\n";
        SCOPED_TRACE(meta(name, values[i]).left(120).toStdString());
        const QString page = File("generated.html", bytes);
        THTMLParser parser;
        parser.SetHTML(QString::fromUtf8(bytes));
        const std::optional<QString> element = parser.GetMetaElement(name);
        TfrmHTMLEditor form;
        form.InitializeFile(page);
        form.SetMode(5);
        QPlainTextEdit *box = keywords ? form.memKeywords : form.memDescription;
        const QByteArray shown = box->toPlainText().toUtf8();
        TypeInto(box, " more", 0);
        ASSERT_TRUE(form.SaveFile());
        const QByteArray saved = ReadBytes(page);
        const QByteArray written = "<meta name=\"" + QByteArray(keywords ? "Keywords" : "Description") + "\" content=\"" + shown + " more\" />";
        if (!element) {
            // A quote in the tag opens a value that never closes: as in a browser, the page has no
            // such META, and one goes in behind the title.
            EXPECT_EQ(QByteArray(saved).replace("\n" + written, ""), bytes);
            continue;
        }
        // The other META is its own, unless a browser reads this tag on into it.
        const qsizetype generated = bytes.indexOf("<meta name=\"" + name + "\"");
        const qsizetype browsersEnd = qv::test::BrowsersTagEnd(bytes, generated);
        if (browsersEnd > 0 && browsersEnd <= generated + meta(name, values[i]).size())
            EXPECT_EQ((keywords ? form.memDescription : form.memKeywords)->toPlainText(), QString::fromUtf8(other));
        if (box->isReadOnly()) {
            EXPECT_EQ(saved, bytes);
            continue;
        }
        ++editable;
        // The field showed the value between its quotes; the element is written in its place.
        const QByteArray asRead = element->toUtf8();
        const QByteArray opening = meta(name, shown).chopped(1);
        EXPECT_TRUE(asRead.startsWith(opening) && QByteArrayView(" />").contains(asRead.at(opening.size()))) << asRead.toStdString();
        const qsizetype at = bytes.indexOf(asRead);
        parser.SetHTML(QString::fromUtf8(saved));
        EXPECT_EQ(parser.GetMetaSource(name), QString::fromUtf8(shown) + " more");
        const QByteArray rewritten = parser.GetMetaElement(name).value_or(QString()).toUtf8();
        EXPECT_EQ(bytes.left(at) + rewritten + bytes.mid(at + asRead.size()), saved);
    }
    EXPECT_GT(editable, int(values.size()) / 4) << "most values closed within their tag are editable";
}

// Catches a field that showed and edited another META than the one a page's readers take: a plain
// value holding an opener that never closes read on past its quote into the next META ("Gifts
// <$50" up to the keywords' "$>": Keywords was empty), a minifier's META without blanks between its
// attributes ("name="description"content=", or a "/" between them) read as none, and the first of
// two keywords METAs where the crawl, Insert and Load from URL read the last. A word typed into
// Keywords then wrote a second keywords META, or changed the one nobody reads. Each field shows
// the META a browser and the page's readers take, and an edit changes that value alone.
TEST_F(HTMLEditorWindow, EachFieldShowsTheMetaThePagesReadersTakeAndAnEditChangesItAlone)
{
    const struct { const char *head; const char *description; const char *keywords; } cases[] = {
        {"<meta name=\"description\" content=\"Gifts <$50\">\n<meta name=\"keywords\" content=\"gifts, $>100\">\n",
         "Gifts <$50", "gifts, $>100"},
        {"<meta name=\"description\"content=\"Garden tools\"><meta name=\"keywords\"/content=\"rakes, hoes\"/>",
         "Garden tools", "rakes, hoes"},
        {"<meta name=\"keywords\" content=\"old\">\n<meta name=\"keywords\" content=\"rakes\">\n", "", "rakes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.head);
        const QByteArray bytes = "<html>\n<head>\n<title>Shop</title>\n" + QByteArray(c.head) + "</head>\n<body>x</body>\n</html>\n";
        const QString page = File("metas.html", bytes);
        TfrmHTMLEditor form;
        form.InitializeFile(page);
        form.SetMode(5);
        EXPECT_EQ(form.memDescription->toPlainText(), c.description);
        EXPECT_EQ(form.memKeywords->toPlainText(), c.keywords);
        EXPECT_FALSE(form.memDescription->isReadOnly());
        ASSERT_FALSE(form.memKeywords->isReadOnly());
        TypeInto(form.memKeywords, ", toys", 0);
        ASSERT_TRUE(form.SaveFile());
        const QByteArray value = '"' + QByteArray(c.keywords) + '"';
        EXPECT_EQ(ReadBytes(page), QByteArray(bytes).replace(value, value.chopped(1) + ", toys\""));
    }
}

// Catches typed code written as code (the server ran "<?php echo 1; ?>" typed into the title),
// a title that shows code as text turned into code by an edit ("&lt;?php" saved as "<?php",
// "&amp;ndash;" as "&ndash;"), references and code that the edit did not touch rewritten, a
// field that shows a reference's letters ("&ndash;"), and a typed "–" saved as byte 0x96 into an
// ASCII theme header that declares its character set only through PHP (UTF-8 browsers show
// "\uFFFD"): what the user types is written as text the file can hold, the rest as it was read,
// and the page reopened shows what was typed.
TEST_F(HTMLEditorWindow, TypedTextIsTextAndWhatWasNotTouchedKeepsItsSource)
{
    const struct {
        const char *what;
        QByteArray page;
        bool description; // else the title
        int replaced;      // characters replaced at the end; -1: all
        const char *typed;
        QByteArray written; // the element as the saved file holds it
        const char *shown;  // in the field when the page is opened again
    } cases[] = {
        {"a title showing code as text", kUTF8Head + "<title>Using &lt;?php echo $x; ?&gt; &amp;ndash; a guide</title>\n" + kBody,
         false, 0, " 2", "<title>Using &lt;?php echo $x; ?&gt; &amp;ndash; a guide 2</title>",
         "Using <?php echo $x; ?> &ndash; a guide 2"},
        {"code typed as the title", kUTF8Head + "<title>Old</title>\n" + kBody, false, -1, "<?php echo 1; ?>",
         "<title>&lt;?php echo 1; ?&gt;</title>", "<?php echo 1; ?>"},
        {"code typed as the description", kUTF8Head + "<title>t</title>\n" + kBody, true, -1, "<%= y %>",
         "<meta name=\"Description\" content=\"&lt;%= y %&gt;\" />", "<%= y %>"},
        {"a title's code kept, the text behind it typed", kUTF8Head + "<title><?php wp_title(); ?> | My Site</title>\n" + kBody,
         false, 10, " \xE2\x80\x93 Shop & more", "<title><?php wp_title(); ?> \xE2\x80\x93 Shop &amp; more</title>",
         "<?php wp_title(); ?> \xE2\x80\x93 Shop & more"},
        {"a reference kept beside the typed text", "<html><head>\r\n<meta name=\"description\" content=\"Shoes &ndash;\r\nBoots\">\r\n"
         "</head></html>\r\n", true, 0, " & more", "<meta name=\"description\" content=\"Shoes &ndash;\r\nBoots &amp; more\">",
         "Shoes \xE2\x80\x93\nBoots & more"},
        {"an ASCII theme header", QByteArray(qv::test::kServerPages[0].page), false, -1, "Caf\xC3\xA9 \xE2\x80\x93 Shop",
         "<title>Caf&#233; &#8211; Shop</title>", "Caf\xC3\xA9 \xE2\x80\x93 Shop"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString page = File("typed.php", c.page);
        TfrmHTMLEditor form;
        form.InitializeFile(page);
        form.PageControl->setCurrentIndex(1);
        QWidget *field = c.description ? static_cast<QWidget *>(form.memDescription) : form.edtTitle;
        TypeInto(field, QString::fromUtf8(c.typed), c.replaced);
        EXPECT_TRUE(form.SaveFile());
        const QByteArray saved = ReadBytes(page);
        EXPECT_TRUE(saved.contains(c.written)) << saved.toStdString();
        if (!QByteArray(c.page).contains("utf-8"))
            EXPECT_TRUE(std::all_of(saved.cbegin(), saved.cend(), [](char b) { return uchar(b) < 0x80; })) << "ASCII stays ASCII";

        form.InitializeFile(page);
        form.PageControl->setCurrentIndex(1);
        EXPECT_EQ(c.description ? form.memDescription->toPlainText() : form.edtTitle->text(), QString::fromUtf8(c.shown));
    }
}

// Catches, in the way a user goes on after a save, a reopened page whose visit of the Metatags
// page counts as a change, and an undo or the typing after it that loses the title's escaped
// code ("&lt;?php" saved as "<?php").
TEST_F(HTMLEditorWindow, AnEditedTitleReopensUnchangedAndTypesOnAfterUndo)
{
    const QString page = File("guide.html", kUTF8Head + "<title>Using &lt;?php echo $x; ?&gt; &amp;ndash; a guide</title>\n" + kBody);
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    form.PageControl->setCurrentIndex(1);
    TypeInto(form.edtTitle, " 2");
    EXPECT_TRUE(form.SaveFile());

    form.InitializeFile(page);
    form.PageControl->setCurrentIndex(1);
    form.PageControl->setCurrentIndex(0);
    form.PageControl->setCurrentIndex(1);
    form.UpdateActions();
    EXPECT_FALSE(form.FModified);
    EXPECT_FALSE(form.Action("acSaveUpload")->isEnabled()) << "a visit is no change";

    TypeInto(form.edtTitle, "3");
    QTest::keyClick(form.edtTitle, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.edtTitle->text(), "Using <?php echo $x; ?> &ndash; a guide 2");
    TypeInto(form.edtTitle, "!");
    EXPECT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(page), kUTF8Head + "<title>Using &lt;?php echo $x; ?&gt; &amp;ndash; a guide 2!</title>\n" + kBody);
}

// Server pages whose title and description begin with the server's code, the user's edits
// around it: PHP with a refresh address that ends in code, JSP with a reference beside the code,
// ASP.NET with a line break in the description.
const struct {
    const char *what;
    QByteArray page;
} kCodeFieldPages[] = {
    {"PHP", "<html>\n<head>\n<title><?php echo $t; ?></title>\n"
            "<meta name=\"description\" content=\"<?php echo htmlspecialchars( $d ); ?>\">\n"
            "<meta http-equiv=\"refresh\" content=\"30; URL=/news.php?id=<?= $id ?>\">\n</head>\n<body>x</body>\n</html>\n"},
    {"JSP", "<html><head>\n<title><c:out value=\"${t}\"/> &ndash; Shop</title>\n"
            "<meta name=\"description\" content=\"<c:out value=\"${d}\"/>\">\n</head><body>x</body></html>\n"},
    {"ASP.NET", "<html>\r\n<head>\r\n<title><%= Page.Title %></title>\r\n"
                "<meta name=\"description\" content=\"<%: Model.Description %>\r\n&ndash; Shop\" />\r\n</head>\r\n"
                "<body>x</body>\r\n</html>\r\n"},
};

// Presses a key in the field, with modifiers.
void Press(QWidget *field, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(field, key, modifiers);
}

// Presses the platform's key for a standard command (redo is Ctrl+Shift+Z on X11, Ctrl+Y on
// Windows).
void PressStandardKey(QWidget *field, QKeySequence::StandardKey key)
{
    QTest::keySequence(field, QKeySequence(key));
}

// Puts the caret at the start of the field (a memo's first line) and selects `count` characters.
void SelectFromStart(QWidget *field, int count)
{
    const bool memo = qobject_cast<QPlainTextEdit *>(field) != nullptr;
    Press(field, Qt::Key_Home, memo ? Qt::ControlModifier : Qt::NoModifier);
    for (int i = 0; i < count; ++i)
        Press(field, Qt::Key_Right, Qt::ShiftModifier);
}

void ToTheEnd(QWidget *field)
{
    Press(field, Qt::Key_End, qobject_cast<QPlainTextEdit *>(field) ? Qt::ControlModifier : Qt::NoModifier);
}

// Cuts or copies (Ctrl+X, Ctrl+C) the field's first `count` characters and pastes them at its end.
std::function<void(QWidget *)> PastedAtTheEnd(int count, Qt::Key cutOrCopy)
{
    return [=](QWidget *field) {
        SelectFromStart(field, count);
        Press(field, cutOrCopy, Qt::ControlModifier);
        ToTheEnd(field);
        Press(field, Qt::Key_V, Qt::ControlModifier);
    };
}

// The editor open on a page's HTML tab (0) or Metatags page (1), active, so that its source and
// fields take the keys and the clipboard as a user's window does.
void OpenOnTab(TfrmHTMLEditor &form, const QString &page, int tab)
{
    form.InitializeFile(page);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.PageControl->setCurrentIndex(tab);
    if (tab == 0)
        form.meFile->setFocus();
}

void OpenMetatags(TfrmHTMLEditor &form, const QString &page) { OpenOnTab(form, page, 1); }

// Catches an undo, a redo or a Backspace undone that brings the server's code back as typed
// text (Save wrote "<title>&lt;?php echo $t; ?&gt;</title>", every page of the template showing
// the code as its title), and an undone edit that still rewrites its META: what the field
// shows again as it was read is written as it was read, byte for byte.
TEST_F(HTMLEditorWindow, AnUndoneEditLeavesThePageAsItWasRead)
{
    const struct {
        const char *what;
        std::function<void(QWidget *)> keys;
    } edits[] = {
        {"Ctrl+A, a letter, Ctrl+Z",
         [](QWidget *field) {
             Press(field, Qt::Key_A, Qt::ControlModifier);
             Press(field, Qt::Key_X);
             Press(field, Qt::Key_Z, Qt::ControlModifier);
         }},
        {"Ctrl+A, a letter, Ctrl+Z, redo, Ctrl+Z",
         [](QWidget *field) {
             Press(field, Qt::Key_A, Qt::ControlModifier);
             Press(field, Qt::Key_X);
             Press(field, Qt::Key_Z, Qt::ControlModifier);
             PressStandardKey(field, QKeySequence::Redo);
             Press(field, Qt::Key_Z, Qt::ControlModifier);
         }},
        {"Backspace into the code, Ctrl+Z",
         [](QWidget *field) {
             SelectFromStart(field, 0);
             for (int i = 0; i < 3; ++i)
                 Press(field, Qt::Key_Right);
             Press(field, Qt::Key_Backspace);
             Press(field, Qt::Key_Z, Qt::ControlModifier);
         }},
    };
    const struct {
        const char *name;
        QWidget *(*field)(TfrmHTMLEditor &);
        const char *text; // the field's text property
    } fields[] = {{"title", [](TfrmHTMLEditor &form) -> QWidget * { return form.edtTitle; }, "text"},
                  {"description", [](TfrmHTMLEditor &form) -> QWidget * { return form.memDescription; }, "plainText"},
                  {"refresh address", [](TfrmHTMLEditor &form) -> QWidget * { return form.edtRefreshURL; }, "text"}};
    for (const auto &page : kCodeFieldPages) {
        for (const auto &f : fields) {
            if (std::string_view(f.name) == "refresh address" && !page.page.contains("refresh"))
                continue;
            for (const auto &edit : edits) {
                SCOPED_TRACE(std::string(page.what) + ", " + f.name + ": " + edit.what);
                const QString path = File("page.jsp", page.page);
                TfrmHTMLEditor form;
                OpenMetatags(form, path);
                QWidget *field = f.field(form);
                const QString shown = field->property(f.text).toString();
                ASSERT_TRUE(field->isEnabled() && !field->property("readOnly").toBool()) << "the field is the user's";
                field->setFocus();
                edit.keys(field);
                EXPECT_EQ(field->property(f.text).toString(), shown);
                EXPECT_TRUE(form.SaveFile());
                EXPECT_EQ(ReadBytes(path), page.page);
            }
        }
    }
}

// Presses Ctrl+S where the user works: the window's Save takes it.
void PressSave(QWidget *field)
{
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
}

// Keys pressed in the title or description of a page's Metatags page, and the element that Save
// then writes in place of the one read.
struct FieldKeys {
    const char *what;
    QByteArray page;
    bool description; // else the title
    std::function<void(QWidget *)> keys;
    QByteArray from, to; // the element as read, as saved
};

void ExpectSavedAfterKeys(const FieldKeys &c, const QString &path)
{
    TfrmHTMLEditor form;
    OpenMetatags(form, path);
    QWidget *field = c.description ? static_cast<QWidget *>(form.memDescription) : form.edtTitle;
    field->setFocus();
    c.keys(field);
    PressSave(field);
    EXPECT_FALSE(form.FModified) << "saved";
    EXPECT_EQ(ReadBytes(path), QByteArray(c.page).replace(c.from, c.to));
}

// Catches the server's code that a redo, a cut and paste or a copy and paste within the field
// puts back written as typed text, and a paste of the same text from elsewhere written as code:
// the field's own code keeps its source wherever it goes, what comes from elsewhere is text.
TEST_F(HTMLEditorWindow, CodeMovedWithinItsFieldStaysCode)
{
    const QByteArray php = kCodeFieldPages[0].page;
    const QByteArray jsp = kCodeFieldPages[1].page;
    const QByteArray aspx = kCodeFieldPages[2].page;
    const FieldKeys cases[] = {
        {"a redo after an undo", php, false,
         [](QWidget *field) {
             Press(field, Qt::Key_A, Qt::ControlModifier);
             Press(field, Qt::Key_X);
             Press(field, Qt::Key_Z, Qt::ControlModifier);
             PressStandardKey(field, QKeySequence::Redo);
         },
         "<title><?php echo $t; ?></title>", "<title>x</title>"},
        {"the code cut and pasted behind the text", jsp, false, PastedAtTheEnd(21, Qt::Key_X),
         "<title><c:out value=\"${t}\"/> &ndash; Shop</title>", "<title> &ndash; Shop<c:out value=\"${t}\"/></title>"},
        {"the code copied and pasted behind the text", jsp, false, PastedAtTheEnd(21, Qt::Key_C),
         "<title><c:out value=\"${t}\"/> &ndash; Shop</title>",
         "<title><c:out value=\"${t}\"/> &ndash; Shop<c:out value=\"${t}\"/></title>"},
        {"a description's code cut and pasted on its last line", aspx, true, PastedAtTheEnd(24, Qt::Key_X),
         "<meta name=\"description\" content=\"<%: Model.Description %>\r\n&ndash; Shop\" />",
         "<meta name=\"description\" content=\"\r\n&ndash; Shop<%: Model.Description %>\" />"},
        {"the same text pasted from elsewhere", php, false,
         [](QWidget *field) {
             ToTheEnd(field);
             QApplication::clipboard()->setText(QStringLiteral("<?php echo $t; ?>"));
             Press(field, Qt::Key_V, Qt::ControlModifier);
         },
         "<title><?php echo $t; ?></title>", "<title><?php echo $t; ?>&lt;?php echo $t; ?&gt;</title>"},
    };
    for (const FieldKeys &c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSavedAfterKeys(c, File("page.jsp", c.page));
    }
}

// Catches the rule "a field whose edits are all undone writes nothing" told from the value read
// instead of the value last saved (edit, Ctrl+S, Ctrl+Z, Ctrl+S kept the edit in the file, and a
// PHP page lost its title's code while the field showed it), an undone value written in the
// program's own form of its element, and a META or title the first save added left behind: the
// file after Save, Ctrl+Z, Save is the file before the edit, byte for byte, and a redo and Save
// give the edited file again.
TEST_F(HTMLEditorWindow, SaveUndoSaveGivesThePageAsItWas)
{
    const QByteArray plain = "<html><head>\n<TITLE lang=\"en\">Shop &amp; more</TITLE>\n"
                             "<meta content='About us' name=description>\n</head>\n<body>x</body>\n</html>\n";
    const QByteArray bare = "<html>\r\n<head>\r\n</head>\r\n<body>x</body>\r\n</html>\r\n";
    const struct {
        const char *what;
        QByteArray page;
        bool description; // else the title
        int replaced;     // characters replaced at the end; -1: all
    } cases[] = {
        {"PHP title, all replaced", kCodeFieldPages[0].page, false, -1},
        {"PHP description, text typed behind it", kCodeFieldPages[0].page, true, 0},
        {"ASP.NET description on two lines, all replaced", kCodeFieldPages[2].page, true, -1},
        {"plain title, all replaced", plain, false, -1},
        {"plain description, text typed behind it", plain, true, 0},
        {"a page without title, one typed", bare, false, 0},
        {"a page without description, one typed", bare, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = File("page.php", c.page);
        TfrmHTMLEditor form;
        OpenMetatags(form, path);
        QWidget *field = c.description ? static_cast<QWidget *>(form.memDescription) : form.edtTitle;
        const QString shown = c.description ? form.memDescription->toPlainText() : form.edtTitle->text();
        TypeInto(field, "x 2", c.replaced);
        PressSave(field);
        const QByteArray edited = ReadBytes(path);
        EXPECT_NE(edited, c.page);

        PressStandardKey(field, QKeySequence::Undo);
        ASSERT_EQ(c.description ? form.memDescription->toPlainText() : form.edtTitle->text(), shown);
        PressSave(field);
        EXPECT_EQ(ReadBytes(path), c.page);

        PressStandardKey(field, QKeySequence::Redo);
        PressSave(field);
        EXPECT_EQ(ReadBytes(path), edited);
        PressStandardKey(field, QKeySequence::Undo);
        PressSave(field);
        EXPECT_EQ(ReadBytes(path), c.page) << "a second round";
        EXPECT_FALSE(form.FModified);
    }
}

// Catches an edited title or META written in the program's own form ("<meta name=\"Description\"
// content=\"...\" />"): a Nuxt page lost its data-hid, so that its script added a second
// description, a title its lang. The edit changes the values alone, Ctrl+Z and Save give the
// page back byte for byte, and the page reopened shows what was read.
TEST_F(HTMLEditorWindow, AnEditChangesTheValuesAloneAndItsUndoThePageBack)
{
    const struct {
        const char *what;
        QByteArray page;
        const char *title, *description; // typed behind the values
        QByteArray titleFrom, titleTo, descriptionFrom, descriptionTo;
    } cases[] = {
        {"Nuxt", "<!doctype html>\n<html data-n-head-ssr lang=\"en\">\n<head>\n<title lang=\"en\">Garden shop</title>"
                 "<meta data-n-head=\"ssr\" charset=\"utf-8\"><meta data-n-head=\"ssr\" data-hid=\"description\" "
                 "name=\"description\" content=\"Garden tools\">\n</head>\n<body>x</body>\n</html>\n",
         " | Home", " and seeds", ">Garden shop</title>", ">Garden shop | Home</title>", "content=\"Garden tools\">",
         "content=\"Garden tools and seeds\">"},
        {"attributes in capitals, values in apostrophes or bare, CRLF",
         "<html>\r\n<head>\r\n<TITLE lang=en id=\"t\">Shop</TITLE>\r\n<META itemprop=description NAME=Description\r\n"
         "  class=seo CONTENT='Tools'>\r\n</head>\r\n<body>x</body>\r\n</html>\r\n",
         " 2", " & Bob's", ">Shop</TITLE>", ">Shop 2</TITLE>", "CONTENT='Tools'>", "CONTENT='Tools &amp; Bob&#39;s'>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = File("page.html", c.page);
        auto form = std::make_unique<TfrmHTMLEditor>();
        OpenMetatags(*form, path);
        const QStringList read = MetatagFields(*form);
        TypeInto(form->edtTitle, QString::fromUtf8(c.title));
        TypeInto(form->memDescription, QString::fromUtf8(c.description));
        PressSave(form->memDescription);
        EXPECT_EQ(ReadBytes(path), QByteArray(c.page).replace(c.titleFrom, c.titleTo).replace(c.descriptionFrom, c.descriptionTo));

        PressStandardKey(form->memDescription, QKeySequence::Undo);
        form->edtTitle->setFocus();
        PressStandardKey(form->edtTitle, QKeySequence::Undo);
        ASSERT_EQ(MetatagFields(*form), read);
        PressSave(form->edtTitle);
        EXPECT_EQ(ReadBytes(path), c.page);

        form = std::make_unique<TfrmHTMLEditor>();
        OpenMetatags(*form, path);
        EXPECT_EQ(MetatagFields(*form), read);
    }
}

// Catches Ctrl+S pressed right behind a key doing nothing: Save was offered only at the next
// periodic look at the actions, a quarter of a second later, and the key went unsaved.
TEST_F(HTMLEditorWindow, SaveRightBehindAKeySavesIt)
{
    const QString path = File("page.html", kMetaPage);
    TfrmHTMLEditor form;
    OpenMetatags(form, path);
    form.UpdateActions(); // nothing to save yet
    ASSERT_FALSE(form.Action(QStringLiteral("acSaveUpload"))->isEnabled());
    TypeInto(form.edtTitle, "!");
    PressSave(form.edtTitle);
    EXPECT_TRUE(ReadBytes(path).contains("<title>Old title!</title>"));
}

// Catches the server's code that the field shows again as it was read, but brought back by
// other keys than an undo, written as text (a Backspace into "<?php echo $t; ?>" and ">" typed
// again saved "<title>&lt;?php echo $t; ?&gt;</title>", every page of the template showing the
// code), and a line break or reference typed again written otherwise than read: what the field
// shows again, in order, of its value as read is written as it was read.
TEST_F(HTMLEditorWindow, AStretchTypedAgainIsWrittenAsItWasRead)
{
    const QByteArray php = kCodeFieldPages[0].page;
    const QByteArray jsp = kCodeFieldPages[1].page;
    const QByteArray aspx = kCodeFieldPages[2].page;
    const FieldKeys cases[] = {
        {"Backspace into the code, the same key again", php, false,
         [](QWidget *field) {
             ToTheEnd(field);
             Press(field, Qt::Key_Backspace);
             qv::test::TypeCharacters(field, ">");
         },
         "", ""},
        {"the same, text typed behind it", php, false,
         [](QWidget *field) {
             ToTheEnd(field);
             Press(field, Qt::Key_Backspace);
             qv::test::TypeCharacters(field, "> | Blog");
         },
         "<title><?php echo $t; ?></title>", "<title><?php echo $t; ?> | Blog</title>"},
        {"all replaced, the code and a reference typed by hand", jsp, false,
         [](QWidget *field) {
             Press(field, Qt::Key_A, Qt::ControlModifier);
             qv::test::TypeCharacters(field, QString::fromUtf8("<c:out value=\"${t}\"/> \xE2\x80\x93 Shop!"));
         },
         "<title><c:out value=\"${t}\"/> &ndash; Shop</title>", "<title><c:out value=\"${t}\"/> &ndash; Shop!</title>"},
        {"a description on two lines typed again", aspx, true,
         [](QWidget *field) {
             Press(field, Qt::Key_A, Qt::ControlModifier);
             qv::test::TypeCharacters(field, "<%: Model.Description %>");
             Press(field, Qt::Key_Return);
             qv::test::TypeCharacters(field, QString::fromUtf8("\xE2\x80\x93 Shop"));
         },
         "", ""},
    };
    for (const FieldKeys &c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSavedAfterKeys(c, File("page.jsp", c.page));
    }
}

// Catches File > Open that replaces a file with unsaved edits (on the HTML page or the Metatags
// page) without a word: Open asks as closing does; Cancel keeps the file and the edit and asks
// for no file, No opens the other file, Yes saves first.
TEST_F(HTMLEditorWindow, OpenAsksAboutUnsavedEdits)
{
    const QByteArray original = "<html><head>\n<title>Shop</title>\n</head><body>x</body></html>\n";
    const QByteArray other = "<html><head><title>Other</title></head></html>\n";
    for (const bool metatags : {false, true}) {
        for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Yes}) {
            SCOPED_TRACE(std::string(metatags ? "Metatags page" : "HTML page") + ", answer " + std::to_string(answer));
            const QString page = File("page.html", original);
            const QString otherPage = File("other.html", other);
            TfrmHTMLEditor form;
            OpenMetatags(form, page);
            if (metatags) {
                TypeInto(form.edtTitle, " 2");
            } else {
                form.PageControl->setCurrentIndex(0);
                form.meFile->setFocus();
                qv::test::TypeCharacters(form.meFile, "<!-- 2 -->");
            }
            DialogsShown<QFileDialog> fileDialogs([&](QFileDialog *dialog) {
                dialog->selectFile(otherPage);
                QMetaObject::invokeMethod(dialog, "accept");
            });
            MessageAnswer asked(answer);
            form.Action("acOpen")->trigger();
            EXPECT_EQ(asked.text, "The file has been modified. Do you want to save changes?");
            EXPECT_EQ(fileDialogs.count, answer == QMessageBox::Cancel ? 0 : 1);
            EXPECT_EQ(form.FLocalFile, answer == QMessageBox::Cancel ? page : otherPage);
            EXPECT_EQ(form.FModified, answer == QMessageBox::Cancel);
            const QByteArray saved = ReadBytes(page);
            EXPECT_EQ(saved != original, answer == QMessageBox::Yes) << saved.toStdString();
            if (answer == QMessageBox::Cancel)
                EXPECT_TRUE(metatags ? form.edtTitle->text() == "Shop 2" : form.meFile->text().startsWith("<!-- 2 -->"));
        }
    }
}

// Catches characters typed on the HTML tab that the single-byte file cannot hold written as "?"
// without a word: the user is asked, Cancel leaves the file and the edit as they were, Yes writes
// them as character references and every other byte as it was.
TEST_F(HTMLEditorWindow, CharactersTheFileCannotHoldAreNotLost)
{
    const QByteArray original = "<html><head><title>Caf\xE9</title></head><body><p>x</p></body></html>\n";
    const QString page = File("page.html", original);
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    form.meFile->insert(QString::fromUtf8("\xC5\x81\xC3\xB3""d\xC5\xBA \xE2\x80\x93 "));
    MessageAnswer cancel(QMessageBox::Cancel);
    EXPECT_FALSE(form.SaveFile());
    EXPECT_TRUE(cancel.text.contains(QString::fromUtf8(": \xC5\x81 \xC5\xBA."))) << cancel.text.toStdString();
    EXPECT_TRUE(cancel.text.contains("&#321;")) << cancel.text.toStdString();
    EXPECT_EQ(ReadBytes(page), original);
    EXPECT_TRUE(form.FModified);
    MessageAnswer yes(QMessageBox::Yes);
    EXPECT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(page), "&#321;\xF3" "d&#378; \x96 " + original);
}

using namespace qv::test::charsets;

// Selects `selected` in the source, as a user does with the mouse, and types `typed` over it.
void TypeOverInSource(TfrmHTMLEditor &form, const QString &selected, const QString &typed)
{
    form.PageControl->setCurrentIndex(0);
    ASSERT_TRUE(form.meFile->findFirst(selected, false, true, false, false)) << selected.toStdString();
    form.meFile->setFocus();
    qv::test::TypeCharacters(form.meFile, typed);
}

// Catches a page shown and saved in another character set than its own: a UTF-16 page shown as
// "\u00FF\u00FE<" and cut to its first bytes by one key and Save, Cyrillic and Japanese pages shown
// garbled and a typed "\u00E9" written as a byte the page reads as another letter. Typed on the
// HTML tab and in the title, saved: the file is the page in its own character set with its
// line ends, what was typed in place, the "\u00E9" its character set lacks as a reference; reopened,
// the title shows as typed.
TEST_F(HTMLEditorWindow, APageIsShownAndSavedInItsOwnCharacterSet)
{
    const char16_t *const unicodePage = u"<html>\r\n<head>\r\n<title>Start</title>\r\n</head>\r\n<body>\r\n<p>Gr\u00FC\u00DFe</p>\r\n"
                                        u"</body>\r\n</html>\r\n";
    const char16_t *const unicodeSaved = u"<html>\r\n<head>\r\n<title>\u00DCber uns \u00E9</title>\r\n</head>\r\n<body>\r\n"
                                         u"<p>Gr\u00FC\u00DF Gott \u20AC</p>\r\n</body>\r\n</html>\r\n";
    const QByteArray cyrillic = QByteArray("<html>\n<head>\r\n<meta charset=\"windows-1251\">\r\n<title>") + kHello1251
        + "</title>\n</head>\r<body><p>" + kWorld1251 + "</p></body></html>\n";
    const QByteArray japanese = QByteArray("<html><head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                                           "charset=Shift_JIS\">\n<title>") + kJapanSJIS + "</title>\n</head><body><p>"
        + kKonSJIS + "</p></body></html>\n";
    const QByteArray xhtml = QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<html "
                                        "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>x</title></head><body><p>")
        + kZhe1251 + "</p></body></html>\n";
    const struct {
        const char *what;
        QByteArray page;
        const char16_t *shown; // in the source
        const char16_t *selected;
        const char16_t *typed;
        const char16_t *title;
        QByteArray saved;
    } cases[] = {
        {"UTF-16 LE", UTF16(unicodePage), u"<p>Gr\u00FC\u00DFe</p>", u"Gr\u00FC\u00DFe", u"Gr\u00FC\u00DF Gott \u20AC",
         u"\u00DCber uns \u00E9", UTF16(unicodeSaved)},
        {"UTF-16 BE", UTF16(unicodePage, true), u"<p>Gr\u00FC\u00DFe</p>", u"Gr\u00FC\u00DFe", u"Gr\u00FC\u00DF Gott \u20AC",
         u"\u00DCber uns \u00E9", UTF16(unicodeSaved, true)},
        {"windows-1251, mixed line ends", cyrillic, u"<title>\u041F\u0440\u0438\u0432\u0435\u0442</title>",
         u"\u041C\u0438\u0440", u"\u041C\u0438\u0440 \u0438 \u0434\u043E\u043C", u"\u041F\u0440\u0438\u0432\u0435\u0442 \u00E9",
         QByteArray(cyrillic)
             .replace(kHello1251, QByteArray(kHello1251) + " &#233;")
             .replace(kWorld1251, QByteArray(kWorld1251) + kAndHome1251)},
        {"Shift_JIS", japanese, u"<title>\u65E5\u672C</title>", u"\u3053\u3093", u"\u3053\u3093\u306B\u3061\u306F",
         u"\u65E5\u672C\u8A9E \u00E9",
         QByteArray(japanese)
             .replace(kJapanSJIS, QByteArray(kJapanSJIS) + kLanguageSJIS + " &#233;")
             .replace(kKonSJIS, QByteArray(kKonSJIS) + kNichiwaSJIS)},
        {"XHTML, windows-1251 in the XML declaration", xhtml, u"<p>\u0416</p>", u"\u0416", u"\u0416\u0416",
         u"\u041C\u0438\u0440 \u00E9",
         QByteArray(xhtml).replace("<title>x", QByteArray("<title>") + kWorld1251 + " &#233;")
             .replace(kZhe1251, QByteArray(kZhe1251) + kZhe1251)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString page = File("page.html", c.page);
        TfrmHTMLEditor form;
        form.InitializeFile(page);
        EXPECT_TRUE(form.meFile->text().contains(QString::fromUtf16(c.shown))) << form.meFile->text().toStdString();
        TypeOverInSource(form, QString::fromUtf16(c.selected), QString::fromUtf16(c.typed));
        form.PageControl->setCurrentIndex(1);
        TypeInto(form.edtTitle, QString::fromUtf16(c.title), -1);
        EXPECT_TRUE(form.SaveFile());
        EXPECT_EQ(ReadBytes(page), c.saved);

        form.InitializeFile(page);
        form.PageControl->setCurrentIndex(1);
        EXPECT_EQ(form.edtTitle->text(), QString::fromUtf16(c.title));
    }
}

// Catches the HTML tab's question asked by Windows-1252's table whatever the page declares (about
// "\u0416" on a windows-1251 page, which holds it, not about "\u00E9", written as the byte that page
// shows as "\u0439"; also where its META stands behind a comment of 1,100 bytes), and none asked
// on an ASCII theme header whose character set PHP writes ("Caf\u00E9 \u2013 Shop" saved as bytes E9
// and 96, which a UTF-8 theme shows as "\uFFFD"): the question names what the page's own
// character set lacks, Yes writes that as references and the rest in the page's character set.
TEST_F(HTMLEditorWindow, TheHTMLTabAsksAboutWhatThePagesCharacterSetLacks)
{
    const QByteArray cyrillic = QByteArray("<html><head><meta charset=\"windows-1251\"><title>") + kHello1251
        + "</title></head><body><p>" + kWorld1251 + "</p></body></html>\n";
    const QByteArray japanese = QByteArray("<html><head><meta charset=\"Shift_JIS\"><title>") + kJapanSJIS
        + "</title></head><body><p>" + kKonSJIS + "</p></body></html>\n";
    const QByteArray theme(qv::test::kServerPages[0].page);
    const QByteArray lateMeta = QByteArray("<html><head><!-- ") + QByteArray(1100, 'x')
        + " --><meta charset=\"windows-1251\"><title>" + kHello1251 + "</title></head><body><p>" + kWorld1251
        + "</p></body></html>\n";
    const struct {
        const char *what;
        QByteArray page;
        const char16_t *selected;
        const char16_t *typed;
        const char16_t *asked;
        QByteArray saved;
    } cases[] = {
        {"windows-1251", cyrillic, u"\u041C\u0438\u0440", u"\u00E9 \u0416", u"\u00E9",
         QByteArray(cyrillic).replace(kWorld1251, QByteArray("&#233; ") + kZhe1251)},
        {"windows-1251 behind a long comment", lateMeta, u"\u041C\u0438\u0440", u"\u00E9 \u0416", u"\u00E9",
         QByteArray(lateMeta).replace(kWorld1251, QByteArray("&#233; ") + kZhe1251)},
        {"Shift_JIS", japanese, u"\u3053\u3093", u"\u00E9 \u65E5\u672C", u"\u00E9",
         QByteArray(japanese).replace(kKonSJIS, QByteArray("&#233; ") + kJapanSJIS)},
        {"ASCII theme header", theme, u"<?php wp_title( '|', true, 'right' ); ?>", u"Caf\u00E9 \u2013 Shop", u"\u00E9 \u2013",
         QByteArray(theme).replace("<?php wp_title( '|', true, 'right' ); ?>", "Caf&#233; &#8211; Shop")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString page = File("page.php", c.page);
        TfrmHTMLEditor form;
        form.InitializeFile(page);
        TypeOverInSource(form, QString::fromUtf16(c.selected), QString::fromUtf16(c.typed));
        MessageAnswer yes(QMessageBox::Yes);
        EXPECT_TRUE(form.SaveFile());
        EXPECT_TRUE(yes.text.contains(": " + QString::fromUtf16(c.asked) + ".")) << yes.text.toStdString();
        EXPECT_EQ(ReadBytes(page), c.saved);
    }
}

// Catches the HTML tab's Paste offered with nothing on the clipboard (Scintilla tells only that
// the text may change), unlike the Paste entries of every other box.
TEST_F(HTMLEditorWindow, PasteIsOfferedOnlyWithTextToPaste)
{
    TfrmHTMLEditor form;
    form.InitializeFile(File("page.html", "<html><head><title>A</title></head></html>\n"));
    form.PageControl->setCurrentIndex(0);
    QApplication::clipboard()->clear();
    form.UpdateActions();
    EXPECT_FALSE(form.Action("acPaste")->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("<p>x</p>"));
    form.UpdateActions();
    EXPECT_TRUE(form.Action("acPaste")->isEnabled());
    QApplication::clipboard()->clear();
}

// Catches the HTML tab's text put in anew when Save writes what the page's character set lacks as
// references: its undo was gone and the caret stood at the page's start, so Save, Ctrl+Z, Save
// kept the reference; and Ctrl+Z of the references, or Ctrl+Y after it, putting the caret at the
// page's start or end. The references are one edit that Ctrl+Z takes back, the caret stays where
// it was before and after it, and two Ctrl+Z and Save give the page as it was.
TEST_F(HTMLEditorWindow, WritingReferencesOnSaveIsAnEditUndoTakesBack)
{
    const QByteArray cyrillic = QByteArray("<html><head><meta charset=\"windows-1251\"><title>") + kHello1251
        + "</title></head>\n<body>\n<p>" + kWorld1251 + "</p>\n</body></html>\n";
    const QString page = File("page.html", cyrillic);
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    TypeOverInSource(form, QString::fromUtf16(u"\u041C\u0438\u0440"), QString::fromUtf16(u"\u00E9"));
    {
        MessageAnswer yes(QMessageBox::Yes);
        EXPECT_TRUE(form.SaveFile());
    }
    EXPECT_EQ(ReadBytes(page), QByteArray(cyrillic).replace(kWorld1251, "&#233;"));
    int line = -1, index = -1;
    form.meFile->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(index, 9) << "behind the reference that took the typed letter's place";
    ASSERT_TRUE(form.meFile->isUndoAvailable());
    PressStandardKey(form.meFile, QKeySequence::Undo);
    EXPECT_TRUE(form.meFile->text().contains(QString::fromUtf16(u"<p>\u00E9</p>")));
    form.meFile->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(index, 4) << "behind the typed letter again";
    QTest::keyClick(form.meFile, Qt::Key_Y, Qt::ControlModifier);
    form.meFile->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(index, 9) << "behind the reference again";
    PressStandardKey(form.meFile, QKeySequence::Undo);
    PressStandardKey(form.meFile, QKeySequence::Undo);
    EXPECT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(page), cyrillic);
}

// Catches a file that cannot be written back as it was read (bytes its character set has no
// character for, a character its encoder writes otherwise, a text the editor cannot hold) opened
// for editing without a word and saved shorter or changed: it opens read-only with a message,
// and the next file opens for editing again.
TEST_F(HTMLEditorWindow, AFileThatCannotBeWrittenBackOpensReadOnly)
{
    const QByteArray unicode = UTF16(u"<html><head><title>x</title></head><body><p>Gr\u00FC\u00DFe</p></body></html>\n");
    const struct { const char *what; QByteArray page; const char *charset; } cases[] = {
        {"UTF-16 cut in a character", unicode.chopped(1), "UTF-16LE"},
        {"UTF-16 without its byte order mark", unicode.mid(2), "windows-1252"},
        {"Shift_JIS whose encoder writes a character otherwise", "<html><head><meta charset=\"shift_jis\"><title>\xEE\xEF"
         "</title></head></html>\n", "Shift_JIS"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString page = File("page.html", c.page);
        TfrmHTMLEditor form;
        MessageAnswer told(QMessageBox::Ok);
        form.InitializeFile(page);
        EXPECT_EQ(told.text, QStringLiteral("The file cannot be read in its character set (%1) so that saving gives "
                                            "back its bytes. It is opened read-only, so that none of them is lost or "
                                            "changed.").arg(c.charset));
        EXPECT_TRUE(form.meFile->isReadOnly());
        EXPECT_TRUE(form.windowTitle().endsWith("[Read-Only]"));
        form.SetMode(5);
        EXPECT_TRUE(form.edtTitle->isReadOnly());
        QTest::keyClicks(form.edtTitle, "New");
        TypeOverInSource(form, "<", "x");
        form.UpdateActions();
        EXPECT_FALSE(form.Action("acSaveUpload")->isEnabled());
        EXPECT_FALSE(form.FModified);
        EXPECT_EQ(ReadBytes(page), c.page);

        form.InitializeFile(File("good.html", "<html><head><title>x</title></head></html>\n"));
        EXPECT_FALSE(form.meFile->isReadOnly());
        EXPECT_FALSE(form.windowTitle().endsWith("[Read-Only]"));
    }
}

// Closes each message box shown while it lives, so that a test that expects none fails at once
// instead of waiting for an answer; keeps the last box's text.
class NoMessageBox {
public:
    NoMessageBox() { Poll(FText, FAlive); }
    ~NoMessageBox() { *FAlive = false; }
    QString Text() const { return *FText; }

private:
    std::shared_ptr<QString> FText = std::make_shared<QString>();
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

    static void Poll(const std::shared_ptr<QString> &text, const std::shared_ptr<bool> &alive)
    {
        if (!*alive)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *text = box->text();
            box->reject();
        }
        QTimer::singleShot(5, [text, alive] { Poll(text, alive); });
    }
};

// Catches a UTF-8 page holding a stray byte of another set (a Latin-1 "\u00FC") opened read-only,
// or saved with the bytes of U+FFFD in its place: it shows as a browser shows it, a title typed
// on the Metatags page and text typed on the HTML tab are saved around the stray byte, which
// stays as it stood, also in a second save.
TEST_F(HTMLEditorWindow, AStrayByteInAUTF8PageStaysAsItStood)
{
    const QByteArray original = "<html><head><meta charset=\"utf-8\"><title>Old</title></head>\n<body><p>Men\xFC</p>"
                                "<p>Caf\xC3\xA9</p></body></html>\n";
    const QString page = File("page.html", original);
    TfrmHTMLEditor form;
    const NoMessageBox none;
    form.InitializeFile(page);
    ASSERT_FALSE(form.meFile->isReadOnly()) << none.Text().toStdString();
    form.meFile->selectAll();
    form.meFile->copy();
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QString::fromUtf16(u"<p>Men\uFFFD</p><p>Caf\u00E9</p>")));
    form.PageControl->setCurrentIndex(1);
    TypeInto(form.edtTitle, QString::fromUtf16(u"Men\u00FC"), -1);
    EXPECT_TRUE(form.SaveFile());
    const QByteArray titled = QByteArray(original).replace("<title>Old", "<title>Men\xC3\xBC");
    EXPECT_EQ(ReadBytes(page), titled);

    TypeOverInSource(form, QString::fromUtf16(u"Caf\u00E9"), QString::fromUtf16(u"Caf\u00E9 cr\u00E8me"));
    EXPECT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(page), QByteArray(titled).replace("Caf\xC3\xA9", "Caf\xC3\xA9 cr\xC3\xA8me"));
    EXPECT_TRUE(none.Text().isEmpty()) << none.Text().toStdString();
}

// A UTF-8 page with stray bytes of another set (Latin-1 letters) in its title, its description
// and three lines of its body.
const QByteArray kStrayHead = "<html><head><meta charset=\"utf-8\">\n<title>Caf\xE9 Men\xFC</title>\n"
                              "<meta name=\"description\" content=\"Caf\xE9 Men\xFC\">\n</head>\n<body>\n";
const QByteArray kStrayLines = "<p>A \xFC</p>\n<p>B \xF6</p>\n<p>C \xE4</p>\n";

// Catches a title or description holding stray bytes written as U+FFFD (EF BF BD) after Ctrl+A,
// a letter, Ctrl+S, Ctrl+Z, Ctrl+S: the undo brought back U+FFFD, which the page saved before
// no longer held bytes for. The bytes go with the field's value: the page comes back byte for
// byte, a redo gives the typed value again, and the body's bytes stay throughout.
TEST_F(HTMLEditorWindow, StrayBytesOfAFieldComeBackWithItsUndo)
{
    const QByteArray original = kStrayHead + kStrayLines + "</body></html>\n";
    for (const bool description : {false, true}) {
        SCOPED_TRACE(description ? "description" : "title");
        const QString path = File("page.html", original);
        TfrmHTMLEditor form;
        OpenMetatags(form, path);
        QWidget *field = description ? static_cast<QWidget *>(form.memDescription) : form.edtTitle;
        EXPECT_EQ(description ? form.memDescription->toPlainText() : form.edtTitle->text(),
                  QString::fromUtf16(u"Caf\uFFFD Men\uFFFD"));
        TypeInto(field, "x", -1);
        PressSave(field);
        const QByteArray typed = ReadBytes(path);
        EXPECT_EQ(typed.count("\xE9"), 1) << typed.toStdString();
        EXPECT_TRUE(typed.contains(kStrayLines));

        PressStandardKey(field, QKeySequence::Undo);
        PressSave(field);
        EXPECT_EQ(ReadBytes(path), original);
        PressStandardKey(field, QKeySequence::Redo);
        PressSave(field);
        EXPECT_EQ(ReadBytes(path), typed);
    }
}

// Catches the stray bytes of the HTML tab's lines written as U+FFFD or as another line's byte:
// a deleted line brought back by Ctrl+Z after a save, line A cut and pasted below line C (each
// line got another's byte), more than 64 deleted at once and a line typed below (every byte
// between was lost); and a U+FFFD typed or pasted from another program, or the private-use
// character that stands for a byte pasted from there, written as a byte. What the cut gives
// other programs shows U+FFFD.
TEST_F(HTMLEditorWindow, StrayBytesOnTheHTMLTabTravelWithTheirCharacters)
{
    QByteArray many; // lines 8 to 77, behind A, B and C on lines 5 to 7
    for (int i = 0; i < 70; ++i)
        many += "<p>\xE9</p>\n";
    const QByteArray tail = "<p>last \xF6</p>\n</body></html>\n";
    const QByteArray original = kStrayHead + kStrayLines + many + tail;
    const auto key = [](TfrmHTMLEditor &form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form.meFile, key, modifiers);
    };
    const struct {
        const char *what;
        std::function<void(TfrmHTMLEditor &)> keys;
        QByteArray written;
    } cases[] = {
        {"line B deleted, saved, brought back",
         [&](TfrmHTMLEditor &form) {
             form.meFile->setSelection(6, 0, 7, 0);
             key(form, Qt::Key_Delete);
             PressSave(form.meFile);
             EXPECT_EQ(ReadBytes(form.FLocalFile), QByteArray(original).replace("<p>B \xF6</p>\n", ""));
             PressStandardKey(form.meFile, QKeySequence::Undo);
         },
         original},
        {"line A cut and pasted below line C",
         [&](TfrmHTMLEditor &form) {
             form.meFile->setSelection(5, 0, 6, 0);
             key(form, Qt::Key_X, Qt::ControlModifier);
             EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf16(u"<p>A \uFFFD</p>\n"));
             form.meFile->setCursorPosition(7, 0);
             key(form, Qt::Key_V, Qt::ControlModifier);
         },
         kStrayHead + "<p>B \xF6</p>\n<p>C \xE4</p>\n<p>A \xFC</p>\n" + many + tail},
        {"70 lines deleted at once, the last line typed in",
         [&](TfrmHTMLEditor &form) {
             form.meFile->setSelection(5, 0, 75, 0);
             key(form, Qt::Key_Delete);
             form.meFile->setCursorPosition(8, 0);
             qv::test::TypeCharacters(form.meFile, "!");
         },
         kStrayHead + "<p>\xE9</p>\n<p>\xE9</p>\n<p>\xE9</p>\n!" + tail},
        {"U+FFFD typed and pasted from another program, and the character that stands for a byte",
         [&](TfrmHTMLEditor &form) {
             form.meFile->setCursorPosition(5, 3);
             qv::test::TypeCharacters(form.meFile, QString::fromUtf16(u"\uFFFD"));
             // U+E069 stands for E9 in a page that holds no private-use character.
             QApplication::clipboard()->setText(QString::fromUtf16(u"\uFFFD\uE069"));
             key(form, Qt::Key_V, Qt::ControlModifier);
         },
         QByteArray(original).replace("<p>A ", "<p>\xEF\xBF\xBD\xEF\xBF\xBD\xEE\x81\xA9" "A ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = File("page.html", original);
        TfrmHTMLEditor form;
        ASSERT_NO_FATAL_FAILURE(OpenOnTab(form, path, 0));
        ASSERT_FALSE(form.meFile->isReadOnly());
        c.keys(form);
        PressSave(form.meFile);
        EXPECT_EQ(ReadBytes(path), c.written);
        EXPECT_FALSE(form.FModified);
    }
}

// Catches readers of the HTML tab's text that show the characters standing for stray bytes
// (the tool lists, a search) instead of U+FFFD, and a U+FFFD searched for that finds no stray
// byte.
TEST_F(HTMLEditorWindow, StrayBytesShowAsReplacementCharactersWherever)
{
    const QString path = File("page.html", "<html><head><meta charset=\"utf-8\"></head>\n<body>\n<h1>Caf\xE9</h1>\n"
                                           "<a href=\"a.html\">M\xFCller</a>\n</body></html>\n");
    TfrmHTMLEditor form;
    form.InitializeFile(path);
    form.SetMode(2);
    ASSERT_EQ(form.lvHeadings->model()->rowCount(), 1);
    EXPECT_EQ(Cell(form.lvHeadings, 0, 1), QString::fromUtf16(u"Caf\uFFFD"));
    form.SetMode(3);
    ASSERT_EQ(form.lvLinks->model()->rowCount(), 1);
    EXPECT_EQ(Cell(form.lvLinks, 0, 1), QString::fromUtf16(u"M\uFFFDller"));

    // Selected, the heading is what the search looks for; from the top, it finds it again.
    form.PageControl->setCurrentIndex(0);
    form.meFile->setSelection(2, 4, 2, 8);
    form.Action(QStringLiteral("acFind"))->trigger();
    QLineEdit *findWhat = nullptr;
    for (QDialog *dialog : form.findChildren<QDialog *>())
        if (dialog->isVisible())
            findWhat = dialog->findChild<QLineEdit *>();
    ASSERT_TRUE(findWhat);
    EXPECT_EQ(findWhat->text(), QString::fromUtf16(u"Caf\uFFFD"));
    form.meFile->setCursorPosition(0, 0);
    form.Action(QStringLiteral("acFindNext"))->trigger();
    int fromLine = -1, fromIndex = -1, toLine = -1, toIndex = -1;
    form.meFile->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    EXPECT_EQ(std::vector({fromLine, fromIndex, toLine, toIndex}), std::vector({2, 4, 2, 8}));

    // The next page opened has characters of its own there (the editor crashed while it forgot
    // the last page's).
    const QString icons = File("icons.html", "<i>\xEE\x80\x80</i>\n");
    form.InitializeFile(icons);
    EXPECT_EQ(form.meFile->text(), QString::fromUtf16(u"<i>\uE000</i>\n"));
    form.meFile->selectAll();
    form.meFile->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf16(u"<i>\uE000</i>\n"));
}

// The find or replace dialog the action shows.
QDialog *ShownSearchDialog(TfrmHTMLEditor &form, const char *action)
{
    form.Action(QString::fromLatin1(action))->trigger();
    for (QDialog *dialog : form.findChildren<QDialog *>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

// Presses the buttons of the replace dialog in turn, the message that ends them answered; the
// message's text.
QString PressInReplaceDialog(TfrmHTMLEditor &form, const QString &find, const QString &with, const QStringList &buttons)
{
    QDialog *replace = ShownSearchDialog(form, "acReplace");
    const QList<QLineEdit *> fields = replace ? replace->findChildren<QLineEdit *>() : QList<QLineEdit *>();
    if (fields.size() != 2)
        return QStringLiteral("no replace dialog");
    fields[0]->setText(find);
    fields[1]->setText(with);
    const MessageAnswer message(QMessageBox::Ok);
    for (const QString &name : buttons)
        for (QPushButton *button : replace->findChildren<QPushButton *>())
            if (button->text() == name)
                button->click();
    replace->hide();
    return message.text;
}

// Catches a U+FFFD searched for beside a blank or a mark ("C \uFFFD", " \uFFFD", "\uFFFD<") that
// found nothing where "n\uFFFD" found the stray byte, in Find and in Replace All alike.
TEST_F(HTMLEditorWindow, AReplacementCharacterBesideBlanksAndMarksFindsTheStrayByte)
{
    const QByteArray original = kStrayHead + kStrayLines + "</body></html>\n";
    const QString path = File("page.html", original);
    TfrmHTMLEditor form;
    ASSERT_NO_FATAL_FAILURE(OpenOnTab(form, path, 0));
    QDialog *find = ShownSearchDialog(form, "acFind");
    ASSERT_TRUE(find);
    const struct {
        const char16_t *text;
        int line; // where it is found first
    } finds[] = {{u"n\uFFFD", 1}, {u"C \uFFFD", 7}, {u" \uFFFD", 5}, {u"\uFFFD</p>", 5}, {u"f\uFFFD M", 1}};
    for (const auto &f : finds) {
        const QString text = QString::fromUtf16(f.text);
        SCOPED_TRACE(text.toStdString());
        find->findChild<QLineEdit *>()->setText(text);
        form.meFile->setCursorPosition(0, 0);
        form.Action(QStringLiteral("acFindNext"))->trigger();
        int line = -1, index = -1;
        form.meFile->getCursorPosition(&line, &index);
        EXPECT_EQ(line, f.line);
        EXPECT_EQ(form.FEncoding.Strays.Shown(form.meFile->selectedText()), text);
    }
    find->hide();

    EXPECT_EQ(PressInReplaceDialog(form, QString::fromUtf16(u" \uFFFD<"), QStringLiteral("<"), {"Replace All"}),
              QString::fromUtf16(u"3 occurences of  \uFFFD< replaced."));
    EXPECT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(path), QByteArray(original).replace(" \xFC<", "<").replace(" \xF6<", "<").replace(" \xE4<", "<"));
}

// Catches the stray bytes of a UTF-8 page whose META was changed to another character set on the
// HTML tab listed by Save as characters the new set lacks, Yes writing them as references
// ("Caf&#57449;") and Cancel leaving no way to save the declaration: a stray byte is written as
// the byte it was, whatever the set, and the question names only a typed character it lacks.
TEST_F(HTMLEditorWindow, StrayBytesStayBytesWhateverCharacterSetThePageDeclares)
{
    const QByteArray original = "<html><head><meta charset=\"utf-8\">\n<title>Caf\xE9 M\xFCller</title>\n</head>\n"
                                "<body>\n<p>\x80 \xE4</p>\n</body></html>\n";
    for (const char *charset : {"iso-8859-1", "windows-1252"}) {
        SCOPED_TRACE(charset);
        const QString path = File("page.html", original);
        TfrmHTMLEditor form;
        ASSERT_NO_FATAL_FAILURE(OpenOnTab(form, path, 0));
        TypeOverInSource(form, "utf-8", charset);
        PressSave(form.meFile);
        const QByteArray declared = QByteArray(original).replace("utf-8", charset);
        EXPECT_EQ(ReadBytes(path), declared);

        // "\u0141" is in neither set.
        TypeOverInSource(form, "<p>", QString::fromUtf16(u"<p>\u0141 "));
        const MessageAnswer references(QMessageBox::Yes);
        PressSave(form.meFile);
        ASSERT_EQ(references.texts.size(), 1);
        EXPECT_TRUE(references.text.contains(QString::fromUtf16(u": \u0141."))) << references.text.toStdString();
        EXPECT_EQ(ReadBytes(path), QByteArray(declared).replace("<p>", "<p>&#321; "));
    }
}

// Catches a private-use character from elsewhere (an icon font's U+E037) written as a reference,
// which CSS shows as text, where it was pasted into a page with stray bytes, or as the stray
// byte B7 that its character stood for in the page: pasted, given by an input method, replaced
// in (all at once, or where it was found) or pasted into the title, it is written as itself, and
// the page's stray bytes and its own private-use character (U+E080) as they were. Undo takes the
// paste back whole and leaves the caret where the paste was.
TEST_F(HTMLEditorWindow, PrivateUseCharactersFromElsewhereAreThemselves)
{
    const QByteArray original = "<html><head><meta charset=\"utf-8\">\n<style>.play:before { content: \"\"; }</style>\n"
                                "<title>Caf\xE9 M\xFCller</title>\n</head>\n<body>\n<p>\xB7 \xEE\x82\x80</p>\n</body></html>\n";
    const QByteArray icon = "\xEE\x80\xB7";
    const QByteArray styled = QByteArray(original).replace("\"\"", "\"" + icon + "\"");
    const QString play = QString::fromUtf16(u"\uE037");
    const auto intoTheStyle = [](TfrmHTMLEditor &form) {
        form.meFile->setCursorPosition(1, int(form.meFile->text(1).indexOf(u'"')) + 1);
    };
    const struct {
        const char *what;
        std::function<void(TfrmHTMLEditor &)> steps;
        QByteArray written;
    } cases[] = {
        {"pasted into the style",
         [&](TfrmHTMLEditor &form) {
             intoTheStyle(form);
             QApplication::clipboard()->setText(play);
             QTest::keyClick(form.meFile, Qt::Key_V, Qt::ControlModifier);
         },
         styled},
        {"given by an input method",
         [&](TfrmHTMLEditor &form) {
             intoTheStyle(form);
             QInputMethodEvent committed;
             committed.setCommitString(play);
             QApplication::sendEvent(form.meFile, &committed);
         },
         styled},
        {"replaced in",
         [&](TfrmHTMLEditor &form) {
             EXPECT_EQ(PressInReplaceDialog(form, QStringLiteral("\"\""), u'"' + play + u'"', {"Replace All"}),
                       QStringLiteral("1 occurences of \"\" replaced."));
         },
         styled},
        {"replaced in where it was found",
         [&](TfrmHTMLEditor &form) {
             EXPECT_EQ(PressInReplaceDialog(form, QStringLiteral("\"\""), u'"' + play + u'"', {"Find Next", "Replace"}),
                       QStringLiteral("Search string not found!"));
         },
         styled},
        {"pasted into the title",
         [&](TfrmHTMLEditor &form) {
             form.PageControl->setCurrentIndex(1);
             QApplication::clipboard()->setText(play);
             ToTheEnd(form.edtTitle);
             QTest::keyClick(form.edtTitle, Qt::Key_V, Qt::ControlModifier);
         },
         QByteArray(original).replace("ller</title>", "ller" + icon + "</title>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = File("page.html", original);
        TfrmHTMLEditor form;
        ASSERT_NO_FATAL_FAILURE(OpenOnTab(form, path, 0));
        c.steps(form);
        EXPECT_TRUE(form.SaveFile());
        EXPECT_EQ(ReadBytes(path), c.written);
    }

    // Searched for, the character is none of the page's text until it is pasted.
    const QString path = File("page.html", original);
    TfrmHTMLEditor form;
    ASSERT_NO_FATAL_FAILURE(OpenOnTab(form, path, 0));
    QDialog *find = ShownSearchDialog(form, "acFind");
    ASSERT_TRUE(find);
    find->findChild<QLineEdit *>()->setText(play);
    {
        const MessageAnswer notFound(QMessageBox::Ok);
        form.Action(QStringLiteral("acFindNext"))->trigger();
        EXPECT_EQ(notFound.texts, QStringList{"Search string not found!"});
    }
    find->hide();
    intoTheStyle(form);
    QApplication::clipboard()->setText(play);
    QTest::keyClick(form.meFile, Qt::Key_V, Qt::ControlModifier);
    form.meFile->setCursorPosition(0, 0);
    form.Action(QStringLiteral("acFindNext"))->trigger();
    EXPECT_EQ(form.meFile->selectedText(), play);
    QTest::keyClick(form.meFile, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(form.meFile->isUndoAvailable()) << "one edit";
    const auto caretLine = [&form] {
        int line = -1, index = -1;
        form.meFile->getCursorPosition(&line, &index);
        return form.meFile->text(line).left(index);
    };
    EXPECT_EQ(caretLine(), QStringLiteral("<style>.play:before { content: \"")) << "where the paste was";
    EXPECT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(path), original);
    PressStandardKey(form.meFile, QKeySequence::Redo);
    EXPECT_EQ(caretLine(), QStringLiteral("<style>.play:before { content: \"") + play);
    EXPECT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(path), styled);
}

// Catches a Return on the HTML tab of a CRLF page inserting a lone LF, and line breaks pasted
// there or typed into the description ending otherwise than the page's lines: each ends as the
// page's lines do, "\r\n", "\n" or "\r", and the page keeps no other.
TEST_F(HTMLEditorWindow, LineBreaksTypedOrPastedEndAsThePagesLines)
{
    for (const QByteArray eol : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        SCOPED_TRACE(eol == "\r\n" ? "CRLF" : eol == "\n" ? "LF" : "CR");
        const QByteArray original = "<html><head>" + eol + "<meta name=\"description\" content=\"About\">" + eol + "</head>"
                                    + eol + "<body>x</body>" + eol + "</html>" + eol;
        const QString path = File("page.html", original);
        TfrmHTMLEditor form;
        ASSERT_NO_FATAL_FAILURE(OpenOnTab(form, path, 0));
        form.meFile->setCursorPosition(3, 0);
        qv::test::TypeCharacters(form.meFile, "a");
        QTest::keyClick(form.meFile, Qt::Key_Return);
        QApplication::clipboard()->setText("b\nc\r\nd\r");
        QTest::keyClick(form.meFile, Qt::Key_V, Qt::ControlModifier);
        PressSave(form.meFile);
        const QByteArray typed = QByteArray(original).replace("<body>", "a" + eol + "b" + eol + "c" + eol + "d" + eol + "<body>");
        EXPECT_EQ(ReadBytes(path), typed);

        form.PageControl->setCurrentIndex(1);
        ToTheEnd(form.memDescription);
        QTest::keyClick(form.memDescription, Qt::Key_Return);
        qv::test::TypeCharacters(form.memDescription, "more");
        PressSave(form.memDescription);
        const QByteArray saved = ReadBytes(path);
        EXPECT_TRUE(saved.contains("content=\"About" + eol + "more\"")) << saved.toStdString();
        EXPECT_EQ(saved.count(eol), typed.count(eol) + 1) << "no other line break";
        EXPECT_EQ(saved.count('\n') + saved.count('\r'), (typed.count(eol) + 1) * eol.size());
    }
}

const QString kHeadNotFound = "Head section not found: the page has no head for the title and META tags you typed, "
                              "so they cannot be written into it. Add a head section on the HTML tab, or empty those fields.";

// Catches typed values the page has no head for dropped without a word on Save (the file
// written without them and the edit counted as saved), on the switch to the source, or on the
// switch back (the fields emptied, so that the user who adds a head as told types them again),
// and a save from the source after the head was added that writes the page without them.
TEST_F(HTMLEditorWindow, ATitleThatHasNoPlaceIsTold)
{
    const QByteArray fragment = "<div class=\"card\"><p>Hello</p></div>\n";
    const QString page = File("fragment.html", fragment);
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    form.SetMode(5);
    form.edtTitle->setText("Page");
    form.memDescription->setPlainText("About");
    form.memKeywords->setPlainText("a, b");
    form.cbRobots->setCurrentIndex(form.cbRobots->findText("NOINDEX,FOLLOW"));
    form.seRefreshDelay->setValue(5);
    form.edtRefreshURL->setText("http://site.test/");
    MessageAnswer onSave(QMessageBox::Ok);
    form.SaveFile();
    EXPECT_EQ(onSave.text, "Error saving the file.\n" + kHeadNotFound);
    EXPECT_EQ(ReadBytes(page), fragment);
    EXPECT_TRUE(form.FModified);

    MessageAnswer onSwitch(QMessageBox::Ok);
    form.PageControl->setCurrentIndex(0);
    EXPECT_EQ(onSwitch.text, kHeadNotFound);
    EXPECT_EQ(form.meFile->text(), QString::fromUtf8(fragment));
    form.PageControl->setCurrentIndex(1);
    EXPECT_EQ(MetatagFields(form), QStringList({"Page", "About", "a, b", "NOINDEX,FOLLOW", "5", "http://site.test/"}));

    // The user adds a head as told and saves from the source: the typed values go into it.
    form.edtTitle->clear();
    form.cbRobots->setCurrentIndex(-1);
    form.seRefreshDelay->setValue(0);
    MessageAnswer again(QMessageBox::Ok);
    form.PageControl->setCurrentIndex(0);
    EXPECT_EQ(again.text, kHeadNotFound);
    form.meFile->setText("<html><head></head><body>" + fragment + "</body></html>");
    form.SaveFile();
    EXPECT_FALSE(form.FModified);
    EXPECT_EQ(ReadBytes(page), "<html><head>\n<meta name=\"Keywords\" content=\"a, b\" />\n"
                               "<meta name=\"Description\" content=\"About\" /></head><body>"
                                   + fragment + "</body></html>");

    // Emptied fields that have no place lose nothing: the page saves without a word.
    const QString other = File("other.html", fragment);
    form.InitializeFile(other);
    form.PageControl->setCurrentIndex(1);
    form.edtTitle->setText("Page");
    form.edtTitle->clear();
    form.SaveFile();
    EXPECT_FALSE(form.FModified);
    EXPECT_EQ(ReadBytes(other), fragment);
}

// Catches a close whose save failed closing all the same: the title typed was lost, as was an
// unnamed page whose Save As was cancelled.
TEST_F(HTMLEditorWindow, ACloseWhoseSaveFailedKeepsTheWindow)
{
    const QByteArray fragment = "<div class=\"card\"><p>Hello</p></div>\n";
    const QString page = File("fragment.html", fragment);
    QStringList told;
    bool stayedOpen = false;
    QString kept;
    WhenShown<TfrmHTMLEditor>([&](TfrmHTMLEditor *form) {
        QTest::keyClicks(form->edtTitle, "Page");
        MessageAnswer yes({QMessageBox::Yes, QMessageBox::Ok});
        form->close();
        told = yes.texts;
        stayedOpen = form->isVisible();
        kept = form->edtTitle->text();
        MessageAnswer no(QMessageBox::No);
        form->close();
    });
    EXPECT_FALSE(EditHTMLFile(page, page, nullptr, QString(), QString(), 0, 0, 5, false));
    EXPECT_EQ(told, QStringList({"The file has been modified. Do you want to save changes?",
                                 "Error saving the file.\n" + kHeadNotFound}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(kept, "Page");
    EXPECT_EQ(ReadBytes(page), fragment);

    stayedOpen = false;
    WhenShown<TfrmHTMLEditor>([&](TfrmHTMLEditor *form) {
        form->meFile->setText("<p>new</p>");
        WhenShown<QFileDialog>([](QFileDialog *dialog) { QMetaObject::invokeMethod(dialog, "reject"); });
        MessageAnswer yes(QMessageBox::Yes);
        form->close();
        stayedOpen = form->isVisible();
        kept = form->meFile->text();
        MessageAnswer no(QMessageBox::No);
        form->close();
    });
    EXPECT_FALSE(EditHTMLFile(QString(), QString(), nullptr, QString(), QString(), 0, 0, 0, false));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(kept, "<p>new</p>");
}

// Catches a blank UTF-8 file saved in another character set without its mark, and a byte-order
// mark shown or dropped.
TEST_F(HTMLEditorWindow, SavesInTheEncodingItWasRead)
{
    TfrmHTMLEditor form;
    const QString blank = File("blank.html", "\xEF\xBB\xBF \r\n");
    form.InitializeFile(blank);
    EXPECT_EQ(form.meFile->text(), " \r\n");
    form.meFile->setText(QString::fromUtf8("caf\xC3\xA9"));
    form.SaveFile();
    EXPECT_EQ(ReadBytes(blank), QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9"));

    const QString marked = File("marked.html", "\xEF\xBB\xBF<p>\xC3\xA9</p>");
    form.InitializeFile(marked);
    EXPECT_EQ(form.meFile->text(), QString::fromUtf8("<p>\xC3\xA9</p>"));
    form.meFile->append("\n");
    form.SaveFile();
    EXPECT_EQ(ReadBytes(marked), QByteArray("\xEF\xBB\xBF<p>\xC3\xA9</p>\n"));
}

// Catches Save writing over a file that could not be read instead of asking for a name.
TEST_F(HTMLEditorWindow, SaveAfterUnreadableFileAsksForAName)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.html"));
    TfrmHTMLEditor form;
    MessageAnswer warning(QMessageBox::Ok);
    form.InitializeFile(dir.filePath("folder.html"));
    EXPECT_FALSE(warning.text.isEmpty());
    EXPECT_TRUE(form.meFile->text().isEmpty());

    form.meFile->setText("<p>new</p>");
    const QString chosen = dir.filePath("chosen.html");
    bool asked = false;
    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        asked = true;
        dialog->selectFile(chosen);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    form.SaveFile();
    EXPECT_TRUE(asked);
    EXPECT_EQ(ReadBytes(chosen), QByteArray("<p>new</p>"));
    EXPECT_EQ(form.FLocalFile, chosen);
}

// Catches broken links missed in one of the tags, one row for several, and the caret left
// at the start.
TEST_F(HTMLEditorWindow, BrokenLinksListEachOccurrence)
{
    const QString page = File("page.html",
                              "<html><body>\n"
                              "<p><a href=\"gone.html\">one</a></p>\n"
                              "<img src=\"/img/missing%2Epng\">\n"
                              "  <a href=\"http://SITE.test/img/missing.png\">two &amp; more</a>\n"
                              "<a href=\"ok.html\">fine</a>\n"
                              "<img src=\"gone.html\" id=\"pic\">\n"
                              "</body></html>\n");
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    form.FBaseURL = "http://site.test/dir/page.html";
    form.FExtraData = "http://site.test/dir/gone.html\r\nhttp://site.test/img/missing.png\r\n";
    form.SetMode(16);
    ASSERT_EQ(form.lvLinks->model()->rowCount(), 4);
    const struct { const char *url; const char *text; const char *id; int line; int col; } rows[] = {
        {"http://site.test/dir/gone.html", "one", "", 2, 4},
        {"http://SITE.test/img/missing.png", "two & more", "", 4, 3},
        {"http://site.test/img/missing.png", "", "", 3, 1},
        {"http://site.test/dir/gone.html", "", "pic", 6, 1},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Cell(form.lvLinks, i, 0).toLower(), QString::fromLatin1(rows[i].url).toLower()) << "row " << i;
        EXPECT_EQ(Cell(form.lvLinks, i, 1), rows[i].text) << "row " << i;
        EXPECT_EQ(Cell(form.lvLinks, i, 2), rows[i].id) << "row " << i;
        EXPECT_EQ(Cell(form.lvLinks, i, 3).toInt(), rows[i].line) << "row " << i;
        EXPECT_EQ(Cell(form.lvLinks, i, 4).toInt(), rows[i].col) << "row " << i;
    }
    int line = -1, index = -1;
    form.meFile->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(form.lvLinks->currentIndex().row(), 0);
}

// Catches the white text of a broken link's line carried into the next line by the bytes of
// its characters beyond ASCII (a stray byte's character is three): "<p>next" showed "ext".
TEST_F(HTMLEditorWindow, AProblemLinesMarkEndsWithTheLine)
{
    const QString page = File("page.html", "<html><head><meta charset=\"utf-8\"></head><body>\n"
                                           "<a href=\"gone.html\">M\xFCller caf\xC3\xA9</a>\n<p>next</p>\n</body></html>\n");
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    form.FBaseURL = "http://site.test/page.html";
    form.FExtraData = "http://site.test/gone.html";
    form.SetMode(16);
    ASSERT_EQ(form.lvLinks->model()->rowCount(), 1);
    const auto marked = [&](int line, int index) {
        return form.meFile->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, 0UL, long(form.meFile->positionFromLineIndex(line, index)));
    };
    EXPECT_NE(marked(1, 0), 0);
    EXPECT_NE(marked(1, 33), 0) << "the line's last character";
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ(marked(2, index), 0) << "next line, index " << index;
}

// Catches a broken link missed because its address was made otherwise than the crawl made it:
// the page's characters read again as its bytes (U+FFFD for "straße.html" in a UTF-8 page, "?"
// for a windows-1251 page's "привет.html"), a query left in UTF-8 where the crawl encoded it in
// the page's set, "+" in a query read as a blank.
TEST_F(HTMLEditorWindow, BrokenLinksBeyondASCIIAreFound)
{
    const struct { const char *what; QByteArray page; const char16_t *broken; } cases[] = {
        {"UTF-8", "<meta charset=\"utf-8\">\n<a href=\"stra\xC3\x9F" "e.html\">s</a>\n", u"http://site.test/dir/stra\u00DFe.html"},
        {"windows-1251", "<meta charset=\"windows-1251\">\n<a href=\"\xEF\xF0\xE8.html?q=\xEF\xF0\xE8+1\">s</a>\n",
         u"http://site.test/dir/\u043F\u0440\u0438.html?q=%EF%F0%E8+1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmHTMLEditor form;
        form.InitializeFile(File(QStringLiteral("page.html"), c.page));
        form.FBaseURL = "http://site.test/dir/page.html";
        form.FExtraData = QString::fromUtf16(c.broken);
        form.SetMode(16);
        EXPECT_EQ(form.lvLinks->model()->rowCount(), 1);
    }
}

// Catches a broken link missed because the page writes it otherwise than the crawl lists it:
// "%2e%2e/up.html" for ".../up.html", "\\\\site.test:080\\s\\x.html" for "http://site.test/s/x.html",
// "café.html" for ".../caf%C3%A9.html".
TEST_F(HTMLEditorWindow, BrokenLinksWrittenAnotherWayAreFound)
{
    TfrmHTMLEditor form;
    form.InitializeFile(File(QStringLiteral("page.html"), "<meta charset=\"utf-8\">\n<a href=\"%2e%2e/up.html\">u</a>\n"
                                                          "<a href=\"\\\\site.test:080\\s\\x.html\">x</a>\n"
                                                          "<a href=\"caf\xC3\xA9.html\">c</a>\n"));
    form.FBaseURL = "http://site.test/dir/page.html";
    form.FExtraData = "http://site.test/up.html\r\nhttp://site.test/s/x.html\r\nhttp://site.test/dir/caf%C3%A9.html";
    form.SetMode(16);
    EXPECT_EQ(form.lvLinks->model()->rowCount(), 3);
}

// Catches heading, link and ALT texts shown with references left as written or an address's
// decoding ("+" as a blank, "%41" as "A").
TEST_F(HTMLEditorWindow, ToolListsShowTextsAsABrowserDoes)
{
    const QString page = File("page.html",
                              "<h1>Tom &amp Jerry &copy 2024</h1>\n"
                              "<a href=\"a.html\">C++ &amp; C# + 100%25 %41</a>\n"
                              "<img src=\"b.png\" alt=\"Caf&eacute &copy=2\">\n");
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    const struct { int mode; QTreeView *TfrmHTMLEditor::*list; const char *text; } cases[] = {
        {2, &TfrmHTMLEditor::lvHeadings, "Tom & Jerry \u00A9 2024"},
        {3, &TfrmHTMLEditor::lvLinks, "C++ & C# + 100%25 %41"},
        {4, &TfrmHTMLEditor::lvAlts, "Caf\u00E9 &copy=2"},
    };
    for (const auto &c : cases) {
        form.SetMode(c.mode);
        ASSERT_EQ((form.*(c.list))->model()->rowCount(), 1) << "mode " << c.mode;
        EXPECT_EQ(Cell(form.*(c.list), 0, 1), QString::fromUtf8(c.text)) << "mode " << c.mode;
    }
}

// Catches a column click that sorts the wrong column or always in one direction.
TEST_F(HTMLEditorWindow, ColumnClicksSortTheListBothWays)
{
    const QString page = File("page.html", "<a href=b>2</a>\n<a href=c>1</a>\n<a href=a>3</a>\n");
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    form.SetMode(3);
    auto captions = [&] {
        QString order;
        for (int i = 0; i < form.lvLinks->model()->rowCount(); ++i)
            order += Cell(form.lvLinks, i, 0);
        return order;
    };
    EXPECT_EQ(captions(), "bca") << "document order first";
    emit form.lvLinks->header()->sectionClicked(0);
    EXPECT_EQ(captions(), "cba");
    emit form.lvLinks->header()->sectionClicked(0);
    EXPECT_EQ(captions(), "abc");
    emit form.lvLinks->header()->sectionClicked(1);
    EXPECT_EQ(captions(), "abc") << "the list's own direction, now descending by text";
}

// Catches Tidy's findings lost, placed on the wrong line, or the reported one not selected.
TEST_F(HTMLEditorWindow, ValidatorListsTidyWarningsWithPositions)
{
    const QString page = File("page.html",
                              "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
                              "<p>text</p>\n   <img src=\"a.png\">\n</body></html>\n");
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    form.FLine = 4;
    form.FCol = 4;
    form.SetMode(9);
    const int rowCount = form.lvValidator->model()->rowCount();
    int alt = -1;
    for (int i = 0; i < rowCount; ++i)
        if (Cell(form.lvValidator, i, 1).contains("alt"))
            alt = i;
    ASSERT_GE(alt, 0) << "rows: " << rowCount;
    EXPECT_EQ(Cell(form.lvValidator, alt, 0), "Warning");
    EXPECT_EQ(Cell(form.lvValidator, alt, 3), "4");
    EXPECT_EQ(Cell(form.lvValidator, alt, 4), "4");
    EXPECT_EQ(form.lvValidator->currentIndex().row(), alt);
    int line = -1, index = -1;
    form.meFile->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(form.FLine, 0) << "the given position is used once";
}

// Catches a lost upload, a failed one reported as saved, and a local copy that does not
// replace the remote file.
TEST_F(HTMLEditorWindow, SaveCopiesOrUploadsToThePublishingLocation)
{
    test::FakeFtpServer server;
    server.Start();
    TQVProject project;
    project.SetLocationType(tlFTP);
    project.SetHostName("127.0.0.1");
    project.SetHostPort(server.port());
    project.SetFTPUserName(server.user());
    project.SetPassword(server.password());
    SetCurrentProject(&project);

    TfrmHTMLEditor form;
    form.FUpload = true;
    form.FRemoteFile = "page.html";
    form.InitializeFile(File("page.html", "<p>one</p>"));
    form.meFile->setText("<p>two</p>");
    form.SaveFile();
    EXPECT_EQ(ReadBytes(server.root() + "/page.html"), QByteArray("<p>two</p>"));
    EXPECT_FALSE(form.FModified);

    project.SetPassword("wrong");
    form.meFile->setText("<p>three</p>");
    MessageAnswer refused(QMessageBox::Ok);
    form.SaveFile();
    EXPECT_TRUE(refused.text.startsWith("Could not upload the file to server.\n")) << refused.text.toStdString();
    EXPECT_TRUE(form.FModified);
    EXPECT_EQ(ReadBytes(dir.filePath("page.html")), QByteArray("<p>three</p>")) << "the local file is written";

    project.SetLocationType(tlLocal);
    form.FRemoteFile = File("remote.html", "old remote");
    form.SaveFile();
    EXPECT_EQ(ReadBytes(form.FRemoteFile), QByteArray("<p>three</p>"));
    EXPECT_FALSE(form.FModified);
}

// Catches a modified window closed on Cancel or on No to the Esc question, and an edit
// without save reported as saved.
TEST_F(HTMLEditorWindow, EditHTMLFileClosesOnlyOnConfirmation)
{
    const QString page = File("page.html", kMetaPage);
    bool stayedOpen = false;
    bool escapeAsked = false;
    WhenShown<TfrmHTMLEditor>([&](TfrmHTMLEditor *form) {
        form->meFile->append("<!-- edit -->");
        MessageAnswer escape(QMessageBox::No);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form->meFile, &esc);
        escapeAsked = escape.text == "Do you want to close editor window?";
        MessageAnswer cancel(QMessageBox::Cancel);
        form->close();
        stayedOpen = form->isVisible();
        MessageAnswer no(QMessageBox::No);
        form->close();
    });
    EXPECT_FALSE(EditHTMLFile(page, QString(), nullptr, QString(), QString(), 0, 0, 0, false));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(escapeAsked);
    EXPECT_EQ(ReadBytes(page), kMetaPage);
}

} // namespace

namespace {

// Catches a lexer whose styles used fonts of other widths than the editor's: closing tags were
// drawn over the text before them ("Supplies</title>" read "Supp/title>"). Every character of
// a highlighted line must stand at its column.
TEST_F(HTMLEditorWindow, HighlightedCharactersStandAtTheirColumns)
{
    const QByteArray line = "<title>Supplies</title><h1 class=\"x\">Fresh seeds</h1><!-- note --> &amp; caf\xc3\xa9";
    const QString page = File("styled.html", "<html><head>" + line + "\n</head></html>\n");
    TfrmHTMLEditor form;
    form.InitializeFile(page);
    form.resize(1200, 600);
    form.show();
    QsciScintilla *editor = form.meFile;
    ASSERT_NE(editor->lexer(), nullptr);
    const int lineStart = int(editor->positionFromLineIndex(0, 0));
    const int base = int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, long(lineStart)));
    const QString text = editor->text(0);
    const auto xOf = [editor](int column) {
        const long position = long(editor->positionFromLineIndex(0, column));
        return int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position));
    };
    const int last = int(text.size()) - 2; // before the line end
    // A fixed-width font advances by the same fraction of a pixel for every character.
    const double advance = double(xOf(last) - base) / last;
    ASSERT_GT(advance, 1.0);
    for (int column = 0; column <= last; ++column) {
        const int style = int(editor->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, long(editor->positionFromLineIndex(0, column))));
        EXPECT_NEAR(xOf(column) - base, column * advance, 1.0)
            << "column " << column << " '" << text.mid(column, 1).toStdString() << "' style " << style;
    }
}

// Catches the source of a page without a lexer (a JSP or ASP.NET page) drawn in the proportional
// default font when a page with a lexer was open before it in the same window.
TEST_F(HTMLEditorWindow, APageWithoutLexerAfterOneWithKeepsTheFixedFont)
{
    TfrmHTMLEditor form;
    form.InitializeFile(File("first.html", "<html><head><title>A</title></head></html>\n"));
    form.InitializeFile(File("second.jsp", "iiiiiiiiiiWWWWWWWWWW\n"));
    form.resize(1200, 600);
    form.show();
    QsciScintilla *editor = form.meFile;
    ASSERT_EQ(editor->lexer(), nullptr);
    const auto xOf = [editor](int column) {
        return int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, long(editor->positionFromLineIndex(0, column))));
    };
    EXPECT_GT(xOf(10) - xOf(0), 10);
    EXPECT_NEAR(xOf(10) - xOf(0), xOf(20) - xOf(10), 1) << "ten narrow and ten wide letters take as much room";
}

} // namespace
