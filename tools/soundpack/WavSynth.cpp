/*
 * Builds a sound by summing tones into a buffer of doubles, then turns the buffer into 16-bit mono
 * PCM inside a WAV container. Each add() call mixes one tone into the buffer at its start time,
 * lengthening the buffer as needed, so overlapping tones simply add up in any call order.
 * samples() fades a copy at both ends, scales it down when its peak exceeds the limit, and rounds
 * to integers; toWav() wraps that in a header.
 */
#include "WavSynth.h"

#include "platform/LittleEndian.h"


#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Fades at both ends of the whole sound, so a device starting or stopping on
// its first or last sample hears no step.
constexpr double EdgeFadeSeconds = 0.004;
// Peak of the mix after scaling, below full scale to leave headroom.
constexpr double PeakLimit = 0.89;

// Smooth 0..1 ramp over [0, 1].
double ramp(double x)
{
    // Half-cosine shape: ramp(0.5) is 0.5, with zero slope at both ends.
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

// Multiplies an attack ramp, an exponential fall after the attack, and a release ramp toward the
// end; with decay 0.12, 0.12 s after the attack the level is e^-1, about 0.37.
double envelope(const WavSynth::Tone &tone, double t)
{
    double level = tone.attack > 0.0 ? ramp(t / tone.attack) : 1.0;
    if (tone.decay > 0.0 && t > tone.attack)
        level *= std::exp(-(t - tone.attack) / tone.decay);
    const double untilEnd = tone.duration - t;
    if (tone.release > 0.0)
        level *= ramp(untilEnd / tone.release);
    return level;
}

} // namespace

// A rate below 1 becomes 1, so the divisions by m_sampleRate never divide by zero.
WavSynth::WavSynth(int sampleRate) : m_sampleRate(std::max(sampleRate, 1)) {}

double WavSynth::length() const
{
    return double(m_mix.size()) / m_sampleRate;
}

void WavSynth::add(const Tone &tone)
{
    if (tone.duration <= 0.0 || tone.start < 0.0 || tone.frequency <= 0.0)
        return;
    // At 44100 Hz a tone at 0.09 s lasting 0.25 s starts at sample 3969 and covers 11025 samples.
    const auto first = size_t(std::lround(tone.start * m_sampleRate));
    const auto count = size_t(std::lround(tone.duration * m_sampleRate));
    if (m_mix.size() < first + count)
        m_mix.resize(first + count, 0.0);

    // Dividing by the sum of absolute weights keeps the tone's peak within its amplitude; for Bell
    // the sum is 1.42.
    double weightSum = 0.0;
    for (double weight : tone.harmonics)
        weightSum += std::abs(weight);
    if (weightSum <= 0.0)
        return;
    const double endFrequency = tone.endFrequency > 0.0 ? tone.endFrequency : tone.frequency;
    const double nyquist = m_sampleRate / 2.0;
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / m_sampleRate;
        // An exponential glide sounds even across octaves.
        const double frequency = tone.frequency * std::pow(endFrequency / tone.frequency, t / tone.duration);
        double value = 0.0;
        for (qsizetype h = 0; h < tone.harmonics.size(); ++h) {
            // Harmonics rise with h, so the first one at or above Nyquist ends the loop for this
            // sample.
            if (frequency * double(h + 1) >= nyquist)
                break;
            value += tone.harmonics.at(h) * std::sin(phase * double(h + 1));
        }
        m_mix[first + i] += tone.amplitude * envelope(tone, t) * value / weightSum;
        // Accumulating phase from the current frequency keeps a glide continuous; wrapping at 2π
        // keeps the value small enough for exact sine input.
        phase = std::fmod(phase + 2.0 * std::numbers::pi * frequency / m_sampleRate, 2.0 * std::numbers::pi);
    }
}

std::vector<qint16> WavSynth::samples() const
{
    // Works on a copy, so repeated calls return the same samples.
    std::vector<double> mix = m_mix;
    // At 44100 Hz the fade covers 176 samples at each end.
    const auto fade = size_t(EdgeFadeSeconds * m_sampleRate);
    for (size_t i = 0; i < mix.size(); ++i) {
        const size_t fromEdge = std::min(i, mix.size() - 1 - i);
        if (fromEdge < fade)
            mix[i] *= ramp(double(fromEdge) / double(fade));
    }
    double peak = 0.0;
    for (double value : mix)
        peak = std::max(peak, std::abs(value));
    // Only scales down: a peak of 1.2 gives 0.89 / 1.2, about 0.74, while a quiet mix keeps its
    // level.
    const double scale = peak > PeakLimit ? PeakLimit / peak : 1.0;
    std::vector<qint16> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = qint16(std::clamp(std::lround(mix[i] * scale * 32767.0), -32768L, 32767L));
    return out;
}

QByteArray WavSynth::toWav() const
{
    return pcm16Wav(samples(), m_sampleRate, 1);
}

QByteArray WavSynth::pcm16Wav(const std::vector<qint16> &samples, int sampleRate, int channels)
{
    const quint32 dataBytes = quint32(samples.size() * sizeof(qint16));
    const quint16 blockAlign = quint16(channels * 2);
    QByteArray wav;
    wav.reserve(WavHeaderBytes + qsizetype(dataBytes));
    wav += "RIFF";
    // 36 counts the "WAVE" tag, the 8-byte fmt header with its 16 bytes, and the 8-byte data
    // header.
    LittleEndian::append32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    LittleEndian::append32(wav, 16);
    LittleEndian::append16(wav, 1); // PCM
    LittleEndian::append16(wav, quint16(channels));
    LittleEndian::append32(wav, quint32(sampleRate));
    // Byte rate: 44100 Hz mono gives 44100 * 2 = 88200.
    LittleEndian::append32(wav, quint32(sampleRate) * blockAlign);
    LittleEndian::append16(wav, blockAlign);
    LittleEndian::append16(wav, 16);
    wav += "data";
    LittleEndian::append32(wav, dataBytes);
    for (qint16 sample : samples)
        LittleEndian::append16(wav, quint16(sample));
    return wav;
}
