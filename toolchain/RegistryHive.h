#pragma once

// The root hives a key can live under; the toolchain uses only the current user's.
enum class RegistryHive { CurrentUser };
