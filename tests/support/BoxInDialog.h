#pragma once
// An editable box of recent entries in a dialog with the next field (in the focus order) and a
// default OK button, as the program's dialogs hold them, over the window given if any. Counts
// the Return keys the box's own filter sees, as the windows that act on Return in a box watch
// them, and the clicks OK takes.

#include "widgets/qvEditableBoxes.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace qv::test {

inline const QStringList kRecentEntries{QStringLiteral("http://site/gt"), QStringLiteral("index.html"),
                                        QStringLiteral("home.htm"), QStringLiteral("home.html")};

class BoxInDialog : public QObject {
public:
    explicit BoxInDialog(QComboBox::InsertPolicy policy = QComboBox::NoInsert,
                         Qt::WindowModality modality = Qt::NonModal, QWidget *parent = nullptr)
        : dialog(parent)
    {
        box = new QComboBox(&dialog);
        qv::MakeEditable(box);
        box->setInsertPolicy(policy);
        box->addItems(kRecentEntries);
        box->setEditText(QString());
        box->installEventFilter(this);
        next = new QLineEdit(&dialog);
        ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, [this] {
            ++okClicks;
            dialog.accept();
        });
        // The field above the box and OK beside it: the list, which opens below the box, covers
        // neither.
        auto *layout = new QGridLayout(&dialog);
        layout->addWidget(next, 0, 0);
        layout->addWidget(box, 1, 0);
        layout->addWidget(ok, 1, 1);
        dialog.setWindowModality(modality);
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
    int okClicks = 0;
};

} // namespace qv::test
