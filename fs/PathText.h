// File names on Linux are byte strings, while the controls hold text. These conversions carry every byte
// string to text and back unchanged: valid UTF-8 becomes its characters, and each byte of an invalid
// sequence becomes one lone surrogate (U+DC80 to U+DCFF) that no decoded name can contain.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace paths {

// The text for a name or path as the file system gives it.
QString TextFromBytes(QByteArrayView bytes);

// The bytes that `text` came from when TextFromBytes made it; plain UTF-8 for any other text.
QByteArray BytesFromText(QStringView text);

// Whether QFile::encodeName gives back `bytes` from their text, that is whether code that knows nothing of
// the escapes above still reaches the same file through the text.
bool TextCarriesBytes(QByteArrayView bytes);

// Whether every byte is ASCII, so the name reads the same as bytes and as text.
bool IsAscii(QByteArrayView bytes);

// The text to show for a name: invalid bytes appear as U+FFFD, the way the toolkit shows them elsewhere.
QString DisplayText(QByteArrayView bytes);

// `folder` and `name` joined with exactly one "/"; a folder that already ends in one gets none.
QByteArray Join(QByteArrayView folder, QByteArrayView name);

// An absolute, lexically clean form of `path`: no empty, "." or ".." components and no trailing "/"
// except for the root. A relative path is taken from `base`.
QByteArray Clean(QByteArrayView path, QByteArrayView base);

// The process's current folder as the file system names it; "/" when it cannot be told.
QByteArray CurrentFolder();

} // namespace paths
