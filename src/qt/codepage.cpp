// The code page of the Qt layer's 8-bit texts, and their conversions to and from Qt. They
// cross to Qt by the locale's codec, UTF-8 in practice, so the layer answers as Windows does when
// its ANSI code page is UTF-8.
#include <cstring>

#include "qt/layer.h"
#include "utf8.h"

UINT GetACP(void)
{
    return CP_UTF8;
}

// UTF-8 is no double-byte code page: none of its bytes is a lead byte in that sense.
BOOL IsDBCSLeadByte(BYTE)
{
    return FALSE;
}

QString winqt_from_local(const char *text)
{
    return QString::fromLocal8Bit(text ? text : "");
}

std::string winqt_to_local(const QString &text)
{
    return text.toLocal8Bit().toStdString();
}

UINT winqt_copy_text(const std::string &text, char *buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    size_t count =
        text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    // Back off to the start of a character rather than split it. Only a lead byte whose UTF-8
    // sequence runs past the cut moves it, and by three bytes at most: bytes that form no
    // character (a run of stray continuation bytes, say) are cut where they stand.
    if (count < text.size()) {
        size_t start = count;
        while (start > 0 && count - start < 3 &&
               pux_utf8_continues(static_cast<unsigned char>(text[start])))
            --start;
        const unsigned char lead = static_cast<unsigned char>(text[start]);
        const size_t length = pux_utf8_length(lead);
        if (start < count && lead >= 0xc0 && start + length > count)
            count = start;
    }
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<UINT>(count);
}
