// Follows one folder for its owner: tells it when entries appear in or vanish from the folder. Every
// FolderWatch of the process shares one file system watcher, because each watcher holds a kernel
// notification instance of its own and closing one makes the kernel wait for a grace period (a millisecond
// or more), which every window torn down would otherwise pay.
#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>

class FolderWatch : public QObject
{
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Follows `folder` instead of the folder followed so far. A folder whose name the toolkit's text cannot
    // carry is not followed.
    void follow(const QByteArray& folder);

signals:
    void changed();

private:
    void stop();

    QString folder_; // empty while nothing is followed
    QMetaObject::Connection connection_;
};
