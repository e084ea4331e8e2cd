// Shared by the window tests: real folder trees in a temporary folder, a scope that runs in one of them as
// the current folder, and lookup of the window's controls by name.
#pragma once

#include <QByteArray>
#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdint>

class FolderTree
{
public:
    FolderTree();

    // The tree's root as the file system names it (symbolic links resolved).
    const QByteArray& root() const { return root_; }
    // `relative` under the root.
    QByteArray at(const QByteArray& relative) const;
    QString text(const QByteArray& relative) const;

    void folder(const QByteArray& relative) const;
    void file(const QByteArray& relative, const QByteArray& bytes = "x") const;
    void model(const QByteArray& relative, std::int32_t marker, std::int32_t distance) const;
    void fifo(const QByteArray& relative) const;
    void link(const QByteArray& relative, const QByteArray& target) const;
    void remove(const QByteArray& relative) const;

private:
    QTemporaryDir dir_;
    QByteArray root_;
};

// Points the drive list at a mount table of the test's own for the scope's lifetime. Each line of `table`
// is one getmntent line; "@" in it stands for the tree's root.
class FakeMounts
{
public:
    FakeMounts(const FolderTree& tree, const QByteArray& table);
    ~FakeMounts();
    FakeMounts(const FakeMounts&) = delete;
    FakeMounts& operator=(const FakeMounts&) = delete;
};

// Makes `folder` the process's current folder for the scope's lifetime.
class InFolder
{
public:
    explicit InFolder(const QByteArray& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    QByteArray previous_;
};

// The window's control named `name`; fails the test when there is none of that type.
// The texts of a list's entries, top to bottom.
QStringList Names(const QListWidget& list);

template <typename Control> Control* Find(QWidget& window, const char* name)
{
    auto* control = window.findChild<Control*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (control == nullptr)
        qFatal("no control %s of the expected type", name);
    return control;
}

// Shows `window` and waits until it is active, so that focus moves as it does on a desktop.
bool ShowActive(QWidget& window);
