/*
 * Writes float samples to disk either as a mono 16-bit WAV or as a stereo Ogg Vorbis stream. The
 * WAV path computes its sizes up front and writes header and samples in one pass. The Ogg path
 * sends the header packets first, then feeds the encoder in chunks and writes pages as they fill.
 * Both return false when the file cannot be opened or a write error has been recorded.
 */
#include "SoundFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace art {

namespace {

// unique_ptr does not call its deleter on null, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Lowest byte first on any host: 22050 is 0x5622 and is written as 22 56 00 00.
void put32(std::FILE* f, uint32_t v) {
    unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void put16(std::FILE* f, uint16_t v) {
    unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

} // namespace

bool writeWav(const std::string& path, const Samples& mono, int rate) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    uint32_t data = uint32_t(mono.size() * 2);
    std::fwrite("RIFF", 1, 4, f.get());
    // The bytes after this field: 4 for WAVE, 24 for the format chunk and 8 for the data header,
    // plus the samples. One second at 22050 Hz gives 44100 + 36 = 44136.
    put32(f.get(), 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f.get());
    put32(f.get(), 16);
    put16(f.get(), 1); // PCM
    put16(f.get(), 1); // mono
    put32(f.get(), uint32_t(rate));
    put32(f.get(), uint32_t(rate) * 2);
    put16(f.get(), 2);
    put16(f.get(), 16);
    std::fwrite("data", 1, 4, f.get());
    put32(f.get(), data);
    // Clamping comes first because a larger value would wrap round in 16 bits. Full scale maps to
    // 32767 and -32767.
    for (float v : mono) put16(f.get(), uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    return std::ferror(f.get()) == 0;
}

bool writeOgg(const std::string& path, const Samples& left, const Samples& right, int rate, float quality) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "squadsniper make_sounds");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x5353); // fixed serial: the same input gives the same file
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    // A page's header and body are separate buffers and must be written in this order.
    auto writePage = [&](const ogg_page& p) {
        std::fwrite(p.header, 1, size_t(p.header_len), f.get());
        std::fwrite(p.body, 1, size_t(p.body_len), f.get());
    };
    while (ogg_stream_flush(&os, &og)) writePage(og);

    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // 10000 samples go in as 4096, 4096 and 1808; the next pass finds n = 0 and tells the
        // encoder that the input has ended. Empty input goes straight there.
        size_t n = std::min(chunk, left.size() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            std::copy_n(left.begin() + long(pos), n, buf[0]);
            // right is read with counts taken from left.
            std::copy_n(right.begin() + long(pos), n, buf[1]);
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    writePage(og);
                    // The page carrying the end mark stops all the loops.
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // vd refers to vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::ferror(f.get()) == 0;
}

} // namespace art
