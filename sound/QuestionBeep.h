#pragma once

#include "sound/WaveFormat.h"
#include "sound/WaveHeader.h"
#include "sound/WaveOutDevice.h"

#include <QByteArray>
#include <QObject>

#include <memory>

// The short rising two-note tone the wave player gives when a sound cannot
// start (the place of the desktop's "question" beep). It plays through its own
// output device, which is closed again once the tone is back.
class QuestionBeep : public QObject
{
    Q_OBJECT

public:
    explicit QuestionBeep(std::unique_ptr<WaveOutDevice> device, QObject *parent = nullptr);
    ~QuestionBeep() override;

    // Starts the tone, cutting off one that still sounds. False when the device
    // refused it.
    bool play();

    static WaveFormat format();
    // The tone as 16-bit mono samples in format().
    static QByteArray samples();

private:
    void returned(quint64 session, WaveHeader *header);
    void closeDevice();

    QByteArray m_samples;
    WaveHeader m_header;
    quint64 m_session = 0;
    // Last, so that it is closed before the rest goes away.
    std::unique_ptr<WaveOutDevice> m_device;
};
