// The submission view's manual page: the engine's own submission page in the browser, the
// field list whose values are dragged onto the page, filling and clearing its forms, and the
// marks the user sets once an engine is submitted by hand.

#include "qvSubmission.h"

#include "qvSubmissionFill.h"

#include "host/qvShellHost.h"

#include "browser/WebBrowser2.h"
#include "browser/qvBrowserDocument.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "web/qvUtilsText.h"
#include "widgets/qvEditableBoxes.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>

namespace qvSubmission {

namespace {

const QString kSubmissionManualUnit = QStringLiteral("qvSubmission");

QString SubmissionManualText(const char *key) { return qv::qvText(kSubmissionManualUnit, QString::fromLatin1(key)); }

// Takes drops from the field list on the browser. Chromium receives drags in a child widget
// it makes when a page is shown, so the filter follows the children as they come.
class TFieldDropFilter : public QObject {
public:
    // The browser is the parent and so deletes the filter; the caller need not keep a pointer to
    // it.
    TFieldDropFilter(TfrmSubmission *view, QWidget *browser) : QObject(browser), FView(view), FBrowser(browser)
    {
        Watch(browser);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            // Children that are not widgets give null here and are passed over. The event itself
            // always goes on to its receiver.
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                Watch(child);
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            // source() is the widget that began the drag, and null when the drag comes from
            // another application.
            if (drag->source() != FView->lvFields)
                return false; // anything else is the page's business
            // A copy leaves the row in the field list; the drop only reads it.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->source() != FView->lvFields)
                return false;
            auto *widget = static_cast<QWidget *>(watched);
            // The position is relative to the child widget that received the drop, while the view
            // looks up the page element in the browser's coordinates.
            FView->wbBrowserDragDrop(widget->mapTo(FBrowser, drop->position().toPoint()));
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    void Watch(QWidget *widget)
    {
        // Covers the whole subtree that exists now; ChildAdded brings in the rest later. Watching
        // a widget twice does no harm, since Qt keeps one installation of the same filter per
        // object.
        widget->installEventFilter(this);
        widget->setAcceptDrops(true);
        for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            Watch(child);
    }

    TfrmSubmission *FView;
    QWidget *FBrowser;
};

} // namespace

void TfrmSubmission::MakeManualActions()
{
    // Each action is a child of the view, which deletes it. The key only selects the caption.
    const auto action = [this](const char *key, auto slot) {
        auto *command = new QAction(SubmissionManualText(key), this);
        connect(command, &QAction::triggered, this, slot);
        return command;
    };
    // The page's document may be gone or changing under any of these: they do nothing then.
    const auto guarded = [](auto work) {
        // Wraps a slot so that an exception ends there and does not travel into Qt's event
        // handling. The two mark actions go without it, as they work on the project and not on the
        // page.
        return [work] {
            try {
                work();
            } catch (...) {
            }
        };
    };
    acFillForm = action("acFillForm", guarded([this] { acFillFormExecute(); }));
    acClearForm = action("acClearForm", guarded([this] { acClearFormExecute(); }));
    acMarkSubmitted = action("acMarkSubmitted", [this] { acMarkSubmittedExecute(); });
    acMarkUnsubmitted = action("acMarkUnsubmitted", [this] { acMarkUnsubmittedExecute(); });
    acNavigate = action("acNavigate", guarded([this] { acNavigateExecute(); }));
    acBack = action("acBack", guarded([this] { wbBrowser->back(); }));
    acForward = action("acForward", guarded([this] { wbBrowser->forward(); }));
    acStop = action("acStop", guarded([this] { wbBrowser->Stop(); }));
    acRefresh = action("acRefresh", guarded([this] { wbBrowser->reload(); }));
}

QWidget *TfrmSubmission::MakeManualPage()
{
    // The actions must exist before the address bar takes them and before UpdateBrowserActions
    // enables or disables them. vtManual and wbReply must have been made before this method runs,
    // since it uses both.
    MakeManualActions();
    lvFields = new QTreeWidget;
    lvFields->setObjectName(QStringLiteral("lvFields"));
    lvFields->setHeaderLabels({SubmissionManualText("ColField"), SubmissionManualText("ColValue")});
    lvFields->setRootIsDecorated(false);
    lvFields->setUniformRowHeights(true);
    lvFields->setDragEnabled(true);
    lvFields->setDragDropMode(QAbstractItemView::DragOnly);
    lvFields->setToolTip(SubmissionManualText("hintFields"));
    // Creates the rows IDS_F1 to IDS_F15 once with empty values; LoadFields later fills them by
    // row number, so their order must match ManualFieldValues.
    for (int row = 0; row < kManualFieldCount; ++row)
        new QTreeWidgetItem(lvFields, {SubmissionManualText(QStringLiteral("IDS_F%1").arg(row + 1).toLatin1().constData()), QString()});

    wbBrowser = new TWebBrowser2;
    wbBrowser->setObjectName(QStringLiteral("wbBrowser"));
    wbBrowser->SetDownloadOptions(TDownloadControlOptions(DownloadImages) | DontExecuteJava | DontExecuteActiveX
                                  | DownloadInSilentMode);
    new TFieldDropFilter(this, wbBrowser);
    // Needs wbBrowser, whose page it connects to, so it comes after the browser is made.
    ConnectManualBrowser();

    cbAddress = new QComboBox;
    cbAddress->setObjectName(QStringLiteral("cbAddress"));
    qv::MakeEditable(cbAddress);
    // Typed text is not added on Enter; AddAddressToHistory adds the address once a load has
    // finished.
    cbAddress->setInsertPolicy(QComboBox::NoInsert);
    cbAddress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(cbAddress->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        UpdateBrowserActions();
        acNavigate->trigger();
    });
    auto *addressBar = new QToolBar;
    addressBar->addActions({acBack, acForward, acStop, acRefresh});
    addressBar->addWidget(new QLabel(SubmissionManualText("lblAddress")));
    addressBar->addWidget(cbAddress);
    addressBar->addAction(acNavigate);

    auto *browserPane = new QWidget;
    auto *browserLayout = new QVBoxLayout(browserPane);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    browserLayout->addWidget(addressBar);
    browserLayout->addWidget(wbBrowser);

    auto *lists = new QSplitter(Qt::Horizontal);
    lists->addWidget(vtManual);
    lists->addWidget(lvFields);
    lists->setStretchFactor(0, 3);
    lists->setStretchFactor(1, 1);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(lists);
    split->addWidget(browserPane);
    split->setStretchFactor(1, 2);
    connect(vtManual, &QTreeWidget::currentItemChanged, this, [this] {
        try {
            vtManualFocusChanged();
        } catch (...) {
        }
    });
    // Sets the buttons once by hand, as no load signal has arrived yet to do it.
    UpdateBrowserActions();
    return split;
}

void TfrmSubmission::ConnectManualBrowser()
{
    QWebEnginePage *page = wbBrowser->page();
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        FBrowserBusy = true;
        qv::SetStatusProgress(0, 100);
        UpdateBrowserActions();
    });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int progress) {
        // Progress reported after the load has ended is ignored, or it would bring the finished
        // progress display back.
        if (FBrowserBusy)
            qv::SetStatusProgress(progress, 100);
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        // Must be cleared before BrowserLoadFinished, which updates the actions from this flag;
        // otherwise Stop would stay enabled and Refresh disabled. The signal's success flag is not
        // taken, so a failed load ends the busy state too.
        FBrowserBusy = false;
        qv::SetStatusProgress(0, 0);
        BrowserLoadFinished();
    });
    const auto statusText = [this](const QString &url) {
        // Hover signals can still come while the view is being torn down; the status bar is left
        // alone then.
        if (!FDestroying)
            qv::SetStatusText(0, url);
    };
    connect(page, &QWebEnginePage::linkHovered, this, statusText);
    connect(wbReply->page(), &QWebEnginePage::linkHovered, this, statusText);
}

void TfrmSubmission::BrowserLoadFinished()
{
    // This is the address the browser ended on, so after a redirect to another origin the check
    // below fails and nothing is filled in.
    const QString url = wbBrowser->url().toString();
    if (!url.isEmpty() && url != QLatin1String("about:blank"))
        AddAddressToHistory(url);
    UpdateBrowserActions();
    // Personal data go only to the focused engine's own pages.
    if (FillsAfterLoad(url, FFocusedManualURL)) {
        // Nobody asked for this fill, so a page that fails under it is passed over silently. Fill
        // Form stays available for another try.
        try {
            acFillFormExecute();
        } catch (...) {
        }
    }
}

void TfrmSubmission::UpdateBrowserActions()
{
    // An empty address means no page has been opened, so there is nothing to refresh. Stop and
    // Refresh are never enabled together, because both depend on FBrowserBusy.
    const bool page = !wbBrowser->url().isEmpty();
    acBack->setEnabled(wbBrowser->history()->canGoBack());
    acForward->setEnabled(wbBrowser->history()->canGoForward());
    acStop->setEnabled(FBrowserBusy);
    acRefresh->setEnabled(page && !FBrowserBusy);
}

void TfrmSubmission::AddAddressToHistory(const QString &URL)
{
    // A known address is only selected and keeps its place; a new one goes to the top. This keeps
    // the list free of duplicates.
    int index = cbAddress->findText(URL);
    if (index < 0) {
        cbAddress->insertItem(0, URL);
        index = 0;
    }
    cbAddress->setCurrentIndex(index);
}

void TfrmSubmission::acNavigateExecute()
{
    const QString url = cbAddress->currentText().trimmed();
    if (!url.isEmpty())
        wbBrowser->Navigate(url);
}

void TfrmSubmission::LoadFields()
{
    if (!FProject)
        return;
    // May be null; ManualFieldValues then takes the personal data from the project.
    TSubmissionTemplateItem *chosen = SelectedTemplate();
    const QStringList values = ManualFieldValues(*FProject, chosen);
    // The value goes with the row for a drop; the password is shown masked.
    for (int row = 0; row < kManualFieldCount && row < lvFields->topLevelItemCount(); ++row) {
        QTreeWidgetItem *field = lvFields->topLevelItem(row);
        const QString value = values.value(row);
        // wbBrowserDragDrop reads this role and not the visible text, so a dropped password
        // arrives as it is and not as bullets.
        field->setData(1, Qt::UserRole, value);
        // The mask is eight bullets whatever the length of the password, so the length does not
        // show. An empty password stays visibly empty.
        field->setText(1, row == kManualPasswordRow && !value.isEmpty() ? QString(8, QChar(0x2022)) : value);
    }
    // The project remembers the choice by name. With no template chosen, the name stored before
    // stays.
    if (chosen)
        FProject->SetSubmissionTemplate(chosen->GetName());
}

void TfrmSubmission::LoadEngineFields(int EngineID)
{
    if (!qv::DM || !FProject)
        return;
    qv::DM->cdSearchEngine.Open();
    if (qv::DM->cdSearchEngine.RecordCount() == 0)
        return;
    // Cleared before the engine is read, so an engine that cannot be read leaves no values of the
    // one before it.
    EngineFields.clear();
    TDetailEngine engine;
    QString name;
    if (!TSubmissionRun::ReadDetailEngine(EngineID, engine, name))
        return;
    qv::TClientDataSet &fields = qv::DM->cdFields;
    fields.Open();
    for (int i = 0; i < engine.EngineFields.size(); ++i) {
        // Names and ids are parallel lists, matched by position. If the id list is shorter,
        // value(i) gives 0.
        const int fieldID = engine.FieldsID.value(i);
        // An id without a record in cdFields is skipped, so its name gets no line and the form
        // falls back on the name rules.
        if (fields.Lookup(QStringLiteral("ID"), fieldID, QStringLiteral("ID")).isNull())
            continue;
        // The values are fixed as text at this moment, in the "name=value" form that
        // EngineFieldValue splits again. A template chosen later affects them only when this
        // method runs again.
        EngineFields << engine.EngineFields[i] + QLatin1Char('=') + GetFieldValue(fieldID, *FProject, SelectedTemplate());
    }
}

void TfrmSubmission::vtManualFocusChanged()
{
    const TEngineSubmissionItem *item = ItemOf(vtManual->currentItem());
    if (!item)
        return;
    // Set before navigating, because BrowserLoadFinished compares the finished page with it. An
    // engine without a manual address leaves the browser on its present page.
    FFocusedManualURL = item->ManualURL;
    if (!item->ManualURL.isEmpty())
        wbBrowser->Navigate(item->ManualURL);
    LoadEngineFields(item->GetID());
}

void TfrmSubmission::acFillFormExecute()
{
    // Filling needs a chosen template. Without one nothing is filled, although the field list
    // still shows the project's own data.
    const TSubmissionTemplateItem *chosen = SelectedTemplate();
    if (!chosen || !FProject || !qv::HasHTMLDocument(*wbBrowser))
        return;
    // The values are collected first and written in one call. Form and element index identify the
    // target, so they hold only while the page keeps its structure.
    QList<qv::TFormElementValue> values;
    for (const qv::TFormElementInfo &element : qv::FormElements(*wbBrowser)) {
        // Tags are compared in upper case. Other elements, such as selection lists, are skipped.
        const bool input = element.Tag == QLatin1String("INPUT");
        if (!input && element.Tag != QLatin1String("TEXTAREA"))
            continue;
        const std::optional<QString> value =
            FormFieldValue({!input, element.Name, element.Type}, EngineFields, *chosen, *FProject);
        // Tests whether there is a value, not whether it has text: an empty one is still written
        // and empties the element.
        if (value)
            values.append({element.Form, element.Index, *value});
    }
    qv::SetFormElementValues(*wbBrowser, values);
}

void TfrmSubmission::acClearFormExecute()
{
    qv::ResetForms(*wbBrowser);
}

void TfrmSubmission::wbBrowserDragDrop(const QPoint &APoint)
{
    try {
        // The drop data itself is not read; the current row of the list stands for the dragged
        // one.
        const QTreeWidgetItem *row = lvFields->currentItem();
        if (!row)
            return;
        QString value = row->data(1, Qt::UserRole).toString();
        if (value.isEmpty())
            return;
        const qv::TElementAtPoint target = qv::ElementAtPoint(*wbBrowser, APoint);
        if (!target.IsTextEdit)
            return;
        // The list holds the description with its alternatives unexpanded, so they are resolved
        // here, at each drop. Other rows go in as stored.
        if (lvFields->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(row)) == kManualDescriptionRow)
            value = ExpandAlternatives(value);
        // The value is added to the text the element already holds, so the element's current text
        // has to be fetched first.
        qv::SetTextEditValueAtPoint(*wbBrowser, APoint, DroppedFieldText(target.Value, value));
    } catch (...) {
        // A page that changed under the drop takes nothing.
    }
}

void TfrmSubmission::MarkManualNode(bool ASubmitted)
{
    const QList<QTreeWidgetItem *> selected = vtManual->selectedItems();
    // Only one engine is marked per call: the first selected node, or the current one when nothing
    // is selected.
    QTreeWidgetItem *node = selected.isEmpty() ? vtManual->currentItem() : selected.first();
    TEngineSubmissionItem *item = ItemOf(node);
    if (!item)
        return;
    if (ASubmitted) {
        // Records a submission by hand as a completed one with HTTP status 200, so the result
        // table lists it as a success with today's date.
        item->SetLastSubmitted(::NowAsDayNumber());
        item->SetStatus(tsCompleted);
        item->SetStatusCode(200);
    } else {
        // 0 stands for no submission date, and the engine waits again as pending.
        item->SetLastSubmitted(0);
        item->SetStatus(tsPending);
    }
    // Both directions change the stored results, so the project counts as modified either way.
    if (FProject)
        FProject->SetModified(true);
    RepaintNode(node);
}

void TfrmSubmission::acMarkSubmittedExecute() { MarkManualNode(true); }

void TfrmSubmission::acMarkUnsubmittedExecute() { MarkManualNode(false); }

} // namespace qvSubmission
