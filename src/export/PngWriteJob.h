#pragma once

#include <png.h>

#include <cstddef>

class QIODevice;
class TPngImage;

// Everything one libpng write needs, as plain data. libpng reports errors by
// longjmp, which skips destructors; so the function that runs libpng (WritePngData)
// holds nothing but this job and libpng's own structures, and the C++ owners of the
// buffers pointed to here live in the caller's frame.
struct PngWriteJob
{
    // Largest single write libpng is expected to ask for: one 8192-byte IDAT buffer,
    // plus one. A bigger request means something has gone wrong and fails the write.
    static constexpr std::size_t MaxWriteRequest = 8193;

    TPngImage* Image = nullptr; // receives row notifications when reportRows is set
    QIODevice* Device = nullptr;

    png_uint_32 Width = 0;
    png_uint_32 Height = 0;
    int BitDepth = 0;
    int ColorType = 0;
    int Interlace = 0;
    int Compression = 0;
    int FilterMethod = 0;
    int Filters = 0;
    int CompressionLevel = 0;
    const png_color* Palette = nullptr;
    int PaletteCount = 0;
    png_text* Texts = nullptr;
    int TextCount = 0;
    png_bytep* Rows = nullptr; // null: header, text and end only
    bool ReportRows = false;

    // Filled when the write fails.
    char message[512] = {};
    // The first warning libpng gave: it often names the cause of a following error
    // ("Image width is zero in IHDR" before "Invalid IHDR data").
    char firstWarning[256] = {};
};

// Runs one write. Returns false with job.message set on any failure; the libpng
// structures are released either way.
bool WritePngData(PngWriteJob& job);
