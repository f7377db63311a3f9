#pragma once

#include <cstdint>

// The colour class of a line of the build log.
enum class LogLineKind : std::uint8_t { Default, Warning, Error, Fatal, Complete };
