// The HTML editor's tools panel and the Metatags page: opening modes, the tool lists, Tidy's
// findings, broken links, the preview, and the exchange between source and META fields.

#include "qvHTMLEditor.h"

#include "app/qvUtilsSystem.h"
#include "browser/WebBrowser2.h"
#include "html/HTMLServerCode.h"
#include "html/htmlmisc.h"
#include "model/qvClassesProject.h"
#include "qvHTMLEditorText.h"
#include "qvMetatagTextField.h"
#include "qvPageSourceEdit.h"
#include "qvToolListModel.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace qv {

namespace {
// Markers and indicator of the editor's line marks.
constexpr int kRowMarker = 1;     // a line the active list names
constexpr int kProblemMarker = 2; // a line with a Tidy finding or a broken link
constexpr int kProblemText = 0;   // white text on those lines
// The light blue of inactive caption gradients, which the tool rows have always used.
const QColor kRowBackground(0xD7, 0xE4, 0xF2);

int g_sortColumn = 0; // shared by the tool lists, as the column last clicked

QWidget *ToolPage(const TfrmHTMLEditor &form, int tool)
{
    switch (tool) {
    case toolHeadings:
        return form.tsHeadings;
    case toolLinks:
    case toolBrokenLinks:
        return form.tsLinks;
    case toolImages:
        return form.tsImages;
    case toolValidator:
        return form.tsValidator;
    case toolBrowser:
        return form.tsPreview;
    default:
        return nullptr;
    }
}
} // namespace

void TfrmHTMLEditor::SetMode(int mode)
{
    ShowDetails();
    const TEditorModeLayout layout = ModeLayout(mode);
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, false);
    PageControl1->setTabText(PageControl1->indexOf(tsLinks),
                             EditorText(layout.Tool == toolBrokenLinks ? "IDS_25" : "tsLinks"));
    FTool = layout.Tool;
    if (QWidget *page = ToolPage(*this, FTool)) {
        PageControl1->setTabVisible(PageControl1->indexOf(page), true);
        PageControl1->setCurrentWidget(page);
        PageControl1->show();
        FSplitter->setSizes({FSplitter->height() * 2 / 3, FSplitter->height() / 3});
    } else {
        PageControl1->hide();
    }
    if (FTool == toolBrowser)
        Action(QStringLiteral("acPreview"))->setVisible(true);
    PageControl->setCurrentIndex(layout.Page);
    ApplyReadOnly();
    RunTool();
}

void TfrmHTMLEditor::ApplyReadOnly()
{
    const TQVProject *project = CurrentProject();
    const bool readOnly = (project && project->GetNoAccess()) || FCannotWriteBack;
    const auto fieldReadOnly = [&](int field) { return readOnly || (FServerFields & field) != 0; };
    // A read-only field has the window's colour, so that the user sees which of them the note
    // below speaks of.
    QPalette readOnlyColours = palette();
    readOnlyColours.setColor(QPalette::Base, readOnlyColours.color(QPalette::Window));
    const auto setFieldReadOnly = [&](auto *box, int field) {
        box->setReadOnly(fieldReadOnly(field));
        box->setPalette(fieldReadOnly(field) ? readOnlyColours : QPalette());
    };
    meFile->setReadOnly(readOnly);
    setFieldReadOnly(edtTitle, mfTitle);
    setFieldReadOnly(memKeywords, mfKeywords);
    setFieldReadOnly(memDescription, mfDescription);
    edtRefreshURL->setReadOnly(fieldReadOnly(mfRefresh));
    cbRobots->setEnabled(!fieldReadOnly(mfRobots));
    seRefreshDelay->setEnabled(!fieldReadOnly(mfRefresh));
    lblServerFields->setVisible(FServerFields != 0);
    const QString mark = u' ' + EditorText("IDS_27");
    if (readOnly && !windowTitle().endsWith(mark))
        setWindowTitle(windowTitle() + mark);
    else if (!readOnly && windowTitle().endsWith(mark))
        setWindowTitle(windowTitle().chopped(mark.size()));
}

void TfrmHTMLEditor::UpdateTool()
{
    QWidget *active = ToolPage(*this, FTool);
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, PageControl1->widget(i) == active);
    if (!active) {
        PageControl1->hide();
        MarkLines();
        return;
    }
    PageControl1->setCurrentWidget(active);
    PageControl1->show();
    RunTool();
}

void TfrmHTMLEditor::RunTool()
{
    switch (FTool) {
    case toolHeadings:
    case toolLinks:
    case toolImages:
        FillToolLists();
        break;
    case toolValidator:
        RunValidator();
        break;
    case toolBrowser:
        ShowPreview();
        break;
    case toolBrokenLinks:
        RunBrokenLinks();
        break;
    default:
        break;
    }
    MarkLines();
}

void TfrmHTMLEditor::FillToolLists()
{
    FSource = meFile->text();
    // The lists show the page as a browser does; a stray byte is one character as U+FFFD is.
    const TToolLists lists = BuildToolLists(FParser, PageSource()->ShownText());
    Rows(lvHeadings)->SetRows(lists.Headings);
    Rows(lvLinks)->SetRows(lists.Links);
    Rows(lvAlts)->SetRows(lists.Images);
}

void TfrmHTMLEditor::RunValidator()
{
    FSource = meFile->text();
    Rows(lvValidator)->SetRows({});
    // A copy in this process's own folder: the shared temporary folder is everybody's.
    const QString name = QFileInfo::exists(FLocalFile) ? QFileInfo(FLocalFile).fileName() : QStringLiteral("tmp.html");
    const QString copy = PrivateFolder() + u'/' + name;
    // In UTF-8, which Tidy reads whatever character set the page is in.
    try {
        WriteCopy(copy, {QByteArrayLiteral("UTF-8")});
    } catch (const std::exception &) {
        return;
    }
    if (RunHTMLTidy(copy, QStringLiteral("utf8")) != 0)
        return;
    QFile report(TidyErrorsFileName());
    if (!report.open(QIODevice::ReadOnly))
        return;
    QList<TToolRow> rows;
    const QStringList lines = QString::fromUtf8(report.readAll()).split(u'\n');
    for (const QString &line : lines)
        if (const auto finding = ParseTidyLine(line))
            rows.append({EditorText(finding->Hint ? "IDS_29" : "IDS_125"), finding->Message, QString(), finding->Line,
                         finding->Col, nullptr});
    Rows(lvValidator)->SetRows(rows);
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].Line == FLine && rows[i].Col == FCol)
            lvValidator->setCurrentIndex(Rows(lvValidator)->index(i, 0));
    PlaceCaret(lvValidator);
}

void TfrmHTMLEditor::RunBrokenLinks()
{
    const QStringList broken = FExtraData.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
    if (broken.isEmpty())
        return;
    FSource = meFile->text();
    Rows(lvLinks)->SetRows(BrokenLinkRows(FParser, PageSource()->ShownText(), FBaseURL, broken, FEncoding.Charset));
    PlaceCaret(lvLinks);
}

void TfrmHTMLEditor::ShowPreview()
{
    // A tool that fixes a script or style reference opens on its first one.
    const QString tag = FMode == 22 ? QStringLiteral("STYLE") : FMode == 21 ? QStringLiteral("SCRIPT") : QString();
    if (!tag.isEmpty()) {
        FSource = meFile->text();
        FParser.SetHTML(FSource);
        FParser.Parse(FSource);
        TTagNodeList found;
        FParser.GetTree()->GetTags(tag, &found);
        for (TTagNode *node : found)
            if (!node->GetParam(u"SRC").isEmpty()) {
                GoTo(node->GetLineStart() - 1, node->GetColStart());
                break;
            }
    }
    if (!PageControl1->isTabVisible(PageControl1->indexOf(tsPreview)))
        return;
    if (!wbPreview) {
        wbPreview = new TWebBrowser2(tsPreview);
        tsPreview->layout()->addWidget(wbPreview);
    }
    try {
        const QString file = PreviewFile();
        BufferToDisk(file);
        wbPreview->Navigate(QUrl::fromLocalFile(file).toString());
    } catch (const std::exception &) {
        wbPreview->Navigate(QStringLiteral("about:blank"));
    }
}

void TfrmHTMLEditor::GoTo(int line, int col)
{
    // Editor lines and columns count from 0; the lists' from 1.
    const int row = std::max(0, line - 1);
    meFile->setCursorPosition(row, std::max(0, col - 1));
    meFile->setFirstVisibleLine(std::max(0, row - 2)); // the caret line third from the top
    meFile->ensureCursorVisible();
}

void TfrmHTMLEditor::PlaceCaret(QTreeView *list)
{
    if (FLine != 0 && FCol != 0) {
        GoTo(FLine, FCol);
        FLine = 0;
        FCol = 0;
    } else if (!Rows(list)->Rows().isEmpty()) {
        const TToolRow &first = Rows(list)->Rows().first();
        GoTo(first.Line, first.Col);
        list->setCurrentIndex(Rows(list)->index(0, 0));
    }
    if (meFile->isVisible())
        meFile->setFocus();
}

void TfrmHTMLEditor::LocateProblem()
{
    QTreeView *list = ToolList(FTool);
    const int current = list ? list->currentIndex().row() : -1;
    if (current < 0 || current >= Rows(list)->Rows().size())
        return;
    const TToolRow &row = Rows(list)->Rows().at(current);
    PageControl->setCurrentIndex(0);
    GoTo(row.Line, row.Col);
    meFile->setFocus();
}

void TfrmHTMLEditor::MarkLines()
{
    if (meFile->markerDefine(QsciScintilla::Background, kRowMarker) >= 0) {
        meFile->setMarkerBackgroundColor(kRowBackground, kRowMarker);
        meFile->markerDefine(QsciScintilla::Background, kProblemMarker);
        meFile->setMarkerBackgroundColor(Qt::red, kProblemMarker);
        meFile->indicatorDefine(QsciScintilla::TextColorIndicator, kProblemText);
        meFile->setIndicatorForegroundColor(Qt::white, kProblemText);
    }
    // Thousands of marks would each send a change notice that nobody here reads.
    const long eventMask = meFile->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    meFile->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                          eventMask & ~(QsciScintillaBase::SC_MOD_CHANGEMARKER | QsciScintillaBase::SC_MOD_CHANGEINDICATOR));
    MarkToolRows();
    meFile->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, eventMask);
}

void TfrmHTMLEditor::MarkToolRows()
{
    meFile->markerDeleteAll();
    const int lastLine = std::max(0, meFile->lines() - 1);
    // By the document's byte positions, as lineLength counts: a character of several bytes
    // would carry a range of characters into the next line.
    meFile->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kProblemText);
    meFile->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, meFile->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    QTreeView *list = ToolList(FTool);
    if (!list)
        return;
    const bool problems = FTool == toolValidator || FTool == toolBrokenLinks;
    for (const TToolRow &row : Rows(list)->Rows()) {
        const int line = row.Line - 1;
        if (line < 0 || line > lastLine)
            continue;
        meFile->markerAdd(line, problems ? kProblemMarker : kRowMarker);
        if (problems)
            meFile->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE,
                                  meFile->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line), meFile->lineLength(line));
    }
}

void TfrmHTMLEditor::SortList(QTreeView *list, int column)
{
    g_sortColumn = column;
    const int sign = -list->property("sortSign").toInt();
    list->setProperty("sortSign", sign);
    Rows(list)->SortRows(g_sortColumn, sign);
    MarkLines();
}

void TfrmHTMLEditor::PageChanged(int index)
{
    const int left = FLeavingPage;
    FLeavingPage = index;
    ToolBar1->setVisible(index == 0);
    ToolBar2->setVisible(index == 1);
    if (FLoading || left == index)
        return;
    FLoading = true;
    if (left == 0)
        FSource = meFile->text();
    else if (!MetatagsToSource(FEdited))
        EditorWarning(this, EditorText("IDS_HeadNotFound"));
    if (index == 0) {
        if (meFile->text() != FSource)
            meFile->setText(FSource);
        FLoading = false;
        RunTool();
    } else {
        SourceToMetatags();
    }
    FLoading = false;
}

bool TfrmHTMLEditor::MetatagsToSource(int fields)
{
    const bool wasLoading = FLoading;
    FLoading = true;
    // A character typed is itself: the stray bytes take characters that no field's text holds.
    QString typed;
    for (const TMetatagTextField *text : {FTitleText, FDescriptionText, FKeywordsText, FRefreshURLText})
        typed += text->Value().Shown();
    PageSource()->TakeIn(typed);
    FParser.SetHTML(FSource);
    // What the server writes stays as it stands; a value typed before the page's source made it
    // the server's is not written into it.
    fields &= ~ServerFields();
    FUnplaced &= ~fields;
    // A field back at what it was read with gets its element back as it was read: the writers'
    // own form would not give the page its bytes again.
    fields &= ~PutBackAsRead(fields);
    // An empty field that finds no place loses nothing.
    const auto place = [this](int field, bool placed, const QString &value) {
        if (!placed && !value.isEmpty())
            FUnplaced |= field;
    };
    // A typed character that the file cannot hold so that every browser shows it goes in as a
    // numeric reference.
    const TPageCharacters characters(EncodePageFile(FSource, FEncoding), FEncoding.Charset);
    // A line typed into a memo ends as the page's lines do.
    const QString lineBreak = LineBreakOf(FSource);
    const auto setMeta = [&](int field, const THTMLValueText &value, bool httpEquiv) {
        if (fields & field) {
            const QString source =
                value.WithStrays(FEncoding.Strays).Source(THTMLValuePlace::AttributeValue, characters, lineBreak);
            place(field, FParser.SetMetaSource(MetaName(field), source, httpEquiv), value.Shown());
        }
    };
    if (fields & mfTitle)
        place(mfTitle,
              FParser.SetTitleSource(
                  FTitleText->Value().WithStrays(FEncoding.Strays).Source(THTMLValuePlace::TitleText, characters)),
              FTitleText->Value().Shown());
    setMeta(mfDescription, FDescriptionText->Value(), false);
    setMeta(mfKeywords, FKeywordsText->Value(), false);
    if (cbRobots->currentIndex() >= 0)
        setMeta(mfRobots, THTMLValueText::Typed(cbRobots->currentText()), false);
    if (seRefreshDelay->value() > 0)
        setMeta(mfRefresh, RefreshContent(seRefreshDelay->value(), FRefreshURLText->Value()), true);
    FSource = FParser.GetHTML();
    // Saving from this page writes the editor's text.
    if (meFile->text() != FSource)
        meFile->setText(FSource);
    FLoading = wasLoading;
    return FUnplaced == 0;
}

bool TfrmHTMLEditor::PlaceMetatagsForSave()
{
    if (PageControl->currentIndex() == 1)
        return MetatagsToSource(FEdited);
    if (FUnplaced == 0)
        return true;
    FSource = meFile->text();
    return MetatagsToSource(FUnplaced);
}

QString TfrmHTMLEditor::MetaName(int field)
{
    switch (field) {
    case mfDescription:
        return QStringLiteral("Description");
    case mfKeywords:
        return QStringLiteral("Keywords");
    case mfRobots:
        return QStringLiteral("Robots");
    case mfRefresh:
        return QStringLiteral("Refresh");
    default:
        return {};
    }
}

int TfrmHTMLEditor::PutBackAsRead(int fields)
{
    int putBack = 0;
    for (const int field : {mfTitle, mfDescription, mfKeywords, mfRobots, mfRefresh}) {
        if (!(fields & field) || !FieldHolds(field, TFieldValue::AsRead))
            continue;
        const std::optional<QString> element = FElementsRead.value(field);
        if (field == mfTitle ? FParser.RestoreTitleElement(element) : FParser.RestoreMetaElement(MetaName(field), element))
            putBack |= field;
    }
    return putBack;
}

void TfrmHTMLEditor::MetatagsSaved()
{
    const int saved = ~FUnplaced;
    const std::pair<TMetatagTextField *, int> texts[] = {
        {FTitleText, mfTitle}, {FDescriptionText, mfDescription}, {FKeywordsText, mfKeywords}, {FRefreshURLText, mfRefresh}};
    for (const auto &[text, field] : texts)
        if (saved & field)
            text->MarkSaved();
    if (saved & mfRobots)
        FRobotsSaved = cbRobots->currentIndex();
    if (saved & mfRefresh)
        FRefreshDelaySaved = seRefreshDelay->value();
    FEdited &= FUnplaced;
}

int TfrmHTMLEditor::ServerFields()
{
    int fields = FParser.ServerWritesTitle() ? mfTitle : 0;
    for (const int field : {mfDescription, mfKeywords, mfRobots, mfRefresh})
        if (FParser.ServerWritesMeta(MetaName(field)))
            fields |= field;
    // The text fields show code as it stands, the robots list and the refresh delay none.
    const auto attribute = THTMLValuePlace::AttributeValue;
    const auto unshown = [](const QString &source, THTMLValuePlace place) {
        return !THTMLValueText::FromSource(source, place).WritesPiecesAsRead(place);
    };
    const QString refresh = FParser.GetMetaSource(MetaName(mfRefresh));
    const QString refreshShown = THTMLValueText::FromSource(refresh, attribute).Shown();
    const qsizetype refreshURL = ParseRefreshContent(refreshShown).URLFrom;
    fields |= (unshown(FParser.GetTitleSource(), THTMLValuePlace::TitleText) ? mfTitle : 0)
        | (unshown(FParser.GetMetaSource(MetaName(mfDescription)), attribute) ? mfDescription : 0)
        | (unshown(FParser.GetMetaSource(MetaName(mfKeywords)), attribute) ? mfKeywords : 0)
        | (HoldsServerValue(FParser.GetMetaSource(MetaName(mfRobots))) ? mfRobots : 0)
        | (unshown(refresh, attribute) || HoldsServerValue(refreshShown.left(refreshURL)) ? mfRefresh : 0);
    return fields;
}

void TfrmHTMLEditor::SourceToMetatags()
{
    FParser.SetHTML(FSource);
    FServerFields = ServerFields();
    ApplyReadOnly();
    // A typed value the page had no place for stays until the user changes it; every other
    // field shows the source again and counts as untouched.
    FEdited &= FUnplaced;
    const auto fromSource = [this](int field) { return (FUnplaced & field) == 0; };
    const auto meta = [this](int field) {
        // A read-only field whose value a quote cut shows it as the page holds it, not as the
        // pieces the parse glued together.
        const std::optional<QString> element = FParser.GetMetaElement(MetaName(field));
        const bool cut = (FServerFields & field) && element && !StartTagReadsWhole(*element);
        const QString source = cut ? ValueAsWritten(*element, u"content") : FParser.GetMetaSource(MetaName(field));
        return THTMLValueText::FromSource(source, THTMLValuePlace::AttributeValue, FEncoding.Strays);
    };
    for (const int field : {mfTitle, mfDescription, mfKeywords, mfRobots, mfRefresh})
        if (fromSource(field))
            FElementsRead[field] = field == mfTitle ? FParser.GetTitleElement() : FParser.GetMetaElement(MetaName(field));
    if (fromSource(mfTitle))
        FTitleText->Show(THTMLValueText::FromSource(FParser.GetTitleSource(), THTMLValuePlace::TitleText, FEncoding.Strays));
    // The memos hold their lines with "\n" alone.
    if (fromSource(mfDescription))
        FDescriptionText->Show(meta(mfDescription).WithLineFeeds());
    if (fromSource(mfKeywords))
        FKeywordsText->Show(meta(mfKeywords).WithLineFeeds());
    if (fromSource(mfRobots)) {
        cbRobots->setCurrentIndex(cbRobots->findText(FParser.GetMeta(QStringLiteral("ROBOTS")).trimmed(), Qt::MatchFixedString));
        FRobotsShown = FRobotsSaved = cbRobots->currentIndex();
    }
    if (fromSource(mfRefresh)) {
        const THTMLValueText content = meta(mfRefresh);
        const TRefreshContent refresh = ParseRefreshContent(content.Shown());
        seRefreshDelay->setValue(refresh.Delay);
        FRefreshDelayShown = FRefreshDelaySaved = seRefreshDelay->value();
        FRefreshURLText->Show(content.Mid(refresh.URLFrom, refresh.URLTo));
    }
    edtRefreshURL->setEnabled(seRefreshDelay->value() > 0);
}

} // namespace qv
