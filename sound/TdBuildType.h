#pragma once

#include <QtGlobal>

// Kind of content of a pack entry. The pack stores the byte without looking at
// it, so values outside this list survive a load and a save unchanged.
enum class TdBuildType : quint8 {
    btCustom = 0,
    btJpeg = 1,
    btBmp = 2,
    btGif = 3,
    btPng = 4,
    btIcon = 5,
    btExe = 6,
    btDll = 7,
    btSys = 8,
    btText = 9,
    btIni = 10,
    btDoc = 11,
    btXls = 12,
    btPpt = 13,
    btRtf = 14,
    btMp3 = 15,
    btWav = 16,
    btMp4 = 17,
    btAvi = 18,
};
