/*
 * Turns JPEG bytes into QImage pictures, optionally shrunk with libjpeg's fast scaling to fit a
 * box, reads a picture's size from its header alone, and turns a QImage back into JPEG bytes. It
 * also re-encodes JPEG bytes at a new quality, passing rows from decoder to encoder in batches.
 * Every libjpeg call runs inside guarded(): a fatal error or a cut-off file jumps back there, and
 * the public function then returns a null image, an empty size or empty bytes. The Decoder and
 * Encoder holders free libjpeg's state when they leave scope, and encoded output grows in a
 * ByteSink whose buffer doubles whenever libjpeg fills it.
 */
#include "common/Jpeg.h"

#include <QFile>
#include <QPainter>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <vector>

#include <jpeglib.h>

#include <jerror.h>

namespace {

// QImage::Format_RGB32 holds 0xffRRGGBB words. libjpeg-turbo reads and writes that memory
// layout directly, so no pixel is converted by hand; on output its alpha byte is 0xff.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE Rgb32Out = JCS_EXT_BGRA;
// The X layouts make libjpeg skip the fourth byte on input, so whatever alpha byte an RGB32 row
// holds is ignored.
constexpr J_COLOR_SPACE Rgb32In = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE Rgb32Out = JCS_EXT_ARGB;
constexpr J_COLOR_SPACE Rgb32In = JCS_EXT_XRGB;
#endif

// Rows passed to libjpeg per read or write call; the row pointer arrays sit on the stack with this
// many slots.
constexpr int RowBatch = 16;
// Even a tiny picture starts with this buffer; a 100x100 picture expects 2500 bytes but gets
// 65536.
constexpr qsizetype SmallestSink = 64 * 1024;

// libjpeg reports a fatal error by calling error_exit, which must not return. It jumps back
// to guarded(); that skips only libjpeg's own C frames.
struct ErrorManager
{
    // base comes first so that jumpBack can cast info->err, which points at base, back to the
    // whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// libjpeg only warns when the data ends early, and shows the missing part grey. A cut-off
// file is a failure here. Other warnings (stray bytes between markers) are common in
// camera files and harmless.
void onMessage(j_common_ptr info, int level)
{
    // Negative levels are warnings; zero and above are trace messages, which are dropped.
    if (level >= 0)
        return;
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)
        jumpBack(info);
    // Any other warning is only counted, as libjpeg's default handler does, and nothing is
    // printed.
    ++info->err->num_warnings;
}

void quiet(j_common_ptr) {}

void installErrors(ErrorManager& errors)
{
    // The defaults are filled in first, and then only the three hooks are replaced.
    jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpBack;
    errors.base.emit_message = onMessage;
    errors.base.output_message = quiet;
}

// Runs body with libjpeg's errors landing here. Objects with destructors must live outside
// body: the jump back skips destructors of whatever body holds.
template <typename Body> bool guarded(ErrorManager& errors, Body&& body)
{
    // setjmp returns 0 on the way in; after jumpBack it returns 1, and whatever body had already
    // set stays as it was.
    if (setjmp(errors.jump))
        return false;
    body();
    return true;
}

struct Decoder
{
    // err must be set before jpeg_create_decompress runs, since libjpeg reports through it from
    // the start.
    explicit Decoder(ErrorManager& errors) { info.err = &errors.base; }
    ~Decoder() { jpeg_destroy_decompress(&info); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    jpeg_decompress_struct info{};
};

struct Encoder
{
    explicit Encoder(ErrorManager& errors) { info.err = &errors.base; }
    ~Encoder() { jpeg_destroy_compress(&info); }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    jpeg_compress_struct info{};
};

// The encoder's output grows in one QByteArray, so nothing is copied at the end.
struct ByteSink
{
    // manager comes first so that sinkOf can cast info->dest back to the ByteSink.
    jpeg_destination_mgr manager{};
    QByteArray bytes;
    qsizetype firstSize = SmallestSink;
};

ByteSink& sinkOf(j_compress_ptr info)
{
    return *reinterpret_cast<ByteSink*>(info->dest);
}

void pointAtFreeSpace(ByteSink& sink, qsizetype used)
{
    // Recomputed after every resize, because a resize may move the array's data.
    sink.manager.next_output_byte = reinterpret_cast<JOCTET*>(sink.bytes.data()) + used;
    sink.manager.free_in_buffer = size_t(sink.bytes.size() - used);
}

void growSink(j_compress_ptr info, qsizetype newSize)
{
    ByteSink& sink = sinkOf(info);
    // Bytes already written: for a 65536-byte array with 1000 bytes free, used is 64536.
    const qsizetype used = sink.bytes.size() - qsizetype(sink.manager.free_in_buffer);
    bool grown = true;
    try {
        sink.bytes.resize(newSize);
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    // The error is raised after the catch block has ended, so the jump back does not leave from
    // inside a handler.
    if (!grown)
        ERREXIT(info, JERR_OUT_OF_MEMORY);
    pointAtFreeSpace(sink, used);
}

void startSink(j_compress_ptr info)
{
    ByteSink& sink = sinkOf(info);
    sink.bytes.clear();
    // With the array empty and nothing free, growSink computes used as 0.
    sink.manager.free_in_buffer = 0;
    growSink(info, sink.firstSize);
}

boolean sinkFull(j_compress_ptr info)
{
    // Doubles the array: 65536 bytes become 131072, and writing resumes where it stopped.
    growSink(info, sinkOf(info).bytes.size() * 2);
    return TRUE;
}

void endSink(j_compress_ptr info)
{
    ByteSink& sink = sinkOf(info);
    // Cuts off the unused tail, leaving exactly the bytes written.
    sink.bytes.truncate(sink.bytes.size() - qsizetype(sink.manager.free_in_buffer));
}

void attachSink(jpeg_compress_struct& info, ByteSink& sink, qsizetype expectedSize)
{
    sink.manager.init_destination = startSink;
    sink.manager.empty_output_buffer = sinkFull;
    sink.manager.term_destination = endSink;
    sink.firstSize = std::max(SmallestSink, expectedSize);
    info.dest = &sink.manager;
}

// A photograph at quality 90 takes roughly a quarter of a byte per pixel.
qsizetype expectedJpegSize(JDIMENSION width, JDIMENSION height)
{
    // A 4000x3000 picture expects 3,000,000 bytes, which becomes the first buffer size.
    return qsizetype(width) * qsizetype(height) / 4;
}

void openSource(jpeg_decompress_struct& info, const QByteArray& bytes)
{
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    // TRUE makes a stream that holds only tables and no image count as an error.
    jpeg_read_header(&info, TRUE);
}

bool isCmyk(const jpeg_decompress_struct& info)
{
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// libjpeg turns YCCK into CMYK but not CMYK into RGB. Adobe's writers store the inks
// inverted (255 = no ink), others not.
void cmykToRgb32(JSAMPROW row, JDIMENSION width, bool invertedInks)
{
    // Pixels are converted in place: each QRgb takes the same four bytes as its inks, and x reads
    // its own inks before writing over them.
    auto* out = reinterpret_cast<QRgb*>(row);
    for (JDIMENSION x = 0; x < width; ++x) {
        const JSAMPLE* ink = row + 4 * x;
        int c = ink[0], m = ink[1], y = ink[2], k = ink[3];
        if (!invertedInks) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Non-inverted c=0, k=0 become 255 and 255, giving red 255*255/255 = 255; inverted c=128,
        // k=255 give red 128.
        out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

void convertCmykRows(const jpeg_decompress_struct& info, JSAMPROW* rows, JDIMENSION count)
{
    // Rows decoded straight to RGB32 are left untouched.
    if (info.out_color_space != JCS_CMYK)
        return;
    for (JDIMENSION i = 0; i < count; ++i)
        cmykToRgb32(rows[i], info.output_width, info.saw_Adobe_marker);
}

// The largest of libjpeg's fast scales 1/8, 1/4, 1/2 at which the picture still covers the
// size it takes when fitted into box (the fitted scale is min(W/pw, H/ph)).
unsigned int scaleDenominator(const jpeg_decompress_struct& info, const QSize& box)
{
    // An empty box means full size; decode relies on this.
    if (box.isEmpty())
        return 1;
    for (unsigned int denominator = 8; denominator > 1; denominator /= 2) {
        // Either side is enough. For a 4000x3000 picture in a 400x300 box, 8*400 = 3200 <= 4000
        // gives 1/8 (500x375). For a 1000x800 box, 8 fails on both sides and 4*1000 = 4000 <= 4000
        // gives 1/4 (1000x750).
        if (denominator * unsigned(box.width()) <= info.image_width ||
            denominator * unsigned(box.height()) <= info.image_height)
            return denominator;
    }
    return 1;
}

void readRowsInto(jpeg_decompress_struct& info, QImage& picture)
{
    JSAMPROW rows[RowBatch];
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(RowBatch, info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = picture.scanLine(int(first + i));
        const JDIMENSION read = jpeg_read_scanlines(&info, rows, count);
        // Only the rows actually returned are converted; the loop resumes from output_scanline.
        convertCmykRows(info, rows, read);
    }
}

QImage decodeScaled(const QByteArray& bytes, const QSize& box, QSize* fullSize)
{
    // These objects live outside the guarded body so that their destructors still run after a
    // jump.
    ErrorManager errors;
    installErrors(errors);
    Decoder decoder(errors);
    jpeg_decompress_struct& info = decoder.info;
    QImage picture;
    const bool decoded = guarded(errors, [&] {
        jpeg_create_decompress(&info);
        openSource(info, bytes);
        info.scale_num = 1;
        // The scale is chosen after the header is read, because it needs the image size, and
        // before decompression starts.
        info.scale_denom = scaleDenominator(info, box);
        // CMYK comes out as four bytes per pixel, the same width as RGB32, so the rows can be
        // converted in place.
        info.out_color_space = isCmyk(info) ? JCS_CMYK : Rgb32Out;
        jpeg_start_decompress(&info);
        picture = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
        // A null QImage, for example when it cannot be allocated, ends the decode through
        // libjpeg's out-of-memory error.
        if (picture.isNull())
            ERREXIT(&info, JERR_OUT_OF_MEMORY);
        readRowsInto(info, picture);
        jpeg_finish_decompress(&info);
    });
    if (!decoded)
        return QImage();
    // fullSize is written only on success and left untouched on failure.
    if (fullSize)
        *fullSize = QSize(int(info.image_width), int(info.image_height));
    return picture;
}

struct InputLayout
{
    J_COLOR_SPACE space;
    int components;
};

InputLayout inputLayoutOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8:
        return {JCS_GRAYSCALE, 1};
    case QImage::Format_RGB888:
        return {JCS_RGB, 3};
    default:
        // RGB32 is the only other format that encodable() returns.
        return {Rgb32In, 4};
    }
}

// A picture in one of the layouts libjpeg takes as it is.
QImage encodable(const QImage& picture)
{
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB888:
        return picture;
    default:
        break;
    }
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    // Transparent parts are painted over white, so they come out white in the JPEG.
    QImage onWhite(picture.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, picture);
    return onWhite;
}

void setUpEncoder(jpeg_compress_struct& info, JDIMENSION width, JDIMENSION height, InputLayout layout,
                  int quality)
{
    info.image_width = width;
    info.image_height = height;
    info.input_components = layout.components;
    info.in_color_space = layout.space;
    // Sequential Huffman coding with the standard tables: a baseline file.
    jpeg_set_defaults(&info);
    // TRUE keeps the quantization values within baseline limits.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
}

void writeRowsFrom(jpeg_compress_struct& info, const QImage& picture)
{
    JSAMPROW rows[RowBatch];
    while (info.next_scanline < info.image_height) {
        const JDIMENSION first = info.next_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(RowBatch, info.image_height - first);
        // libjpeg takes non-const rows but only reads them.
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(picture.constScanLine(int(first + i)));
        jpeg_write_scanlines(&info, rows, count);
    }
}

void passRows(jpeg_decompress_struct& from, jpeg_compress_struct& to, std::vector<JSAMPLE>& buffer)
{
    // For example, a 1000-pixel RGB32 row takes 4000 bytes, so the buffer holds 64000 bytes.
    const size_t stride = size_t(from.output_width) * size_t(from.output_components);
    buffer.resize(stride * RowBatch);
    JSAMPROW rows[RowBatch];
    for (int i = 0; i < RowBatch; ++i)
        rows[i] = buffer.data() + stride * size_t(i);
    while (from.output_scanline < from.output_height) {
        const JDIMENSION read = jpeg_read_scanlines(&from, rows, RowBatch);
        convertCmykRows(from, rows, read);
        // Exactly the rows read are written; converted CMYK rows are already in the RGB32 layout
        // the encoder expects.
        jpeg_write_scanlines(&to, rows, read);
    }
}

} // namespace

namespace Jpeg {

QImage decode(const QByteArray& bytes)
{
    // An empty box decodes at full size.
    return decodeScaled(bytes, QSize(), nullptr);
}

QImage decodeToFit(const QByteArray& bytes, const QSize& box, QSize* fullSize)
{
    return decodeScaled(bytes, box, fullSize);
}

QSize size(const QByteArray& bytes)
{
    ErrorManager errors;
    installErrors(errors);
    Decoder decoder(errors);
    // Only the header is read, and no decompression starts.
    const bool read = guarded(errors, [&] {
        jpeg_create_decompress(&decoder.info);
        openSource(decoder.info, bytes);
    });
    return read ? QSize(int(decoder.info.image_width), int(decoder.info.image_height)) : QSize();
}

QByteArray encode(const QImage& picture, int quality)
{
    // A null picture never reaches libjpeg.
    if (picture.isNull())
        return QByteArray();
    // Kept outside the guarded body, since a QImage has a destructor.
    const QImage rows = encodable(picture);
    const InputLayout layout = inputLayoutOf(rows.format());
    ErrorManager errors;
    installErrors(errors);
    Encoder encoder(errors);
    ByteSink sink;
    const bool encoded = guarded(errors, [&] {
        jpeg_create_compress(&encoder.info);
        attachSink(encoder.info, sink, expectedJpegSize(JDIMENSION(rows.width()), JDIMENSION(rows.height())));
        setUpEncoder(encoder.info, JDIMENSION(rows.width()), JDIMENSION(rows.height()), layout, quality);
        writeRowsFrom(encoder.info, rows);
        jpeg_finish_compress(&encoder.info);
    });
    return encoded ? sink.bytes : QByteArray();
}

QByteArray reencode(const QByteArray& bytes, int quality)
{
    ErrorManager errors;
    installErrors(errors);
    Decoder decoder(errors);
    // Both holders share one ErrorManager, so a failure in either decoding or encoding lands in
    // the same guarded call.
    Encoder encoder(errors);
    ByteSink sink;
    std::vector<JSAMPLE> buffer;
    jpeg_decompress_struct& from = decoder.info;
    jpeg_compress_struct& to = encoder.info;
    const bool recoded = guarded(errors, [&] {
        jpeg_create_decompress(&from);
        jpeg_create_compress(&to);
        openSource(from, bytes);
        const bool grey = from.jpeg_color_space == JCS_GRAYSCALE;
        // Grey stays grey; CMYK and YCCK come out as CMYK and are converted to RGB32; everything
        // else is decoded to RGB32.
        from.out_color_space = grey ? JCS_GRAYSCALE : isCmyk(from) ? JCS_CMYK : Rgb32Out;
        jpeg_start_decompress(&from);
        attachSink(to, sink, expectedJpegSize(from.output_width, from.output_height));
        // Converted CMYK rows are RGB32 bytes, so they share the RGB32 input layout.
        const InputLayout layout = grey ? InputLayout{JCS_GRAYSCALE, 1} : InputLayout{Rgb32In, 4};
        setUpEncoder(to, from.output_width, from.output_height, layout, quality);
        passRows(from, to, buffer);
        jpeg_finish_decompress(&from);
        jpeg_finish_compress(&to);
    });
    return recoded ? sink.bytes : QByteArray();
}

} // namespace Jpeg

QImage LoadJpegBitmap(const QString& file)
{
    QFile in(file);
    // A file that cannot be opened gives a null image, just like undecodable bytes do.
    if (!in.open(QIODevice::ReadOnly))
        return QImage();
    return Jpeg::decode(in.readAll());
}
