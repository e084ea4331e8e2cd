// Another program rewrites a model between the marker's check and the write: the cases, what the other
// program makes of the model and what the file must hold afterwards, for every back end that can make that
// happen when the write arrives.
#pragma once

#include "ModelFileChecks.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace modeltest {

struct RewriteCase
{
    const char* name;
    std::int64_t length;                                // of the model inspected
    std::function<Bytes(const Bytes& model)> into;      // what the other program makes of it
    std::function<Bytes(const Bytes& rewritten)> after; // what the file holds after the write
};

void PrintTo(const RewriteCase& row, std::ostream* out);

const std::vector<RewriteCase>& RewriteRows();

} // namespace modeltest
