#pragma once
// TfrmSplashMain: the borderless start window with the product image, the version and the
// notice. It has its own taskbar button, so the start shows in the taskbar.

#include <QWidget>

class QLabel;

class TfrmSplashMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplashMain(QWidget *parent = nullptr);
    QString VersionText() const;

private:
    QLabel *FVersion = nullptr;
};
