/*
 * Turns file-name bytes into text and back by cutting them into well-formed UTF-8 sequences and
 * stray bytes. Decode does the cutting with SequenceLength for both TextFromBytes, which escapes a
 * stray byte so that BytesFromText can restore it, and DisplayText, whose replacement characters
 * cannot be turned back. Clean and Join work on the bytes alone, without asking the file system,
 * and CurrentFolder passes getcwd's answer through Clean.
 */
#include "PathText.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <unistd.h>

namespace paths {
namespace {

// A stray byte becomes this value plus itself, so FF gives U+DCFF. Bytes below 80 are never stray,
// as SequenceLength accepts each of them alone.
constexpr char16_t EscapeBase = 0xDC00;

// Length of the well-formed UTF-8 sequence at `at`, or 0 when the bytes there do not form one
// (overlong forms, surrogates and values beyond U+10FFFF included).
qsizetype SequenceLength(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    qsizetype length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the first continuation byte
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrowed ranges shut out what the lead byte alone would let through: E0 80 80 is
        // overlong, ED A0 80 is the surrogate U+D800, and F4 90 80 80 lies past U+10FFFF.
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the continuation bytes are read, since a name may end mid-sequence.
    if (at + length > bytes.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

QString Decode(QByteArrayView bytes, bool escape)
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    QString text;
    text.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = SequenceLength(bytes, at);
        if (length == 0) {
            const auto value = static_cast<unsigned char>(bytes[at]);
            text.append(escape ? QChar(char16_t(EscapeBase + value)) : QChar(QChar::ReplacementCharacter));
            // Only one byte is passed over, so reading resumes at the very next: E2 82 41 becomes
            // two escapes, then "A".
            ++at;
        } else {
            text.append(QString::fromUtf8(bytes.sliced(at, length)));
            at += length;
        }
    }
    return text;
}

} // namespace

bool IsAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString TextFromBytes(QByteArrayView bytes)
{
    return Decode(bytes, true);
}

QString DisplayText(QByteArrayView bytes)
{
    return Decode(bytes, false);
}

QByteArray BytesFromText(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart)
            bytes.append(text.sliced(runStart, end - runStart).toUtf8());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const bool lowSurrogate = unit >= 0xDC00 && unit <= 0xDFFF;
        // A low surrogate after a high one is half of a real character: U+1F480 is D83D DC80,
        // whose second unit would otherwise be taken for the escape of byte 80.
        const bool paired = lowSurrogate && i > 0 && text[i - 1].isHighSurrogate();
        if (unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF && !paired) {
            flush(i);
            bytes.append(static_cast<char>(unit - EscapeBase));
            runStart = i + 1;
        }
    }
    // The text after the last escape is still waiting here; without escapes that is the whole
    // text.
    flush(text.size());
    return bytes;
}

bool TextCarriesBytes(QByteArrayView bytes)
{
    return QFile::encodeName(TextFromBytes(bytes)) == bytes;
}

QByteArray Join(QByteArrayView folder, QByteArrayView name)
{
    QByteArray joined(folder.data(), folder.size());
    if (!joined.endsWith('/'))
        joined.append('/');
    joined.append(name.data(), name.size());
    return joined;
}

QByteArray Clean(QByteArrayView path, QByteArrayView base)
{
    QByteArray full = path.startsWith('/') ? QByteArray(path.data(), path.size()) : Join(base, path);
    // Views into `full`, which must stay unchanged until `clean` has been put together.
    QList<QByteArrayView> parts;
    qsizetype at = 0;
    while (at <= full.size()) {
        qsizetype end = full.indexOf('/', at);
        if (end < 0)
            end = full.size();
        const QByteArrayView part = QByteArrayView(full).sliced(at, end - at);
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (!part.isEmpty() && part != ".") {
            parts.append(part);
        }
        at = end + 1;
    }
    QByteArray clean;
    for (const QByteArrayView part : parts) {
        clean.append('/');
        clean.append(part.data(), part.size());
    }
    return clean.isEmpty() ? QByteArray("/") : clean;
}

QByteArray CurrentFolder()
{
    QByteArray folder(4096, Qt::Uninitialized);
    while (getcwd(folder.data(), static_cast<size_t>(folder.size())) == nullptr) {
        if (errno != ERANGE)
            return "/";
        folder.resize(folder.size() * 2);
    }
    folder.truncate(static_cast<qsizetype>(qstrlen(folder.constData())));
    return Clean(folder, "/");
}

} // namespace paths
