#pragma once

#include "sound/TkvWAVHeader.h"
#include "sound/TkvWavePlayer.h"
#include "sound/WaveOutDevice.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

// The sound a component keeps in its form file and plays: the loaded bytes
// exactly as loaded, their size and duration, and the player that plays them.
class TkvWave
{
public:
    explicit TkvWave(WaveOutDeviceFactory deviceFactory = {});
    ~TkvWave();
    TkvWave(const TkvWave &) = delete;
    TkvWave &operator=(const TkvWave &) = delete;

    // Nothing happens when the file does not exist.
    void LoadFromFile(const QString &FileName);
    // An empty source changes nothing; one shorter than 40 bytes throws
    // EStreamError and changes nothing either.
    void LoadFromStream(QIODevice &Stream);
    void LoadFromStream(const QByteArray &Stream);

    bool Play() { return m_wavePlayer->Play(); }
    bool Stop() { return m_wavePlayer->Stop(); }
    bool Reset() { return m_wavePlayer->Reset(); }
    bool Pause() { return m_wavePlayer->Pause(); }

    void Clear();
    // Takes over the other wave's data and Loop setting.
    void Assign(const TkvWave &Source);

    const QByteArray &Stream() const { return m_mem; }
    const TkvWAVHeader &WAVHeader() const { return m_wavHeader; }
    quint32 FileSize() const { return m_waveSize; }
    // Milliseconds, counted from the whole image at the format's byte rate.
    quint32 WaveLength() const { return m_length; }
    bool Loop() const { return m_wavePlayer->Loop(); }
    void SetLoop(bool Value) { m_wavePlayer->SetLoop(Value); }
    // Milliseconds played of the current repetition.
    quint32 Position() const { return m_wavePlayer->Position(); }

    TkvWavePlayer &WavePlayer() { return *m_wavePlayer; }

private:
    static quint32 lengthOf(qint64 byteCount, quint32 avgBytesPerSec);

    std::unique_ptr<TkvWavePlayer> m_wavePlayer;
    QByteArray m_mem;
    TkvWAVHeader m_wavHeader;
    quint32 m_waveSize = 0;
    quint32 m_length = 0;
};
