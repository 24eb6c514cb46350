/*
 * Encodes RGB pictures as an MP4, WebM, GIF or animated WebP in memory and writes the file only at
 * the end. Open picks the format from the path's extension and sets up encoder, muxer and colour
 * conversion. AddFrame converts a picture and sends it through Encode, whose packets the muxer
 * passes to the Write and Seek callbacks. Finish drains the encoder, completes the container and
 * saves the bytes. Open must have succeeded before AddFrame or Finish is called, and no frame may
 * follow Finish.
 */
#include "app/VideoFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <vector>

#include "app/FileWriting.h"

namespace {

// An animation's frames are shown for whole hundredths of a second, and browsers slow down
// anything shown for less than two: 20 a second plays at its own pace everywhere.
constexpr float k_animationFramesPerSecond = 20.0f;

// The order matters: Open uses the value as an index into its table of format names.
enum class Kind { None, Mp4, WebM, Gif, WebP };

Kind KindOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    // A dot in a directory name is no extension: "out.d/clip" is None, while "out.d/clip.MP4" is
    // Mp4.
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return Kind::None;
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "mp4")
        return Kind::Mp4;
    if (extension == "webm")
        return Kind::WebM;
    if (extension == "gif")
        return Kind::Gif;
    if (extension == "webp")
        return Kind::WebP;
    return Kind::None;
}

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

struct VideoFile::Encoder {
    // Open can fail at any point and leave later members null, which the libav free functions
    // called here without a check accept.
    ~Encoder() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format != nullptr) {
            avformat_free_context(format);
        }
        if (io != nullptr) {
            // libavformat may have replaced the buffer given in Open, so the one the context holds
            // now is freed, and before the context that points to it.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // The file in memory, with a position the muxer may seek (MP4 writes its index last and
    // goes back to fill in sizes).
    static int Write(void* opaque, uint8_t* data, int size) {
        auto* self = static_cast<Encoder*>(opaque);
        // Overwrites in place and grows only past the end: with 100 bytes held, 8 bytes at
        // position 40 leave the size at 100, while 50 bytes at position 100 make it 150.
        const size_t end = self->position + static_cast<size_t>(size);
        if (end > self->file.size()) {
            self->file.resize(end);
        }
        std::memcpy(self->file.data() + self->position, data, static_cast<size_t>(size));
        self->position = end;
        return size;
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<Encoder*>(opaque);
        int64_t target = 0;
        // The force flag may be combined with any mode, so it is masked off first. AVSEEK_SIZE
        // asks for the size and must not move the position.
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE:
                return static_cast<int64_t>(self->file.size());
            case SEEK_SET:
                target = offset;
                break;
            case SEEK_CUR:
                target = static_cast<int64_t>(self->position) + offset;
                break;
            case SEEK_END:
                target = static_cast<int64_t>(self->file.size()) + offset;
                break;
            default:
                return AVERROR(EINVAL);
        }
        if (target < 0) {
            return AVERROR(EINVAL);
        }
        // A target past the end is allowed; the next Write's resize fills the gap with zeros.
        self->position = static_cast<size_t>(target);
        return target;
    }

    // Sends `input` (null: the end) and muxes every packet that comes out.
    bool Encode(AVFrame* input, std::string* error) {
        int result = avcodec_send_frame(codec, input);
        if (result < 0) {
            *error = "the encoder took no frame: " + AvError(result);
            return false;
        }
        // One frame may yield no packet or several. The loop normally ends with EAGAIN (more input
        // is wanted) or, after the null frame, with EOF; neither is an error.
        while ((result = avcodec_receive_packet(codec, packet)) >= 0) {
            // The muxer may have chosen a finer time base than the encoder's when the header was
            // written: from 1/60 to 1/15360, timestamp 1 becomes 256.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This takes over the packet's data and leaves the packet blank, so it can be received
            // into again without an unref.
            result = av_interleaved_write_frame(format, packet);
            if (result < 0) {
                *error = "the video could not be written: " + AvError(result);
                return false;
            }
        }
        if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
            *error = "the encoder failed: " + AvError(result);
            return false;
        }
        return true;
    }

    std::string path;
    Kind kind = Kind::None;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // The muxed file so far; Write and Seek are what fill it and move the position.
    std::vector<uint8_t> file;
    size_t position = 0;
    int width = 0;
    int height = 0;
    float framesPerSecond = 60.0f;
    int keepEvery = 1;  // an animation keeps one frame of so many
    int framesSeen = 0;
    int framesWritten = 0;
};

// Defaulted here, where Encoder is a complete type, because m_encoder's deleter needs that.
VideoFile::VideoFile() = default;
VideoFile::~VideoFile() = default;

bool VideoFile::KnownKind(const std::string& path, std::string* error) {
    if (KindOf(path) != Kind::None) {
        return true;
    }
    *error = path +
             ": the file's extension says which video to write: .mp4 (H.264), .webm (VP9), "
             ".gif or .webp (animated)";
    return false;
}

bool VideoFile::Open(const std::string& path, int width, int height, float framesPerSecond,
                     std::string* error) {
    // The encoders' own statistics and notes would fill standard error; their errors come back.
    av_log_set_level(AV_LOG_ERROR);
    // Frees the encoder of an earlier Open. The new one stays at one heap address, which the I/O
    // callbacks rely on as their opaque pointer.
    m_encoder = std::make_unique<Encoder>();
    Encoder& e = *m_encoder;
    e.path = path;
    e.kind = KindOf(path);
    // YUV 4:2:0 stores one colour sample for each 2x2 pixels, so sides are rounded down to even:
    // 641x481 becomes 640x480.
    e.width = width & ~1;
    e.height = height & ~1;
    if (e.kind == Kind::None || !KnownKind(path, error)) {
        return false;
    }
    // Written as a negated comparison so that a NaN rate is refused too.
    if (e.width < 2 || e.height < 2 || !(framesPerSecond > 0.0f)) {
        *error = path + ": no picture to make a video of";
        return false;
    }
    const bool animation = e.kind == Kind::Gif || e.kind == Kind::WebP;
    // At 60 frames a second 3 - 0.001 rounds up to 3, which plays at 20; at 30, 1.499 gives 2,
    // which plays at 15. The small subtraction keeps a rounding error just above a whole number
    // from dropping further frames.
    e.keepEvery = animation
                      ? std::max(1, static_cast<int>(std::ceil(
                                        framesPerSecond / k_animationFramesPerSecond - 1e-3f)))
                      : 1;
    e.framesPerSecond = framesPerSecond / static_cast<float>(e.keepEvery);

    static const char* const k_formats[] = {"", "mp4", "webm", "gif", "webp"};
    const char* formatName = k_formats[static_cast<int>(e.kind)];
    int result = avformat_alloc_output_context2(&e.format, nullptr, formatName, path.c_str());
    if (result < 0 || e.format == nullptr) {
        *error = path + ": no " + formatName + " muxer: " + AvError(result);
        return false;
    }
    const AVCodec* codec = nullptr;
    AVPixelFormat pixels = AV_PIX_FMT_YUV420P;
    switch (e.kind) {
        case Kind::Mp4:
            codec = avcodec_find_encoder_by_name("libx264");
            if (codec == nullptr)
                codec = avcodec_find_encoder(AV_CODEC_ID_H264);
            break;
        case Kind::WebM:
            codec = avcodec_find_encoder_by_name("libvpx-vp9");
            if (codec == nullptr)
                codec = avcodec_find_encoder(AV_CODEC_ID_VP9);
            break;
        case Kind::Gif:
            codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
            // One byte a pixel with fixed colours, which fits GIF's limit of 256 without computing
            // a palette.
            pixels = AV_PIX_FMT_RGB8;
            break;
        case Kind::WebP:
            codec = avcodec_find_encoder_by_name("libwebp_anim");
            break;
        case Kind::None:
            break;
    }
    if (codec == nullptr) {
        *error = path + ": this libavcodec has no encoder for it";
        return false;
    }
    e.stream = avformat_new_stream(e.format, nullptr);
    e.codec = avcodec_alloc_context3(codec);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (e.stream == nullptr || e.codec == nullptr || e.frame == nullptr || e.packet == nullptr) {
        *error = path + ": out of memory";
        return false;
    }
    // Frame rates such as 59.94 as a fraction of a thousandth.
    const AVRational rate = av_d2q(e.framesPerSecond, 1000000);
    e.codec->width = e.width;
    e.codec->height = e.height;
    e.codec->pix_fmt = pixels;
    // One tick is one frame, so AddFrame can use a plain frame count as the timestamp.
    e.codec->time_base = av_inv_q(rate);
    e.codec->framerate = rate;
    e.codec->thread_count = 0;  // as many as the machine has
    // Such containers keep the codec's headers in their own header and not in the stream; the
    // encoder has to know before it is opened.
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER) {
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* options = nullptr;
    if (e.kind == Kind::Mp4) {
        // Flat colours and thin lines: fast presets keep them sharp at a small size.
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "23", 0);
    } else if (e.kind == Kind::WebM) {
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "8", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        av_dict_set(&options, "crf", "32", 0);
        // With no target bit rate, libvpx takes crf as a constant quality.
        e.codec->bit_rate = 0;
    } else if (e.kind == Kind::WebP) {
        av_dict_set(&options, "quality", "70", 0);
        av_dict_set(&options, "compression_level", "2", 0);
    }
    // Options the encoder does not know are left in the dictionary and cause no failure, so a
    // fallback encoder without "preset" or "crf" can still open. The dictionary is therefore freed
    // in either case.
    result = avcodec_open2(e.codec, codec, &options);
    av_dict_free(&options);
    if (result < 0) {
        *error = path + ": the encoder would not start: " + AvError(result);
        return false;
    }
    // Only after opening does the codec context hold the headers that the container needs.
    avcodec_parameters_from_context(e.stream->codecpar, e.codec);
    e.stream->time_base = e.codec->time_base;
    e.stream->avg_frame_rate = rate;

    constexpr int k_ioBufferSize = 1 << 16;
    auto* ioBuffer = static_cast<unsigned char*>(av_malloc(k_ioBufferSize));
    e.io =
        avio_alloc_context(ioBuffer, k_ioBufferSize, 1, &e, nullptr, Encoder::Write, Encoder::Seek);
    // Until a context exists nothing else owns the buffer; afterwards the Encoder's destructor
    // frees both.
    if (e.io == nullptr) {
        av_free(ioBuffer);
        *error = path + ": out of memory";
        return false;
    }
    e.format->pb = e.io;
    // Tells libavformat that the I/O context is the caller's to free.
    e.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* muxing = nullptr;
    if (animation) {
        av_dict_set(&muxing, "loop", "0", 0);  // played again and again
    }
    result = avformat_write_header(e.format, &muxing);
    av_dict_free(&muxing);
    if (result < 0) {
        *error = path + ": " + AvError(result);
        return false;
    }

    e.frame->format = pixels;
    e.frame->width = e.width;
    e.frame->height = e.height;
    if (av_frame_get_buffer(e.frame, 0) < 0) {
        *error = path + ": out of memory";
        return false;
    }
    // Both sizes are equal, so this changes the pixel format and does not scale the picture.
    e.scaler = sws_getContext(e.width, e.height, AV_PIX_FMT_RGB24, e.width, e.height, pixels,
                              SWS_POINT, nullptr, nullptr, nullptr);
    if (e.scaler == nullptr) {
        *error = path + ": no colour conversion to the video's format";
        return false;
    }
    return true;
}

bool VideoFile::AddFrame(const render::RgbImage& image, std::string* error) {
    Encoder& e = *m_encoder;
    // A larger picture is cropped, but a smaller one would make the conversion read past its
    // pixels.
    if (image.width < e.width || image.height < e.height) {
        *error = e.path + ": a frame of another size";
        return false;
    }
    // With keepEvery 3, frames 0, 3 and 6 are kept; a skipped frame counts as success.
    if (e.framesSeen++ % e.keepEvery != 0) {
        return true;
    }
    // The encoder may still refer to the last frame's buffer; this gives the frame a new one in
    // that case, so that the picture in use is not overwritten.
    if (av_frame_make_writable(e.frame) < 0) {
        *error = e.path + ": out of memory";
        return false;
    }
    // The picture's top-left part when the window's size is odd.
    const uint8_t* source[1] = {image.pixels.data()};
    // The step between rows uses the picture's full width: at 641 pixels it is 1923 bytes, of
    // which the conversion reads 1920.
    const int stride[1] = {3 * image.width};
    sws_scale(e.scaler, source, stride, 0, e.height, e.frame->data, e.frame->linesize);
    // Counts kept frames, not seen ones, so dropped frames leave no gaps in time.
    e.frame->pts = e.framesWritten++;
    if (!e.Encode(e.frame, error)) {
        *error = e.path + ": " + *error;
        return false;
    }
    return true;
}

bool VideoFile::Finish(std::string* error) {
    Encoder& e = *m_encoder;
    // The null frame makes the encoder give up the frames it was holding back; their packets must
    // be muxed before the trailer.
    if (!e.Encode(nullptr, error)) {
        *error = e.path + ": " + *error;
        return false;
    }
    const int result = av_write_trailer(e.format);
    // Pushes what is still in the I/O buffer through Write, so that the vector holds the whole
    // file before it is saved.
    avio_flush(e.io);
    if (result < 0) {
        *error = e.path + ": " + AvError(result);
        return false;
    }
    return WriteFileWhole(
        e.path,
        [&e](std::ostream& out) {
            out.write(reinterpret_cast<const char*>(e.file.data()),
                      static_cast<std::streamsize>(e.file.size()));
        },
        error);
}

int VideoFile::FramesWritten() const {
    return m_encoder ? m_encoder->framesWritten : 0;
}
// The size in the video, after rounding down to even, which can be one less than what Open was
// given; 0 before Open.
int VideoFile::Width() const {
    return m_encoder ? m_encoder->width : 0;
}
int VideoFile::Height() const {
    return m_encoder ? m_encoder->height : 0;
}
