/*
 * Holds the five build-log colours, reads each from the settings with a per-kind default, and
 * converts the platform's blue-green-red layout to Qt's opaque ARGB.
 */
#include "app/core/LogColours.h"

#include "app/core/AppSettings.h"
#include "platform/EConvertError.h"

const std::array<LogColours::Setting, 5> &LogColours::Settings()
{
    // Indexed by LogLineKind.
    static const std::array<Setting, 5> settings{{
        {LogLineKind::Default, "OC_DccDefault", 16755801},
        {LogLineKind::Warning, "OC_DccWarning", 65535},
        {LogLineKind::Error, "OC_DccError", 255},
        {LogLineKind::Fatal, "OC_DccFatal", 15471595},
        {LogLineKind::Complete, "OC_DccComplete", 16777215},
    }};
    return settings;
}

LogColours::LogColours()
{
    for (const Setting &setting : Settings())
        m_values[size_t(setting.Kind)] = setting.Default;
}

LogColours LogColours::FromSettings(const AppSettings &Settings)
{
    LogColours colours;
    for (const Setting &setting : LogColours::Settings()) {
        // The settings number the log's colours after the options' colour.
        const auto key = static_cast<AppSettings::Colour>(AppSettings::DccDefault + int(setting.Kind));
        try {
            colours.SetPlatformColour(setting.Kind, std::uint32_t(Settings.ReadColour(key)));
        } catch (const EConvertError &) {
        }
    }
    return colours;
}

std::uint32_t LogColours::PlatformColour(LogLineKind Kind) const
{
    return m_values[size_t(Kind)];
}

void LogColours::SetPlatformColour(LogLineKind Kind, std::uint32_t Value)
{
    m_values[size_t(Kind)] = Value;
}

std::uint32_t LogColours::ToRgb(std::uint32_t PlatformColour)
{
    // Example: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF, so the result is 0xFF0080FF.
    const std::uint32_t red = PlatformColour & 0xFF;
    const std::uint32_t green = (PlatformColour >> 8) & 0xFF;
    const std::uint32_t blue = (PlatformColour >> 16) & 0xFF;
    return 0xFF000000u | red << 16 | green << 8 | blue;
}
