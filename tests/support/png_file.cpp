// Writes and reads the GUI tests' screenshots with libpng. libpng reports errors by longjmp,
// so each call keeps its own objects in plain locals that the jump leaves valid.
#include "tests/support/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace prospex {

bool write_png(const std::string& path, const rgb_picture& picture, std::string* why)
{
    // fail sets *why, prefixed with the path, only when the caller passed one, and returns false,
    // so each error path ends in return fail(...).
    auto fail = [&](const std::string& text) {
        if (why) *why = path + ": " + text;
        return false;
    };
    // The buffer must hold exactly width * height * 3 bytes (4 x 2 pixels need 24); checking first
    // keeps png_write_row from reading past its end.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height * 3)
        return fail("the picture has no pixels or the wrong number of them");
    std::error_code ignored;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A failure here is ignored: fopen below then fails and reports errno.
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail(std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return fail("libpng cannot start");
    }
    // setjmp returns nonzero when libpng jumps back on an error; it is set after both structs
    // exist and before any libpng call that can fail, and that branch frees them and closes the
    // file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return fail("libpng failed to write it");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows go top to bottom, row y starting at byte y * width * 3.
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, picture.rgb.data() + static_cast<size_t>(y) * picture.width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose can fail while flushing buffered data, so a file that seemed written can still be
    // reported as not written.
    if (std::fclose(file) != 0) return fail(std::strerror(errno));
    return true;
}

bool read_png(const std::string& path, rgb_picture& picture)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(file);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Only 8-bit RGB is read, with no conversion asked for; any other PNG leaves picture unchanged
    // and read_png returns false.
    bool rgb8 = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
    if (rgb8) {
        picture.width = static_cast<int>(png_get_image_width(png, info));
        picture.height = static_cast<int>(png_get_image_height(png, info));
        // Sizes the buffer for every row before png_read_row writes into it.
        picture.rgb.assign(static_cast<size_t>(picture.width) * picture.height * 3, 0);
        for (int y = 0; y < picture.height; ++y)
            png_read_row(png, picture.rgb.data() + static_cast<size_t>(y) * picture.width * 3, nullptr);
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return rgb8;
}

}  // namespace prospex
