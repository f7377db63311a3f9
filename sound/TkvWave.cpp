/*
 * Keeps a TkvWavePlayer together with the bytes it was last loaded from, their clamped size and a
 * duration in milliseconds. Every load ends in the byte-array LoadFromStream, which hands the
 * image to the player first and copies it here only once the player accepted it.
 */
#include "sound/TkvWave.h"

#include "storage/DeviceIo.h"
#include "sound/WaveFormatReader.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

TkvWave::TkvWave(WaveOutDeviceFactory deviceFactory)
    : m_wavePlayer(std::make_unique<TkvWavePlayer>(std::move(deviceFactory)))
{
}

TkvWave::~TkvWave() = default;

void TkvWave::LoadFromFile(const QString &FileName)
{
    if (QFileInfo(FileName).isFile())
        LoadFromStream(DeviceIo::readFile(FileName));
}

void TkvWave::LoadFromStream(QIODevice &Stream)
{
    LoadFromStream(DeviceIo::readAllFromStart(&Stream));
}

void TkvWave::LoadFromStream(const QByteArray &Stream)
{
    if (Stream.isEmpty())
        return;
    // The player checks the size first and throws before anything changed.
    m_wavePlayer->LoadFromStream(Stream);
    m_mem = Stream;

    const TkvWAVHeader &header = m_wavePlayer->WAVHeader();
    if (header.isWave()) {
        m_wavHeader = header;
        // A header claiming a file size below 1 gives length 0; otherwise the whole image counts,
        // headers included.
        m_length = header.FileSize >= 1 ? lengthOf(m_mem.size(), header.FormatEx.nAvgBytesPerSec) : 0;
    } else {
        // Not a wave: no header to keep; MPEG audio is timed at its bit rate.
        m_wavHeader = TkvWAVHeader{};
        const std::optional<WaveFormatReader::Stream> mpeg = WaveFormatReader::readMpeg(m_mem);
        m_length = mpeg ? lengthOf(m_mem.size(), mpeg->format.ex.nAvgBytesPerSec) : 0;
    }
    m_waveSize = static_cast<quint32>(std::min<qint64>(Stream.size(), std::numeric_limits<quint32>::max()));
}

quint32 TkvWave::lengthOf(qint64 byteCount, quint32 avgBytesPerSec)
{
    // Whole bytes per millisecond: 176 400 bytes a second count as 176.
    const quint32 bytesPerMs = avgBytesPerSec / 1000;
    // Rates under 1000 bytes a second give length 0 here rather than a division by zero.
    if (bytesPerMs == 0)
        return 0;
    // For example, a 1 764 044-byte image at 176 bytes per ms lasts 10 022 ms.
    return static_cast<quint32>(std::min<qint64>(byteCount / bytesPerMs, std::numeric_limits<quint32>::max()));
}

void TkvWave::Clear()
{
    m_wavHeader = TkvWAVHeader{};
    m_mem.clear();
    m_length = 0;
    m_waveSize = 0;
}

void TkvWave::Assign(const TkvWave &Source)
{
    if (&Source == this)
        return;
    // Empty bytes would be ignored by LoadFromStream and leave the old image, so they clear
    // instead.
    if (Source.m_mem.isEmpty())
        Clear();
    else
        LoadFromStream(Source.m_mem);
    SetLoop(Source.Loop());
}
