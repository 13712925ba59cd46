// Encoders: Ogg Vorbis (libvorbis) for the music, MP3 (LAME) for the
// effects and the stage-clear jingle. The bytes depend only on the samples
// and the settings: a fixed stream serial, no date, no random value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

using Bytes = std::vector<uint8_t>;

// Vorbis at quality 0.3 (about 100 kbit/s for stereo). `serial` names the
// Ogg stream; false (with `error`) when the encoder refuses the settings.
bool encodeOgg(const Stereo& samples, uint32_t serial, Bytes& out, std::string& error);
// Constant 128 kbit/s (mono or joint stereo) with an info frame that tells
// decoders the encoder's delay and padding, so the sound starts on its
// first sample.
bool encodeMp3(const Mono& samples, Bytes& out, std::string& error);
bool encodeMp3(const Stereo& samples, Bytes& out, std::string& error);

}  // namespace soundgen
