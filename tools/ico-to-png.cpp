// Turns the largest image of a Windows icon file into a PNG, for the Linux desktop's icon theme.
// Usage: ico-to-png IN.ico OUT.png [SIZE]
// With SIZE the picture is centred, pixel for pixel, on a transparent SIZE x SIZE square: the icon
// theme files icons by nominal size, and padding keeps the picture exactly as drawn.
// Reads the classic form of icon images (a device-independent bitmap of 1, 4, 8, 24 or 32 bits
// per pixel with its transparency mask). The PNG is written uncompressed, so that the tool
// needs nothing beyond the standard library; for a 48 x 48 icon that costs a few kilobytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct picture {
    int width = 0;
    int height = 0;
    std::vector<rgba> pixels;  // rows from the top
};

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "ico-to-png: %s\n", why.c_str());
    std::exit(1);
}

uint32_t little_endian(const std::vector<uint8_t> &bytes, size_t at, int size)
{
    if (at + size > bytes.size())
        fail("the icon file ends too early");
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + i];
    return value;
}

picture read_icon(const std::vector<uint8_t> &file)
{
    if (little_endian(file, 0, 2) != 0 || little_endian(file, 2, 2) != 1)
        fail("not an icon file");
    int count = (int)little_endian(file, 4, 2);
    if (count == 0)
        fail("the icon file holds no image");

    // The directory's sizes say 0 for 256; the largest image is the one worth keeping.
    size_t best_offset = 0;
    int best_area = -1;
    for (int i = 0; i < count; ++i) {
        size_t entry = 6 + 16 * (size_t)i;
        int w = file.at(entry) ? file[entry] : 256;
        int h = file.at(entry + 1) ? file[entry + 1] : 256;
        if (w * h > best_area) {
            best_area = w * h;
            best_offset = little_endian(file, entry + 12, 4);
        }
    }

    size_t dib = best_offset;
    if (little_endian(file, dib, 4) == 0x474e5089)
        fail("PNG-compressed icon images are not supported");
    uint32_t header_size = little_endian(file, dib, 4);
    picture out;
    out.width = (int)little_endian(file, dib + 4, 4);
    // The bitmap's height counts the picture and its mask together.
    out.height = (int)little_endian(file, dib + 8, 4) / 2;
    int bits = (int)little_endian(file, dib + 14, 2);
    uint32_t compression = little_endian(file, dib + 16, 4);
    uint32_t colours_used = little_endian(file, dib + 32, 4);
    if (out.width <= 0 || out.height <= 0 || out.width > 1024 || out.height > 1024)
        fail("the icon image has an unusable size");
    if (compression != 0)
        fail("compressed icon bitmaps are not supported");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        fail("icon bitmaps of " + std::to_string(bits) + " bits per pixel are not supported");

    std::vector<rgba> palette;
    size_t at = dib + header_size;
    if (bits <= 8) {
        size_t colours = colours_used ? colours_used : (size_t)1 << bits;
        for (size_t i = 0; i < colours; ++i, at += 4) {
            rgba c;
            c.b = (uint8_t)little_endian(file, at, 1);
            c.g = (uint8_t)little_endian(file, at + 1, 1);
            c.r = (uint8_t)little_endian(file, at + 2, 1);
            c.a = 255;
            palette.push_back(c);
        }
    }

    // Bitmap rows run from the bottom up and are padded to four bytes; the mask follows.
    size_t colour_row = ((size_t)out.width * bits + 31) / 32 * 4;
    size_t mask_row = ((size_t)out.width + 31) / 32 * 4;
    size_t colour_start = at;
    size_t mask_start = at + colour_row * out.height;
    out.pixels.resize((size_t)out.width * out.height);
    bool any_alpha = false;
    for (int y = 0; y < out.height; ++y) {
        size_t row = colour_start + colour_row * (out.height - 1 - y);
        for (int x = 0; x < out.width; ++x) {
            rgba &p = out.pixels[(size_t)y * out.width + x];
            if (bits <= 8) {
                size_t bit = (size_t)x * bits;
                uint32_t byte = little_endian(file, row + bit / 8, 1);
                uint32_t index = byte >> (8 - bits - bit % 8) & ((1u << bits) - 1);
                if (index >= palette.size())
                    fail("a pixel names a colour that the palette lacks");
                p = palette[index];
            } else {
                size_t step = bits / 8;
                p.b = (uint8_t)little_endian(file, row + x * step, 1);
                p.g = (uint8_t)little_endian(file, row + x * step + 1, 1);
                p.r = (uint8_t)little_endian(file, row + x * step + 2, 1);
                p.a = bits == 32 ? (uint8_t)little_endian(file, row + x * step + 3, 1) : 255;
                any_alpha = any_alpha || p.a != 0;
            }
        }
    }
    // A 32-bit image that carries its own transparency has a mask only for old systems; where
    // every alpha is zero the image predates alpha and the mask is what counts.
    if (bits == 32 && any_alpha)
        return out;
    for (int y = 0; y < out.height; ++y) {
        size_t row = mask_start + mask_row * (out.height - 1 - y);
        for (int x = 0; x < out.width; ++x) {
            bool transparent = little_endian(file, row + x / 8, 1) >> (7 - x % 8) & 1;
            out.pixels[(size_t)y * out.width + x].a = transparent ? 0 : 255;
        }
    }
    return out;
}

picture centred_on_square(const picture &in, int size)
{
    if (size < in.width || size < in.height)
        fail("the icon image is larger than the requested square");
    picture out;
    out.width = out.height = size;
    out.pixels.resize((size_t)size * size);
    int left = (size - in.width) / 2;
    int top = (size - in.height) / 2;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            out.pixels[(size_t)(y + top) * size + x + left] = in.pixels[(size_t)y * in.width + x];
    return out;
}

uint32_t crc32_of(const uint8_t *data, size_t size, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

void put_big_endian(std::vector<uint8_t> &out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(value >> shift));
}

void put_chunk(std::vector<uint8_t> &png, const char type[4], const std::vector<uint8_t> &data)
{
    put_big_endian(png, (uint32_t)data.size());
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put_big_endian(png, crc32_of(typed.data(), typed.size()));
}

std::vector<uint8_t> encode_png(const picture &pic)
{
    // Filter type 0 (none) before each row of RGBA bytes.
    std::vector<uint8_t> raw;
    for (int y = 0; y < pic.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < pic.width; ++x) {
            const rgba &p = pic.pixels[(size_t)y * pic.width + x];
            raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
        }
    }
    // A zlib stream of stored (uncompressed) deflate blocks of at most 65535 bytes.
    std::vector<uint8_t> zlib = {0x78, 0x01};
    size_t done = 0;
    do {
        size_t length = raw.size() - done < 65535 ? raw.size() - done : 65535;
        bool last = done + length == raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back((uint8_t)(length & 0xff));
        zlib.push_back((uint8_t)(length >> 8));
        zlib.push_back((uint8_t)(~length & 0xff));
        zlib.push_back((uint8_t)((~length >> 8) & 0xff));
        zlib.insert(zlib.end(), raw.begin() + done, raw.begin() + done + length);
        done += length;
    } while (done < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put_big_endian(zlib, b << 16 | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put_big_endian(header, (uint32_t)pic.width);
    put_big_endian(header, (uint32_t)pic.height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no interlace
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zlib);
    put_chunk(png, "IEND", {});
    return png;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: ico-to-png IN.ico OUT.png [SIZE]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
        fail(std::string("cannot read ") + argv[1]);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    picture pic = read_icon(file);
    if (argc == 4)
        pic = centred_on_square(pic, std::atoi(argv[3]));
    std::vector<uint8_t> png = encode_png(pic);
    std::ofstream out(argv[2], std::ios::binary);
    out.write((const char *)png.data(), (std::streamsize)png.size());
    if (!out)
        fail(std::string("cannot write ") + argv[2]);
    return 0;
}
