// The open folder's answers as a test's thread takes them: its doorbell counted, and what take() gives waited
// for as a window waits for its message.
#pragma once

#include "FolderContents.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <vector>

namespace fs {

inline bool operator==(const FolderContents::RowChange& a, const FolderContents::RowChange& b)
{
    return a.list == b.list && a.inserted == b.inserted && a.row == b.row;
}

inline void PrintTo(const FolderContents::RowChange& row, std::ostream* out)
{
    *out << (row.inserted ? "insert " : "remove ")
         << (row.list == FolderContents::RowChange::List::Folders ? "folder" : "file") << " row " << row.row;
}

} // namespace fs

class FolderAnswers
{
public:
    FolderAnswers()
        : bell_(std::make_shared<fs::Doorbell>([this] {
              const std::lock_guard guard(lock_);
              ++rung_;
              rang_.notify_all();
          }))
    {
    }
    FolderAnswers(const FolderAnswers&) = delete;
    FolderAnswers& operator=(const FolderAnswers&) = delete;
    ~FolderAnswers() { bell_->silence(); }

    std::shared_ptr<const fs::Doorbell> bell() const { return bell_; }

    // The next update of `contents`, waiting up to `limit` for the bell; nothing when none came.
    std::optional<fs::FolderContents::Update> next(fs::FolderContents& contents,
                                                   std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto asked = std::chrono::steady_clock::now();
            std::optional<fs::FolderContents::Update> update = contents.take();
            longestTake_ = std::max(longestTake_, std::chrono::steady_clock::now() - asked);
            if (update)
                return update;
            std::unique_lock guard(lock_);
            if (!rang_.wait_until(guard, end, [this] { return rung_ > seen_; }))
                return std::nullopt;
            seen_ = rung_;
        }
    }

    // The rows of every Changed update until `count` rows came, or `limit` passed.
    std::vector<fs::FolderContents::RowChange> rows(fs::FolderContents& contents, std::size_t count,
                                                    std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::vector<fs::FolderContents::RowChange> rows;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (rows.size() < count) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            const std::optional<fs::FolderContents::Update> update =
                next(contents, std::max(left, std::chrono::milliseconds(0)));
            if (!update)
                break;
            if (update->kind == fs::FolderContents::Update::Kind::Changed)
                rows.insert(rows.end(), update->applied.rows.begin(), update->applied.rows.end());
        }
        return rows;
    }

    // The longest a take() took: it makes no file call, so the window's thread never waits in it.
    std::chrono::steady_clock::duration longestTake() const { return longestTake_; }

private:
    std::chrono::steady_clock::duration longestTake_{};
    std::mutex lock_;
    std::condition_variable rang_;
    unsigned rung_ = 0;
    unsigned seen_ = 0;
    const std::shared_ptr<fs::Doorbell> bell_;
};
