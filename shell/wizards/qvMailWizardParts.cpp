/*
 * Builds widgets for wizard dialogs that handle their own page changes: the button row, a page
 * heading and a copy link. The functions connect no navigation, so the caller must wire up the
 * returned buttons.
 */
#include "qvMailWizardParts.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

TWizardButtons LayOutWizard(QDialog *dialog, QStackedWidget *pages, const QString &backText,
                            const QString &cancelText)
{
    // Next is created without a text, so the caller has to set one.
    TWizardButtons buttons{new QPushButton(backText, dialog), new QPushButton(dialog),
                           new QPushButton(cancelText, dialog)};
    buttons.next->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons.back);
    row->addWidget(buttons.next);
    row->addWidget(buttons.cancel);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(pages, 1);
    layout->addLayout(row);
    return buttons;
}

QLabel *NewPageTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel *NewClipboardLink(const QString &text, QPlainTextEdit *source, QWidget *parent)
{
    // Escaping keeps characters such as & or < in the text from being read as markup.
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    // The text is read at the moment of the click, and with `source` as context the connection
    // ends when that widget is destroyed.
    QObject::connect(label, &QLabel::linkActivated, source,
                     [source] { QGuiApplication::clipboard()->setText(source->toPlainText()); });
    return label;
}

} // namespace qv
