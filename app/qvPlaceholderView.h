#pragma once
// The view docked for a tool whose part of the program is not built yet: it says so, takes
// the caption of the navigation item it is docked for, and never refuses docking.

#include "app/qvBaseForm.h"

class QLabel;

class TfrmNotAvailable : public TQVCustomForm {
    Q_OBJECT
public:
    // windowId: the identifier of the window it stands in for (qvViewRegistry.h).
    explicit TfrmNotAvailable(const QString &windowId, QWidget *parent = nullptr);
    bool Attach(int AView) override;
    QString Message() const;

private:
    void SetCaption(const QString &caption);

    QString FWindowId;
    QLabel *FMessage = nullptr;
};

// The caption of the navigation item of `view` served by window `windowId`; the lowest
// such item's caption when `view` is none of its.
QString NavCaptionOfWindow(const QString &windowId, int view);
