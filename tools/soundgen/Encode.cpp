/*
 * Compresses sample buffers into complete Ogg Vorbis or MP3 streams held in memory. Both encoders
 * take the input in chunks, append what the library gives back, then flush what it still holds.
 * Library state lives in small owner structs, so an early return on an error releases it as well.
 * On failure the functions return false and set the error text; the output may then hold old or
 * partial bytes, so use it only after a true result.
 */
#include "Encode.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <memory>

namespace soundgen {
namespace {

constexpr float VORBIS_QUALITY = 0.3f;
constexpr int MP3_KBPS = 128;
// Sets the size of the MP3 output buffer as well as the loop steps. 10000 frames go in as 4096,
// 4096 and 1808.
constexpr std::size_t CHUNK = 4096;  // frames handed to an encoder at a time

// Header and body are pointers into memory owned by libogg that later calls on the stream may
// reuse, so the page is copied out at once.
void appendPage(const ogg_page& page, Bytes& out) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// libvorbis's state, torn down in reverse order whatever happens.
struct VorbisEncoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Tells the destructor whether the last three members were initialised. When the settings are
    // refused, only info and comment have been set up, and only those are cleared.
    bool dspReady = false;
    VorbisEncoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~VorbisEncoder() {
        if (dspReady) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // Encodes every block ready so far and appends the full pages.
    void drain(Bytes& out) {
        // Needs to run after each write to the analysis buffer. Pages that are not yet full stay
        // inside the stream until a later call or the final flush.
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here: the block goes through the bitrate manager, which hands out
            // the finished packets in the inner loop.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) appendPage(page, out);
            }
        }
    }
};

struct LameHandle {
    lame_global_flags* flags = lame_init();
    ~LameHandle() {
        if (flags) lame_close(flags);
    }
};

// A null right channel selects mono; otherwise both pointers must cover the given number of
// frames.
bool encodeMp3Channels(const float* left, const float* right, std::size_t frames, Bytes& out, std::string& error) {
    LameHandle lame;
    if (!lame.flags) {
        error = "LAME could not start";
        return false;
    }
    const bool stereo = right != nullptr;
    lame_set_num_channels(lame.flags, stereo ? 2 : 1);
    lame_set_in_samplerate(lame.flags, SAMPLE_RATE);
    lame_set_out_samplerate(lame.flags, SAMPLE_RATE);
    lame_set_mode(lame.flags, stereo ? JOINT_STEREO : MONO);
    lame_set_brate(lame.flags, MP3_KBPS);
    lame_set_quality(lame.flags, 2);
    lame_set_bWriteVbrTag(lame.flags, 1);  // the info frame, written over its placeholder at the end
    // With automatic ID3 tags off, the output begins with the placeholder frame. The copy at the
    // end relies on that, since it overwrites from the first byte.
    lame_set_write_id3tag_automatic(lame.flags, 0);
    if (lame_init_params(lame.flags) < 0) {
        error = "LAME refused the settings";
        return false;
    }
    // LAME's worst case for one call is 1.25 bytes per sample plus 7200, here 5120 + 7200 = 12320.
    // Raising CHUNK enlarges this with it.
    std::vector<unsigned char> buffer(CHUNK * 5 / 4 + 7200);
    out.clear();
    for (std::size_t at = 0; at < frames; at += CHUNK) {
        const int n = static_cast<int>(std::min(CHUNK, frames - at));
        const int written = lame_encode_buffer_ieee_float(lame.flags, left + at, stereo ? right + at : left + at, n,
                                                          buffer.data(), static_cast<int>(buffer.size()));
        if (written < 0) {
            error = "LAME failed to encode (" + std::to_string(written) + ")";
            return false;
        }
        out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    }
    // LAME holds back samples between calls, so without the flush the end of the sound would be
    // missing.
    const int tail = lame_encode_flush(lame.flags, buffer.data(), static_cast<int>(buffer.size()));
    if (tail < 0) {
        error = "LAME failed to flush";
        return false;
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + tail);
    // The first frame was left for the info frame (delay, padding, length).
    const std::size_t tagSize = lame_get_lametag_frame(lame.flags, buffer.data(), buffer.size());
    // Asked for after the flush, because the frame records totals that are known only then. A size
    // of 0 means there is no such frame, and the output is left as it is.
    if (tagSize > 0 && tagSize <= out.size()) std::copy_n(buffer.begin(), tagSize, out.begin());
    return true;
}

}  // namespace

bool encodeOgg(const Stereo& samples, uint32_t serial, Bytes& out, std::string& error) {
    VorbisEncoder enc;
    if (vorbis_encode_init_vbr(&enc.info, 2, SAMPLE_RATE, VORBIS_QUALITY) != 0) {
        error = "libvorbis refused the settings";
        return false;
    }
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    ogg_stream_init(&enc.stream, static_cast<int>(serial));
    // Set only once the three structures above are initialised, so that the destructor clears them
    // on each exit from here on.
    enc.dspReady = true;

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &comments, &codebooks);
    // The decoder needs the three header packets first and in this order: identification,
    // comments, codebooks.
    ogg_stream_packetin(&enc.stream, &header);
    ogg_stream_packetin(&enc.stream, &comments);
    ogg_stream_packetin(&enc.stream, &codebooks);
    out.clear();
    ogg_page page;
    // The audio starts on a page of its own, as the format asks.
    while (ogg_stream_flush(&enc.stream, &page)) appendPage(page, out);

    const std::size_t frames = samples.frames();
    for (std::size_t at = 0; at < frames; at += CHUNK) {
        const int n = static_cast<int>(std::min(CHUNK, frames - at));
        // The library lends one array per channel with room for n frames; the write call below
        // then reports how many were filled. Both channels must be as long as frames() says.
        float** in = vorbis_analysis_buffer(&enc.dsp, n);
        std::copy_n(samples.left.begin() + static_cast<std::ptrdiff_t>(at), n, in[0]);
        std::copy_n(samples.right.begin() + static_cast<std::ptrdiff_t>(at), n, in[1]);
        vorbis_analysis_wrote(&enc.dsp, n);
        enc.drain(out);
    }
    // Writing zero frames marks the end of the stream. It makes the library release its last
    // blocks, which the drain collects; the flush after it pushes out the final page even if it is
    // not full.
    vorbis_analysis_wrote(&enc.dsp, 0);
    enc.drain(out);
    while (ogg_stream_flush(&enc.stream, &page)) appendPage(page, out);
    return true;
}

bool encodeMp3(const Mono& samples, Bytes& out, std::string& error) {
    return encodeMp3Channels(samples.data(), nullptr, samples.size(), out, error);
}

bool encodeMp3(const Stereo& samples, Bytes& out, std::string& error) {
    return encodeMp3Channels(samples.left.data(), samples.right.data(), samples.frames(), out, error);
}

}  // namespace soundgen
