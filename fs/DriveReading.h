// The drives the drive list offers, read apart from the window's thread (Apart.h). Reading them asks each drive
// for its label, and a drive may take seconds or never answer (a network drive whose server is away, an empty
// floppy drive, a disk that hangs): such a read holds only a thread of its own. The list waits up to AnswerWait
// for a read; past it, it goes on offering the drives it read last and takes the new ones once the bell rings.
#pragma once

#include "Apart.h"
#include "Drives.h"

#include <memory>
#include <string_view>
#include <vector>

namespace fs {

class DriveReading
{
public:
    // Until a read has answered, the drives are those `folder` (a full path, the current folder) tells by its
    // text alone (DrivesBeforeRead). `bell` (may be null) rings, on the read's thread, as each read answers.
    DriveReading(std::string_view folder, std::shared_ptr<const Doorbell> bell);

    // Reads the drives and waits up to AnswerWait: true when drives() holds the new read. Otherwise the read
    // goes on, its answer to be taken by take() once the bell has rung. No read starts while an earlier one
    // has not answered, so a drive that never answers holds one thread however often the list drops down.
    bool read();

    // Takes the answer of a read that outlasted AnswerWait once it is there: true when the drives offered
    // changed with it. False when there is none to take (every answer rings the bell, one already taken too).
    bool take();

    // The drives of the read taken last, in the order the list offers them. The same vector all along, so
    // that what keeps a reference to it sees each read taken.
    const std::vector<Drive>& drives() const { return drives_; }

private:
    std::shared_ptr<const Doorbell> bell_;
    std::shared_ptr<Answer<std::vector<Drive>>> pending_; // the read not taken yet, null when none
    std::vector<Drive> drives_;
};

} // namespace fs
