/*
 * Builds the bytes a test expects in a model file and turns the outcome of an inspection or a
 * write into a gtest assertion result. Patch overwrites bytes in place, and AfterWrite relies on
 * it once the buffer is long enough. The checks return their verdict instead of failing the test
 * themselves, so the caller's EXPECT_TRUE or ASSERT_TRUE decides whether the test goes on, and
 * NameOf makes their messages readable.
 */
#include "ModelFileChecks.h"

#include <cstddef>
#include <variant>

namespace modeltest {

const char* NameOf(FileFailure failure)
{
    switch (failure) {
    case FileFailure::NotFound:
        return "NotFound";
    case FileFailure::NotRegularFile:
        return "NotRegularFile";
    case FileFailure::NoPermission:
        return "NoPermission";
    case FileFailure::IoError:
        return "IoError";
    case FileFailure::Replaced:
        return "Replaced";
    case FileFailure::Gone:
        return "Gone";
    case FileFailure::NotTavo:
        return "NotTavo";
    case FileFailure::ChangedWhileWritten:
        return "ChangedWhileWritten";
    }
    // Reached only by a value that matches no case; without a default label, compilers can warn
    // about an enumerator left out above.
    return "?";
}

void Patch(Bytes& bytes, std::int64_t offset, const Field& field)
{
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Bytes past the end are dropped: with two bytes left after the offset, only field[0] and
        // field[1] are stored.
        if (static_cast<std::size_t>(offset) + i < bytes.size())
            bytes[static_cast<std::size_t>(offset) + i] = field[i];
    }
}

Bytes AfterWrite(Bytes before, const Field& distance)
{
    // Must precede Patch, which never lengthens the buffer; a longer file keeps its size and tail.
    if (before.size() < static_cast<std::size_t>(model::RecordEnd))
        before.resize(static_cast<std::size_t>(model::RecordEnd), 0);
    Patch(before, Distance, distance);
    return before;
}

testing::AssertionResult IsFailure(const model::InspectResult& result, FileFailure expected)
{
    if (const auto* found = std::get_if<model::InspectedModel>(&result))
        return testing::AssertionFailure() << "gave a record (Marker " << found->record.Marker << ", Distance "
                                           << found->record.Distance << ") instead of " << NameOf(expected);
    if (std::get<FileFailure>(result) != expected)
        return testing::AssertionFailure()
               << "failed with " << NameOf(std::get<FileFailure>(result)) << " instead of " << NameOf(expected);
    return testing::AssertionSuccess();
}

testing::AssertionResult IsFailure(const model::WriteResult& result, FileFailure expected)
{
    if (result.Succeeded())
        return testing::AssertionFailure() << "reported success instead of " << NameOf(expected);
    // Dereferenced only after Succeeded() has returned false.
    if (*result.failure != expected)
        return testing::AssertionFailure()
               << "failed with " << NameOf(*result.failure) << " instead of " << NameOf(expected);
    return testing::AssertionSuccess();
}

testing::AssertionResult IsRecord(const model::InspectResult& result, std::int32_t marker, std::int32_t distance)
{
    if (const auto* failure = std::get_if<FileFailure>(&result))
        return testing::AssertionFailure() << "failed with " << NameOf(*failure);
    const auto& record = std::get<model::InspectedModel>(result).record;
    if (record.Marker != marker || record.Distance != distance)
        return testing::AssertionFailure() << "gave Marker " << record.Marker << ", Distance " << record.Distance
                                           << " instead of " << marker << ", " << distance;
    return testing::AssertionSuccess();
}

} // namespace modeltest
