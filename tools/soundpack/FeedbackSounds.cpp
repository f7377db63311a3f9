#include "FeedbackSounds.h"

#include "tools/soundpack/WavSynth.h"

#include <QStringList>

namespace {

using Tone = WavSynth::Tone;

// Note frequencies (equal temperament, A4 = 440 Hz).
constexpr double C4 = 261.63, E4 = 329.63, G4 = 392.00;
constexpr double C5 = 523.25, E5 = 659.25, FSharp5 = 739.99, G5 = 783.99;
constexpr double C6 = 1046.50, D6 = 1174.66, G6 = 1567.98;

const QList<double> Bell{1.0, 0.3, 0.12};
const QList<double> Soft{1.0, 0.15};
const QList<double> Hollow{1.0, 0.0, 0.3, 0.0, 0.12};
const QList<double> Reed{1.0, 0.55, 0.35, 0.2, 0.1};

Tone tone(double start, double duration, double frequency, double amplitude, double decay, const QList<double> &harmonics)
{
    Tone t;
    t.start = start;
    t.duration = duration;
    t.frequency = frequency;
    t.amplitude = amplitude;
    t.decay = decay;
    t.harmonics = harmonics;
    return t;
}

// A short, dry tick with a little body below it.
QByteArray click()
{
    WavSynth synth;
    Tone tick = tone(0.0, 0.1, 1500.0, 0.55, 0.012, {1.0, 0.35, 0.1});
    tick.endFrequency = 1100.0;
    tick.attack = 0.001;
    Tone body = tone(0.0, 0.08, 380.0, 0.3, 0.015, Soft);
    body.attack = 0.001;
    synth.add(tick);
    synth.add(body);
    return synth.toWav();
}

// A rising major arpeggio that settles on the octave.
QByteArray success()
{
    WavSynth synth;
    synth.add(tone(0.00, 0.25, C5, 0.35, 0.12, Bell));
    synth.add(tone(0.09, 0.25, E5, 0.35, 0.12, Bell));
    synth.add(tone(0.18, 0.25, G5, 0.35, 0.12, Bell));
    synth.add(tone(0.27, 0.30, C6, 0.35, 0.18, Bell));
    return synth.toWav();
}

// Two equal, hollow beeps asking for attention.
QByteArray warning()
{
    WavSynth synth;
    synth.add(tone(0.00, 0.18, FSharp5, 0.6, 0.09, Hollow));
    synth.add(tone(0.21, 0.20, FSharp5, 0.6, 0.09, Hollow));
    return synth.toWav();
}

// A low, reedy fall from E to C, with a slow beat in the second note.
QByteArray error()
{
    WavSynth synth;
    synth.add(tone(0.00, 0.20, E4, 0.45, 0.15, Reed));
    synth.add(tone(0.17, 0.33, C4, 0.4, 0.2, Reed));
    synth.add(tone(0.17, 0.33, C4 * 1.006, 0.2, 0.2, Soft));
    return synth.toWav();
}

// A slow, open chime: G, D and G an octave higher.
QByteArray about()
{
    WavSynth synth;
    synth.add(tone(0.00, 0.80, G5, 0.3, 0.30, Bell));
    synth.add(tone(0.12, 0.68, D6, 0.26, 0.28, Bell));
    synth.add(tone(0.24, 0.56, G6, 0.22, 0.22, Bell));
    synth.add(tone(0.00, 0.50, G4, 0.12, 0.2, Soft));
    return synth.toWav();
}

// A soft rising "bloop" and a light tick on top.
QByteArray tip()
{
    WavSynth synth;
    Tone glide = tone(0.0, 0.16, 520.0, 0.38, 0.0, Soft);
    glide.endFrequency = 1040.0;
    glide.attack = 0.01;
    glide.release = 0.04;
    synth.add(glide);
    synth.add(tone(0.15, 0.13, C6, 0.3, 0.04, Bell));
    return synth.toWav();
}

} // namespace

QByteArray FeedbackSounds::wav(int index)
{
    switch (index) {
    case 0: return click();
    case 1: return success();
    case 2: return warning();
    case 3: return error();
    case 4: return about();
    case 5: return tip();
    default: return {};
    }
}

QString FeedbackSounds::name(int index)
{
    static const QStringList names{QStringLiteral("click.wav"), QStringLiteral("success.wav"), QStringLiteral("warning.wav"),
                                   QStringLiteral("error.wav"), QStringLiteral("about.wav"), QStringLiteral("tip.wav")};
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}
