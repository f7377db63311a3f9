#pragma once

#include "sound/libbass/BassOutput.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class BassMixer;

// The "no sound" device: a thread that takes samples from the mixer at the real
// rate and drops them, so positions advance and streams end as they would aloud.
class BassSilentOutput : public BassOutput
{
public:
    explicit BassSilentOutput(BassMixer &mixer);
    ~BassSilentOutput() override;

    BassSilentOutput(const BassSilentOutput &) = delete;
    BassSilentOutput &operator=(const BassSilentOutput &) = delete;

private:
    void run(std::stop_token stop);

    BassMixer &m_mixer;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::jthread m_thread; // last: started once the members above exist
};
