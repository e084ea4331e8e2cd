#include "DriveReading.h"

#include <utility>

namespace fs {

DriveReading::DriveReading(std::string_view folder, std::shared_ptr<const Doorbell> bell)
    : bell_(std::move(bell)), drives_(DrivesBeforeRead(folder))
{
}

bool DriveReading::read()
{
    take(); // a read that answered meanwhile, its bell not heard yet
    if (pending_ == nullptr)
        pending_ = Apart([] { return ReadDrives(); }, bell_);
    if (!pending_->waitFor(AnswerWait))
        return false;
    take();
    return true;
}

bool DriveReading::take()
{
    if (pending_ == nullptr || !pending_->ready())
        return false;
    std::vector<Drive> read = std::move(pending_->value());
    pending_ = nullptr;
    if (read == drives_)
        return false;
    drives_ = std::move(read);
    return true;
}

} // namespace fs
