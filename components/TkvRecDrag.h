#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>


using TOnReceiveFile = std::function<void(const QString &Filename)>;

// Lets the user drop files from the desktop's file manager onto one widget and
// reports each dropped file's full host path, in the order the drop lists them.
// The widget is watched, not owned.
class TkvRecDrag : public QObject
{
    Q_OBJECT

public:
    explicit TkvRecDrag(QObject *owner = nullptr);

    const QString &About() const { return FAbout; }
    void SetAbout(const QString &value) { FAbout = value; }
    QWidget *Control() const { return FWinControl; }
    // Starts accepting drops on the widget; setting the same widget again does nothing.
    void SetControl(QWidget *control);
    const TOnReceiveFile &OnReceiveFile() const { return FOnReceiveFile; }
    void SetOnReceiveFile(TOnReceiveFile handler) { FOnReceiveFile = std::move(handler); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString FAbout;
    QPointer<QWidget> FWinControl;
    TOnReceiveFile FOnReceiveFile;
};
