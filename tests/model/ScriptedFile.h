// A back end for the model file rules whose files live in memory and whose writes, flushes and cuts go as a
// test scripts them. It defines the same SystemFile (ModelFileAccess.h) as the system's back ends and takes
// their place: a test program links it with the rules' own objects (model_file_rules) instead of the model
// library. So the rules meet a write stored in part, a failed write or flush, a repair refused, and a file
// another program rewrote as the write arrived, on every system, with no file system that fails on demand.
#pragma once

#include "ModelFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scripted {

using Bytes = std::vector<std::uint8_t>;

// What one write call does. Without a failure it stores every byte it is given; with one it stores the first
// `storedBeforeFailure` of them (as far as it was given that many), reports that count and the failure. With
// `rewritten` set, the file holds those bytes when the write arrives, as if another program had rewritten it
// in place just before.
struct WriteStep
{
    std::optional<model::FileFailure> failure = std::nullopt;
    std::size_t storedBeforeFailure = 0;
    std::optional<Bytes> rewritten = std::nullopt;
};

// A regular file at `path` with these bytes and an identity no other file has had; every write, flush and cut
// works until scripted. A file already there is replaced.
void AddFile(const std::string& path, const Bytes& bytes);
// The next write calls on `path` go as `steps` say, one step each; the calls after them work. A write of no
// bytes takes no step, as it reaches no file system.
void ScriptWrites(const std::string& path, const std::vector<WriteStep>& steps);
// The next flushes of `path` give these results, an empty one meaning success; the flushes after them work.
void ScriptFlushes(const std::string& path, const std::vector<std::optional<model::FileFailure>>& results);
// Every cut of `path` from now on leaves its length as it is.
void RefuseCuts(const std::string& path);

// What was scripted and never reached, file by file: the writes and flushes left in their scripts, and
// refused cuts where no cut came. Empty when the code under test met every fault it was given, so that a
// case cannot pass for a fault it never reached.
std::string Unspent();

// What `path` holds now.
Bytes BytesOf(const std::string& path);
// How many files are open now.
int OpenFiles();
// Forgets every file and script.
void RemoveAll();

} // namespace scripted
