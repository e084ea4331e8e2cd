// Real folder trees in a temporary folder for the file tests, a scope that runs in one of them as the
// current folder, a mount table of the test's own, and a record of a tree's bytes on disk to tell what a step
// changed.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

class FolderTree
{
public:
    FolderTree();
    ~FolderTree();
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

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

// Offers the drives of a mount table of the test's own for the scope's lifetime, in place of the system's: the
// test programs link a fs::ReadDrives() of their own (FakeMounts.cpp) that reads it, and the system's when no
// such scope is open. Each line of `table` is one getmntent line; "@" in it stands for the tree's root.
class FakeMounts
{
public:
    FakeMounts(const FolderTree& tree, const QByteArray& table);
    ~FakeMounts();
    FakeMounts(const FakeMounts&) = delete;
    FakeMounts& operator=(const FakeMounts&) = delete;

    // Replaces the table, as mounting or unmounting a drive changes the kernel's; whatever reads it next
    // finds the new one.
    void rewrite(const QByteArray& table) const;

private:
    const FolderTree& tree_;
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

// Every entry under a folder as it stands on disk, by path relative to that folder: what kind it is and,
// for a file its bytes, for a symbolic link its target.
using Snapshot = std::map<std::string, std::pair<char, std::string>>;

Snapshot Take(const QByteArray& root);

// The bytes of the file at `path`.
std::string ReadBytes(const std::filesystem::path& path);

// What is wrong with the written file `after`, given its bytes `before` and the Distance written into it:
// its length must be that of `before` or the length that just holds the record, the four Distance bytes must
// hold the value least significant byte first, and every byte it had before must be the same. Empty if right.
QString WrongWrite(const std::string& before, const std::string& after, std::int32_t distance);

// Where the tree `after` differs from `before` other than by `distance` having been written into the file
// `written` (relative to the tree; empty when nothing may have changed). Empty when it does not.
QString Unexpected(const Snapshot& before, const Snapshot& after, const std::string& written = {},
                   std::int32_t distance = 0);
