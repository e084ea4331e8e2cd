#include "RewrittenDuringWrite.h"

#include "ModelRecord.h"

#include <cstddef>

namespace modeltest {

void PrintTo(const RewriteCase& row, std::ostream* out)
{
    *out << row.name;
}

namespace {

const Bytes Text = {'t', 'w', 'e', 'n', 't', 'y', '-', 's', 'i', 'x', ' ', 'b', 'y',
                    't', 'e', 's', ' ', 'o', 'f', ' ', 't', 'e', 'x', 't', '.', '\n'};

// What the write leaves in a file that was cut short under it: the other program's bytes, the gap the file
// system fills with zeros, and at the Distance the four bytes that stood there before the write.
Bytes GrownBehind(const Bytes& rewritten, const Field& old)
{
    Bytes grown = rewritten;
    grown.resize(static_cast<std::size_t>(model::RecordEnd), 0);
    Patch(grown, Distance, old);
    return grown;
}

} // namespace

const std::vector<RewriteCase>& RewriteRows()
{
    static const std::vector<RewriteCase> rows = {
        // The marker alone changed, in place: the Distance gets its old bytes back, so the file is exactly what
        // the other program made of it.
        {"MarkerChangedInPlace", 8192,
         [](const Bytes& model) {
             Bytes other = model;
             Patch(other, Marker, {0x07, 0x00, 0x00, 0x00});
             return other;
         },
         [](const Bytes& rewritten) { return rewritten; }},
        // Still a model, but longer: the write is taken back, and the length is the other program's.
        {"ModelGrownByAnotherProgram", 8192,
         [](const Bytes& model) {
             Bytes other = model;
             other.resize(other.size() + 100, 'x');
             return other;
         },
         [](const Bytes& rewritten) { return rewritten; }},
        // A short model turned into text: the write grew the text to 4268 bytes, and as nothing but zeros stands
        // between the model's old length and the Distance, the file is cut back to that length. The zeros before
        // it are kept: they may be the other program's own.
        {"ShortModelTurnedIntoText", 4262, [](const Bytes&) { return Text; },
         [](const Bytes& rewritten) {
             Bytes cut = rewritten;
             cut.resize(4262, 0);
             return cut;
         }},
        // A short model rewritten as a longer text that still ends before the Distance: cutting back to the
        // model's old length would cut the text, so the length the write left stays, with the value written.
        {"ShortModelRewrittenAsLongerText", 4262, [](const Bytes&) { return Bytes(4263, 'x'); },
         [](const Bytes& rewritten) {
             Bytes grown = rewritten;
             grown.resize(static_cast<std::size_t>(model::RecordEnd), 0);
             Patch(grown, Distance, {0xFE, 0xFF, 0xFF, 0xFF});
             return grown;
         }},
        // A full model turned into text: the write grew the text to 4268 bytes, and the model's old length is
        // no help in finding the text's end, so the length stays; the Distance's old bytes are put back.
        {"ModelTurnedIntoText", 8192, [](const Bytes&) { return Text; },
         [](const Bytes& rewritten) { return GrownBehind(rewritten, Word); }},
    };
    return rows;
}

} // namespace modeltest
