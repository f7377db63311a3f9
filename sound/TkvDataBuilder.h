#pragma once

#include "sound/TkvCustomDataBuilder.h"

// The data pack with its properties and events published.
class TkvDataBuilder : public TkvCustomDataBuilder
{
public:
    using TkvCustomDataBuilder::Count;
    using TkvCustomDataBuilder::DataInfos;
    using TkvCustomDataBuilder::DataSize;
    using TkvCustomDataBuilder::EnabeldCompress;
    using TkvCustomDataBuilder::FileNames;
    using TkvCustomDataBuilder::Files;
    using TkvCustomDataBuilder::Header;
    using TkvCustomDataBuilder::HeaderSize;
    using TkvCustomDataBuilder::SetEnabeldCompress;
    using TkvCustomDataBuilder::SetFileNames;
    using TkvCustomDataBuilder::SetTag;
    using TkvCustomDataBuilder::Stream;
    using TkvCustomDataBuilder::Tag;

    using TkvCustomDataBuilder::OnExtractProgress;
    using TkvCustomDataBuilder::OnLoadDataComplete;
    using TkvCustomDataBuilder::OnLoadProgress;
    using TkvCustomDataBuilder::OnSaveDataComplete;
};
