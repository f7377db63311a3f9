#pragma once

#include "app/core/LogLineKind.h"

#include <QString>

#include <array>
#include <cstdint>

// The five colours of the build log, as the settings hold them: platform
// colour values with the blue, green and red bytes from high to low.
class AppSettings;

class LogColours
{
public:
    struct Setting
    {
        LogLineKind Kind;
        const char *Key;       // in section "Options"
        std::uint32_t Default; // when the key is missing
    };
    // OC_DccDefault, OC_DccWarning, OC_DccError, OC_DccFatal, OC_DccComplete.
    static const std::array<Setting, 5> &Settings();

    // Every kind at its default.
    LogColours();
    // The colours the settings hold; a value that is not a number keeps its default.
    static LogColours FromSettings(const AppSettings &Settings);

    std::uint32_t PlatformColour(LogLineKind Kind) const;
    void SetPlatformColour(LogLineKind Kind, std::uint32_t Value);

    // The colour as a QRgb value (0xAARRGGBB, opaque), for QColor.
    std::uint32_t Rgb(LogLineKind Kind) const { return ToRgb(PlatformColour(Kind)); }

    // The top byte (the platform's system-colour flag) is ignored.
    static std::uint32_t ToRgb(std::uint32_t PlatformColour);

private:
    std::array<std::uint32_t, 5> m_values;
};
