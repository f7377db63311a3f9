#pragma once

#include <QByteArray>
#include <QList>

#include <vector>

// Mixes simple tones into a mono buffer and writes it as a 16-bit PCM WAV file
// (RIFF, 44-byte header). Used to make the program's feedback sounds and test
// sounds.
class WavSynth
{
public:
    static constexpr int DefaultSampleRate = 44100;
    static constexpr int WavHeaderBytes = 44;

    struct Tone
    {
        double start = 0.0;        // seconds from the beginning
        double duration = 0.1;     // seconds, including the release
        double frequency = 440.0;  // Hz at the start
        double endFrequency = 0.0; // Hz at the end (0: no glide)
        double amplitude = 0.5;    // peak, 0..1 of full scale
        double attack = 0.005;     // seconds to reach the peak
        double decay = 0.0;        // exponential time constant after the attack (0: none)
        double release = 0.02;     // seconds of fade-out at the end
        // Relative strengths of the 1st, 2nd, 3rd... harmonic.
        QList<double> harmonics{1.0};
    };

    explicit WavSynth(int sampleRate = DefaultSampleRate);

    int sampleRate() const { return m_sampleRate; }
    // Seconds covered by the tones added so far.
    double length() const;

    void add(const Tone &tone);

    // The mix as 16-bit samples: scaled down when it would clip, with short
    // fades at both ends so playback starts and stops without a click.
    std::vector<qint16> samples() const;
    QByteArray toWav() const;

    // A WAV file holding interleaved 16-bit samples.
    static QByteArray pcm16Wav(const std::vector<qint16> &samples, int sampleRate, int channels);

private:
    int m_sampleRate;
    std::vector<double> m_mix;
};
