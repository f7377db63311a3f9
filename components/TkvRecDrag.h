#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

using TOnReceiveFile = std::function<void(const QString &Filename)>;

// Lets the user drop files from the desktop's file manager onto one widget and
// reports each dropped file's full host path, in the order the drop lists them.
// The whole path arrives however long it is: a cut path would name another file.
// Drops that carry no local file are left to the widget itself. The widget is
// watched, not owned; on a scroll area (a list or tree view) the drops land on
// its viewport, which is watched instead.
class TkvRecDrag : public QObject
{
    Q_OBJECT

public:
    explicit TkvRecDrag(QObject *owner = nullptr);
    ~TkvRecDrag() override;

    const QString &About() const { return FAbout; }
    void SetAbout(const QString &value) { FAbout = value; }
    QWidget *Control() const { return FWinControl; }
    // Starts accepting drops on the widget; setting the same widget again does
    // nothing. A widget set before gets its own drop handling back.
    void SetControl(QWidget *control);
    const TOnReceiveFile &OnReceiveFile() const { return FOnReceiveFile; }
    void SetOnReceiveFile(TOnReceiveFile handler) { FOnReceiveFile = std::move(handler); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void unhook();

    QString FAbout;
    QPointer<QWidget> FWinControl;
    TOnReceiveFile FOnReceiveFile;
    // The widget the drops land on, and whether it took drops before.
    QPointer<QWidget> m_target;
    bool m_targetAcceptedDrops = false;
};
