/*
 * The three playing states; players start as wpStopped.
 */
#pragma once

enum TkvWavePlayingState { wpStopped, wpPlaying, wpPaused };
