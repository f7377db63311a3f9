#pragma once

// A SoundPlayer for tests: keeps the indexes of the sounds asked for, in order.

#include "app/core/SoundPlayer.h"

#include <QList>

class RecordingSoundPlayer : public SoundPlayer
{
public:
    void PlaySound(quint8 Index) override { m_played << Index; }
    void StopSound() override { ++m_stops; }
    void Beep() override { ++m_beeps; }

    const QList<quint8> &played() const { return m_played; }
    int stops() const { return m_stops; }
    int beeps() const { return m_beeps; }
    void clear()
    {
        m_played.clear();
        m_stops = 0;
        m_beeps = 0;
    }

private:
    QList<quint8> m_played;
    int m_stops = 0;
    int m_beeps = 0;
};
