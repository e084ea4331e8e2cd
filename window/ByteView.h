// Paths and names travel through the window as QByteArray, the file system's own bytes; the file-system
// layer and the editor take them as std::string_view.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <string_view>

// The bytes of `bytes`, not copied: valid while `bytes` is, and unchanged.
inline std::string_view Bytes(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
