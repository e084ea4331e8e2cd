/*
 * Builds real files, folders, links and FIFOs through POSIX and C library calls on raw byte names,
 * then compares two recordings of such a tree. A test fills a tree, records it with Take, runs the
 * code under test, records it again and hands both maps to Unexpected, which leaves the one file
 * allowed to change to WrongWrite. A failed setup step ends the process through Check, while the
 * comparisons return a text that is empty when all is right.
 */
#include "FolderTree.h"

#include "ModelRecord.h"
#include "SampleModels.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace stdfs = std::filesystem;

namespace {

// Callers put the system call itself in `ok`, so it has already run on entry. qFatal does not
// return, so the code after a Check can rely on its success; no destructors run then, and the
// temporary tree stays on disk.
void Check(bool ok, const char* what, const QByteArray& path)
{
    if (!ok)
        qFatal("cannot %s %s", what, path.constData());
}

} // namespace

FolderTree::FolderTree()
{
    Check(dir_.isValid(), "create", "a temporary folder");
    char resolved[4096];
    // getcwd reports a path with its links resolved, so resolving the root here lets paths seen
    // inside an InFolder scope begin with root().
    Check(realpath(QFile::encodeName(dir_.path()).constData(), resolved) != nullptr, "resolve", "the tree");
    root_ = resolved;
}

// QTemporaryDir removes its folder through names as text, which leaves behind every name that is not
// UTF-8; the file system's own bytes remove them all.
FolderTree::~FolderTree()
{
    // With an error code, remove_all reports a failure there instead of throwing a filesystem
    // error out of the destructor.
    std::error_code ignored;
    stdfs::remove_all(stdfs::path(root_.toStdString()), ignored);
}

QByteArray FolderTree::at(const QByteArray& relative) const
{
    return relative.isEmpty() ? root_ : root_ + '/' + relative;
}

QString FolderTree::text(const QByteArray& relative) const
{
    return QFile::decodeName(at(relative));
}

void FolderTree::folder(const QByteArray& relative) const
{
    // mkdir makes one level and fails on an existing name, so parents come first: "a", then "a/b".
    Check(mkdir(at(relative).constData(), 0755) == 0, "make folder", at(relative));
}

void FolderTree::file(const QByteArray& relative, const QByteArray& bytes) const
{
    FILE* out = std::fopen(at(relative).constData(), "wb");
    Check(out != nullptr, "create", at(relative));
    const bool written =
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out) == static_cast<size_t>(bytes.size());
    // Buffered bytes may reach the disk only in fclose, so its result counts too. It stands first
    // in the condition so that the file is closed even after a short write.
    Check(std::fclose(out) == 0 && written, "write", at(relative));
}

void FolderTree::model(const QByteArray& relative, std::int32_t marker, std::int32_t distance) const
{
    samples::WriteSampleModel(std::string(at(relative).constData(), static_cast<size_t>(at(relative).size())), marker,
                              distance);
}

void FolderTree::fifo(const QByteArray& relative) const
{
    Check(mkfifo(at(relative).constData(), 0644) == 0, "make FIFO", at(relative));
}

void FolderTree::link(const QByteArray& relative, const QByteArray& target) const
{
    // The target is stored as given and need not exist; a relative one is resolved from the link's
    // own folder.
    Check(symlink(target.constData(), at(relative).constData()) == 0, "link", at(relative));
}

void FolderTree::remove(const QByteArray& relative) const
{
    // The `::` picks the C function over this method. It takes a folder only when empty, and
    // removes a link rather than its target.
    Check(::remove(at(relative).constData()) == 0, "remove", at(relative));
}

InFolder::InFolder(const QByteArray& folder)
{
    char current[4096];
    Check(getcwd(current, sizeof current) != nullptr, "read", "the current folder");
    previous_ = current;
    Check(chdir(folder.constData()) == 0, "enter", folder);
}

InFolder::~InFolder()
{
    // Declare this scope after its FolderTree, so that the process leaves the tree before the tree
    // is deleted.
    if (chdir(previous_.constData()) != 0)
        std::perror("chdir");
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The iterator does not descend through links to folders, so a link cycle cannot trap it. The root
// itself gets no entry, and times and permissions are not recorded.
Snapshot Take(const QByteArray& root)
{
    Snapshot snapshot;
    const stdfs::path base(root.toStdString());
    for (const stdfs::directory_entry& entry : stdfs::recursive_directory_iterator(base)) {
        const std::string key = entry.path().lexically_relative(base).string();
        // The entry's own status, not its target's, keeps a dangling link visible as 'l'. A FIFO
        // falls through to 'o' unopened, since opening one for reading could block.
        const stdfs::file_status status = entry.symlink_status();
        if (stdfs::is_symlink(status))
            snapshot[key] = {'l', stdfs::read_symlink(entry.path()).string()};
        else if (stdfs::is_regular_file(status))
            snapshot[key] = {'f', ReadBytes(entry.path())};
        else if (stdfs::is_directory(status))
            snapshot[key] = {'d', {}};
        else
            snapshot[key] = {'o', {}};
    }
    return snapshot;
}

QString WrongWrite(const std::string& before, const std::string& after, std::int32_t distance)
{
    const auto end = static_cast<std::size_t>(model::RecordEnd);
    const auto at = static_cast<std::size_t>(model::DistanceOffset);
    // This check comes first because it makes the indexing of `after` below stay in range, even
    // where `before` was shorter than the record.
    if (after.size() != std::max(before.size(), end))
        return QStringLiteral("length %1 after, %2 before").arg(after.size()).arg(before.size());
    // Unsigned, so that shifting a negative distance is plain bit selection: -2 becomes
    // 0xFFFFFFFE, expected as FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(distance);
    for (std::size_t i = 0; i < 4; ++i)
        if (static_cast<std::uint8_t>(after[at + i]) != static_cast<std::uint8_t>(bits >> (8 * i)))
            return QStringLiteral("Distance byte %1 holds %2").arg(at + i).arg(std::uint8_t(after[at + i]), 2, 16);
    for (std::size_t i = 0; i < before.size(); ++i)
        if ((i < at || i >= end) && after[i] != before[i])
            return QStringLiteral("byte %1 changed").arg(i);
    return {};
}

QString Unexpected(const Snapshot& before, const Snapshot& after, const std::string& written, std::int32_t distance)
{
    for (const auto& [key, entry] : after)
        if (!before.count(key))
            return QStringLiteral("%1 appeared").arg(QString::fromStdString(key));
    for (const auto& [key, entry] : before) {
        const auto found = after.find(key);
        const QString name = QString::fromStdString(key);
        if (found == after.end())
            return QStringLiteral("%1 vanished").arg(name);
        // An empty `written` equals no key, so every entry then has to match exactly.
        if (key == written) {
            if (entry.first != 'f' || found->second.first != 'f')
                return QStringLiteral("%1 is no file (%2 before, %3 after)")
                    .arg(name)
                    .arg(QChar(entry.first))
                    .arg(QChar(found->second.first));
            const QString wrong = WrongWrite(entry.second, found->second.second, distance);
            if (!wrong.isEmpty())
                return name + QStringLiteral(": ") + wrong;
        } else if (found->second != entry) {
            return QStringLiteral("%1 changed").arg(name);
        }
    }
    // A name missing from both trees passes through the two loops unnoticed; one that is only in
    // `after` was already reported as appeared.
    if (!written.empty() && !before.count(written))
        return QStringLiteral("%1 was not there to be written").arg(QString::fromStdString(written));
    return {};
}
