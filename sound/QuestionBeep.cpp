/*
 * Builds a fixed two-note tone once, at construction, into m_samples and plays it as a single
 * buffer through the owned WaveOutDevice. play() closes any earlier playback, opens the device
 * with a done callback that posts back to this object's thread, then prepares and writes m_header.
 * returned() unprepares the buffer and closes the device once it comes back. A session counter,
 * bumped by each play(), makes returns from an earlier opening be ignored.
 */
#include "sound/QuestionBeep.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr quint32 Rate = 22050;

struct Note
{
    double frequency;
    double seconds;
};

constexpr Note Notes[] = {{660.0, 0.07}, {880.0, 0.09}};
constexpr double Amplitude = 0.3;
constexpr double FadeSeconds = 0.005;

} // namespace

QuestionBeep::QuestionBeep(std::unique_ptr<WaveOutDevice> device, QObject *parent)
    : QObject(parent), m_samples(samples()), m_device(std::move(device))
{
}

QuestionBeep::~QuestionBeep() = default;

WaveFormat QuestionBeep::format()
{
    WaveFormat f;
    f.ex.wFormatTag = WaveFormatEx::TagPcm;
    f.ex.nChannels = 1;
    f.ex.nSamplesPerSec = Rate;
    f.ex.nAvgBytesPerSec = Rate * 2;
    f.ex.nBlockAlign = 2;
    f.ex.wBitsPerSample = 16;
    return f;
}

QByteArray QuestionBeep::samples()
{
    QByteArray out;
    for (const Note &note : Notes) {
        // At 22050 Hz the notes last 1543 and 1984 samples (0.07 and 0.09 s, truncated) and the
        // fade is 110 samples, so the whole tone is 3527 samples or 7054 bytes.
        const int count = static_cast<int>(note.seconds * Rate);
        const int fade = static_cast<int>(FadeSeconds * Rate);
        for (int i = 0; i < count; ++i) {
            // Short fades at both ends of each note keep it from clicking.
            const double envelope = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
            const double value = Amplitude * envelope * std::sin(2.0 * std::numbers::pi * note.frequency * i / Rate);
            char sample[2];
            qToLittleEndian<qint16>(static_cast<qint16>(std::lround(value * 32767.0)), sample);
            out.append(sample, 2);
        }
    }
    return out;
}

bool QuestionBeep::play()
{
    if (!m_device)
        return false;
    closeDevice();
    const quint64 session = ++m_session;
    // The device may call this from its own thread (SDL's audio thread for SdlWaveOutDevice), so
    // the handling is queued onto this object's thread.
    const WaveOutDevice::Result opened = m_device->open(format(), [this, session](WaveHeader *header) {
        QMetaObject::invokeMethod(this, [this, session, header] { returned(session, header); }, Qt::QueuedConnection);
    });
    if (opened != WaveOutDevice::NoError)
        return false;
    m_header = WaveHeader{m_samples.data(), static_cast<quint32>(m_samples.size()), 0, 1, 0};
    if (m_device->prepareHeader(&m_header) != WaveOutDevice::NoError
        || m_device->write(&m_header) != WaveOutDevice::NoError) {
        closeDevice();
        return false;
    }
    return true;
}

void QuestionBeep::returned(quint64 session, WaveHeader *header)
{
    // A header handed back by the reset in closeDevice() arrives after m_session was bumped, and
    // is dropped here.
    if (session != m_session)
        return;
    m_device->unprepareHeader(header);
    m_device->close();
}

void QuestionBeep::closeDevice()
{
    if (!m_device->isOpen())
        return;
    m_device->reset();
    m_device->unprepareHeader(&m_header);
    m_device->close();
}
