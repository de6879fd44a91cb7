/*
 * Shows a modal dialog that collects a keyword, a search engine and a match count, and hands them
 * back through reference parameters. SelectTopURLsQuery runs the dialog and reads its boxes only
 * after OK. The engine box carries each TEngineInfo as an untyped pointer in its item data, which
 * both the row painter and EngineAt cast back, so the two must agree on that storage. The global
 * g_LastUsedEngine links one call to the next: it is read to preselect an engine and written on
 * acceptance.
 */
#include "qvKeywordTopURLs.h"

#include "app/qvOptions.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "model/qvRankEngines_v7.h"
#include "widgets/qvEditableBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qvKeywords {

namespace {

const QString kKeywordTopURLsUnit = QStringLiteral("qvKeywordTopURLs");
QString KeywordTopURLsText(const char *key) { return qv::qvText(kKeywordTopURLsUnit, QString::fromLatin1(key)); }

constexpr int kLogoLeft = 2;
constexpr int kTextLeft = 22;
constexpr int kTextTop = 2;
constexpr int kLogoSize = 16;
constexpr int kDefaultMaxMatches = 10;

// A combo box reports index -1 when nothing is selected, and that becomes a null engine here. The
// cast is valid only for boxes whose items were filled with a TEngineInfo pointer turned into void
// *, as the constructor does.
TEngineInfo *EngineAt(const QComboBox *combo, int index)
{
    return index < 0 ? nullptr : static_cast<TEngineInfo *>(combo->itemData(index).value<void *>());
}

// An engine row: its logo 2 pixels from the left edge, its name from 22 pixels, cut with an
// ellipsis where the row is too narrow.
class TEngineRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // initStyleOption has just put the item's text into the option. It is cleared so that the
        // style draws only the background and selection; otherwise the name would appear twice,
        // once at the style's own position.
        background.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter);
        const auto *engine = static_cast<const TEngineInfo *>(index.data(Qt::UserRole).value<void *>());
        const QRect row = option.rect;
        // A logo is drawn only when the data module exists and the ID is a valid index into its
        // image list. A row that fails the test still gets its name, at the same indent.
        if (engine && qv::DM && engine->GetLogoID() >= 0 && engine->GetLogoID() < qv::DM->imlLogos.size()) {
            const QImage &logo = qv::DM->imlLogos.at(engine->GetLogoID());
            if (!logo.isNull())
                painter->drawImage(QRect(row.left() + kLogoLeft, row.top() + (row.height() - kLogoSize) / 2,
                                         kLogoSize, kLogoSize),
                                   logo);
        }
        const QRect textRect = row.adjusted(kTextLeft, kTextTop, 0, 0);
        const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                           textRect.width());
        // The view uses one painter for its rows, so the pen set here is put back before
        // returning.
        painter->save();
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The row is never lower than the logo with its margins: 16 + 2 * 2 = 20 pixels. A taller
        // font keeps its own height.
        size.setHeight(qMax(size.height(), kLogoSize + 2 * kTextTop));
        return size;
    }
};

} // namespace

TfrmGetTopURLs::TfrmGetTopURLs(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGetTopURLs"));
    setWindowTitle(KeywordTopURLsText("Caption"));
    cbKeyword = new QComboBox(this);
    qv::MakeEditable(cbKeyword);
    cbEngines = new QComboBox(this);
    cbEngines->setItemDelegate(new TEngineRowDelegate(cbEngines));
    cbMaxMatches = new QComboBox(this);
    cbMaxMatches->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
    btnOK = new QPushButton(KeywordTopURLsText("btnOK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(KeywordTopURLsText("btnCancel"), this);

    auto *form = new QFormLayout;
    form->addRow(KeywordTopURLsText("lblKeyword"), cbKeyword);
    form->addRow(KeywordTopURLsText("lblEngine"), cbEngines);
    form->addRow(KeywordTopURLsText("lblMaxMatches"), cbMaxMatches);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(380, sizeHint().height());

    // The items hold bare pointers to the engines of the data module, so the dialog does not own
    // them and they must outlive it.
    if (qv::DM && qv::DM->RankEngines)
        for (TEngineInfo *engine : *qv::DM->RankEngines->GetEngines())
            cbEngines->addItem(engine->GetText(), QVariant::fromValue(static_cast<void *>(engine)));
    cbMaxMatches->setCurrentIndex(0);
    // The match ignores letter case. With no match findText gives -1, which leaves the box without
    // a selection and keeps OK disabled until an engine is picked.
    cbEngines->setCurrentIndex(cbEngines->findText(g_LastUsedEngine, Qt::MatchFixedString));

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbKeyword, &QComboBox::editTextChanged, this, &TfrmGetTopURLs::UpdateActions);
    connect(cbEngines, &QComboBox::currentIndexChanged, this, &TfrmGetTopURLs::UpdateActions);
    // The signals were connected after the boxes were filled, so the first state of OK has to be
    // set by hand.
    UpdateActions();
}

TEngineInfo *TfrmGetTopURLs::SelectedEngine() const { return EngineAt(cbEngines, cbEngines->currentIndex()); }

int TfrmGetTopURLs::MaxMatches() const
{
    bool ok = false;
    const int value = cbMaxMatches->currentText().toInt(&ok);
    return ok ? value : kDefaultMaxMatches;
}

void TfrmGetTopURLs::UpdateActions()
{
    // SelectTopURLsQuery relies on this rule: an accepted dialog has a keyword that is not empty
    // and an engine that is not null.
    btnOK->setEnabled(!cbKeyword->currentText().isEmpty() && SelectedEngine());
}

bool SelectTopURLsQuery(QWidget *owner, QString &keyword, TEngineInfo *&engine, int &maxMatches)
{
    TfrmGetTopURLs dialog(owner ? owner : QApplication::activeWindow());
    // On Cancel the three reference parameters and g_LastUsedEngine keep their former values.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    keyword = dialog.cbKeyword->currentText();
    engine = dialog.SelectedEngine();
    maxMatches = dialog.MaxMatches();
    g_LastUsedEngine = dialog.cbEngines->currentText();
    return true;
}

} // namespace qvKeywords
