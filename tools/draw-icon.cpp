// Draws the launcher's program icon, resources/pux-gui.ico: one 46 by 45 image at 8 bits per
// pixel, a page with a folded corner and an arrow, in four colours on a transparent surround.
// Build and run it by hand when the picture changes:  g++ -o draw-icon tools/draw-icon.cpp
// && ./draw-icon resources/pux-gui.ico
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{

const int width = 46;
const int height = 45;
const int colour_row = 48;  // 46 bytes padded to a multiple of four
const int mask_row = 8;  // 46 bits padded to a multiple of 32

enum colour { clear = 0, paper = 1, ink = 2, fold = 3, arrow = 4 };

void put16(std::vector<uint8_t> &out, unsigned v)
{
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

void put32(std::vector<uint8_t> &out, unsigned long v)
{
    put16(out, v & 0xffff);
    put16(out, (v >> 16) & 0xffff);
}

// Which colour the picture has at column x, row y (row 0 at the top).
colour pixel_at(int x, int y)
{
    const int left = 8, right = 37, top = 3, bottom = 41, corner = 9;
    // The arrow: a shaft across the lower middle and a head that reaches past the page.
    if (y >= 24 && y <= 28 && x >= 14 && x <= 34)
        return arrow;
    int head = x - 33;
    if (head >= 0 && head <= 10 && y >= 16 + head && y <= 36 - head)
        return arrow;
    if (x < left || x > right || y < top || y > bottom)
        return clear;
    // The folded corner at the top right: above the diagonal is outside the page.
    int into_corner = x - (right - corner);
    if (into_corner > 0 && y - top < into_corner) {
        return clear;
    }
    if (into_corner > 0 && y - top <= corner && y - top >= into_corner)
        return (y - top == into_corner || x == right - corner + 1 || y - top == corner) ? ink
                                                                                        : fold;
    if (x == left || x == right || y == top || y == bottom)
        return ink;
    // Three lines of "text" on the upper part of the page.
    if ((y == 9 || y == 13 || y == 17) && x >= left + 4 && x <= right - 12 + (y == 17 ? 8 : 0))
        return ink;
    return paper;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-icon OUTPUT.ico\n");
        return 2;
    }
    const unsigned long colour_bytes = colour_row * height;
    const unsigned long mask_bytes = mask_row * height;
    const unsigned long image_bytes = 40 + 256 * 4 + colour_bytes + mask_bytes;

    std::vector<uint8_t> out;
    put16(out, 0);  // icon directory: reserved, type 1 (icon), one image
    put16(out, 1);
    put16(out, 1);
    out.push_back(width);
    out.push_back(height);
    out.push_back(0);  // colour count: 0 for 256 colours
    out.push_back(0);
    put16(out, 1);  // planes
    put16(out, 0);  // bit count: left to the bitmap header
    put32(out, image_bytes);
    put32(out, 6 + 16);

    put32(out, 40);  // bitmap header
    put32(out, width);
    put32(out, height * 2);  // colour image and mask stacked
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);
    put32(out, colour_bytes + mask_bytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, 256);
    put32(out, 0);

    // Palette, stored blue, green, red, reserved. Unused entries stay black.
    const uint8_t used[5][3] = {
        {0, 0, 0}, {255, 255, 255}, {40, 52, 120}, {200, 200, 200}, {230, 120, 20}};
    for (int i = 0; i < 256; ++i) {
        const uint8_t *rgb = i < 5 ? used[i] : used[0];
        out.push_back(rgb[2]);
        out.push_back(rgb[1]);
        out.push_back(rgb[0]);
        out.push_back(0);
    }
    for (int row = height - 1; row >= 0; --row) {  // bottom row first
        for (int x = 0; x < colour_row; ++x)
            out.push_back(x < width ? pixel_at(x, row) : 0);
    }
    for (int row = height - 1; row >= 0; --row) {
        uint8_t bits[mask_row] = {0};
        for (int x = 0; x < mask_row * 8; ++x) {
            bool transparent = x >= width || pixel_at(x, row) == clear;
            if (transparent)
                bits[x / 8] |= 0x80 >> (x % 8);
        }
        out.insert(out.end(), bits, bits + mask_row);
    }

    std::FILE *f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
