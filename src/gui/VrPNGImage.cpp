// VrPNGImage: PNG through libpng with callbacks on the stream's device. libpng reports errors by
// longjmp, so the frames it can jump over hold no C++ objects with destructors: the coding runs in
// plain functions over a job record owned by the caller, the callbacks catch every C++ exception
// and hand it over through the record, and the caller cleans up and throws once libpng is done.
#include "VrPNGImage.h"

#include "QIODevice.h"
#include "QTrans.h"
#include "VrException.h"
#include "VrImageException.h"
#include "VrMemoryException.h"
#include "VrMemoryStream.h"
#include "VrStream.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

namespace {

// What one reading or writing needs and what it found, shared with the callbacks.
struct PngJob {
    VrStream* stream = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // An exception a callback caught, thrown again once libpng has returned.
    std::exception_ptr streamError;
    // libpng's own error text, kept without allocating on the error path, and the last warning:
    // for a bad header libpng warns with the reason and then fails with a general text.
    char message[320] = "";
    char warning[160] = "";
    bool truncated = false;
    bool tooLarge = false;
    bool noMemory = false;

    // Reading: the pixels and row pointers made for the image, until taken.
    VrColour* pixels = nullptr;
    png_bytep* rows = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;

    explicit PngJob(VrStream& s) : stream(&s) {}
    PngJob(const PngJob&) = delete;
    PngJob& operator=(const PngJob&) = delete;
    ~PngJob() { delete[] pixels; delete[] rows; }
};

PngJob& jobOf(png_structp png) { return *static_cast<PngJob*>(png_get_io_ptr(png)); }

void onError(png_structp png, png_const_charp text)
{
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    if (job->warning[0] != '\0')
        std::snprintf(job->message, sizeof job->message, "%s (%s)", text ? text : "", job->warning);
    else
        std::snprintf(job->message, sizeof job->message, "%s", text ? text : "");
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp text)
{
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->warning, sizeof job->warning, "%s", text ? text : "");
}

void readData(png_structp png, png_bytep bytes, png_size_t length)
{
    PngJob& job = jobOf(png);
    bool failed = false;
    try {
        QIODevice* device = job.stream->device();
        png_size_t got = 0;
        while (got < length) {
            const int64_t n = device->readBlock(bytes + got, int64_t(length - got));
            if (n <= 0)
                break;
            got += png_size_t(n);
        }
        if (got < length) {
            // The stream's premature end, recorded where its owner looks for it.
            if (job.stream->isOpen())
                job.stream->setStatus(VrStream::StatusEnd);
            job.truncated = true;
            failed = true;
        }
    } catch (...) {
        job.streamError = std::current_exception();
        failed = true;
    }
    if (failed)
        png_error(png, "read failed");
}

void writeData(png_structp png, png_bytep bytes, png_size_t length)
{
    PngJob& job = jobOf(png);
    bool failed = false;
    try {
        job.stream->save(reinterpret_cast<const uint8_t*>(bytes), uint32_t(length));
    } catch (...) {
        job.streamError = std::current_exception();
        failed = true;
    }
    if (failed)
        png_error(png, "write failed");
}

void flushData(png_structp) {}

// Decodes into job.pixels; false when libpng gave up or the image is refused. Only plain data
// lives here, as libpng may jump back to the setjmp below.
bool decode(PngJob& job)
{
    png_structp png = job.png;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, VrPNGImage::MaxSide, VrPNGImage::MaxSide);
    png_set_read_fn(png, &job, readData);
    png_read_info(png, job.info);

    int depth = 0, colourType = 0;
    png_get_IHDR(png, job.info, &job.width, &job.height, &depth, &colourType, nullptr, nullptr, nullptr);
    if (uint64_t(job.width) * job.height > VrImage::MaxLoadPixels) {
        job.tooLarge = true;
        return false;
    }
    const bool hasTransparency = png_get_valid(png, job.info, PNG_INFO_tRNS) != 0;
    png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE || (!(colourType & PNG_COLOR_MASK_COLOR) && depth < 8) ||
        hasTransparency)
        png_set_expand(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !hasTransparency)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, job.info);
    if (png_get_rowbytes(png, job.info) != png_size_t(job.width) * 4)
        png_error(png, "unexpected row layout");

    job.pixels = new (std::nothrow) VrColour[size_t(job.width) * job.height];
    job.rows = new (std::nothrow) png_bytep[job.height];
    if (job.pixels == nullptr || job.rows == nullptr) {
        job.noMemory = true;
        return false;
    }
    for (png_uint_32 y = 0; y < job.height; y++)
        job.rows[y] = reinterpret_cast<png_bytep>(job.pixels + size_t(y) * job.width);
    png_read_image(png, job.rows);
    png_read_end(png, nullptr);
    return true;
}

bool encode(PngJob& job, png_bytep* rows, png_uint_32 width, png_uint_32 height)
{
    png_structp png = job.png;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &job, writeData, flushData);
    png_set_IHDR(png, job.info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, job.info);
    png_write_image(png, rows);
    png_write_end(png, job.info);
    return true;
}

[[noreturn]] void throwPngError(const char* file, int line, const char* text, const char* detail)
{
    TransString message = QTrans::translatable("VrPNGImage", text);
    if (detail != nullptr)
        message.arg(detail);
    vrThrow(VrImageException(file, line, message.toString()));
}

} // namespace

VR_IMPLEMENT(VrPNGImage, VrImage)

VrPNGImage::VrPNGImage() = default;

VrPNGImage::VrPNGImage(VrApp* application, const void* png, int64_t pngSize, uint32_t options, int32_t width,
                       int32_t height)
    : VrImage(application, nullptr, options, width, height)
{
    if (png == nullptr)
        return;
    VrMemoryStream stream;
    stream.open(VrStream::Loading, png, pngSize);
    loadPixels(stream);
    stream.close();
}

bool VrPNGImage::loadPixels(VrStream& stream)
{
    if (stream.device() == nullptr)
        fatalError("%s::loadPixels: the stream has no device.\n", className());
    PngJob job(stream);
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, onError, onWarning);
    if (job.png == nullptr)
        throwPngError(__FILE__, __LINE__, "Unable to load image: the PNG library cannot start", nullptr);
    job.info = png_create_info_struct(job.png);
    // Destroying the structs clears job.info, so whether it was made is kept first.
    const bool started = job.info != nullptr;
    const bool decoded = started && decode(job);
    png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, nullptr);

    if (job.streamError)
        std::rethrow_exception(job.streamError);
    if (job.noMemory)
        VRERRH_THROW_MEMORY();
    if (job.tooLarge)
        vrThrow(VrImageException(__FILE__, __LINE__,
                                 QTrans::translatable("VrPNGImage",
                                                      "Unable to load image: %1 x %2 pixels is more than an image holds")
                                     .arg(static_cast<unsigned long>(job.width))
                                     .arg(static_cast<unsigned long>(job.height))
                                     .toString()));
    if (job.truncated)
        throwPngError(__FILE__, __LINE__, "Unable to load image: the PNG data ends early", nullptr);
    if (!decoded)
        throwPngError(__FILE__, __LINE__, "Unable to load image: %1", started ? job.message : "out of memory");

    VrColour* pixels = job.pixels;
    job.pixels = nullptr;
    setData(pixels, ImageOwned, int32_t(job.width), int32_t(job.height));
    return true;
}

bool VrPNGImage::savePixels(VrStream& stream) const
{
    if (data == nullptr || width <= 0 || height <= 0)
        return false;
    if (stream.device() == nullptr)
        fatalError("%s::savePixels: the stream has no device.\n", className());
    std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[size_t(height)]);
    if (!rows)
        VRERRH_THROW_MEMORY();
    for (int64_t y = 0; y < height; y++)
        rows[size_t(y)] = reinterpret_cast<png_bytep>(data + y * width);

    PngJob job(stream);
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, onError, onWarning);
    if (job.png == nullptr)
        throwPngError(__FILE__, __LINE__, "Unable to save image: the PNG library cannot start", nullptr);
    job.info = png_create_info_struct(job.png);
    const bool started = job.info != nullptr;
    const bool encoded = started && encode(job, rows.get(), png_uint_32(width), png_uint_32(height));
    png_destroy_write_struct(&job.png, job.info ? &job.info : nullptr);

    if (job.streamError)
        std::rethrow_exception(job.streamError);
    if (!encoded)
        throwPngError(__FILE__, __LINE__, "Unable to save image: %1", started ? job.message : "out of memory");
    return true;
}
