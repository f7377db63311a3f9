// Group files: arbitrary bytes are loaded as a group file; a group that loads
// is saved and loaded again. The same text is also read as a package source,
// as the group's dependency order reads its members.
#include "app/core/NbGroupFile.h"
#include "app/core/PackageRequiresReader.h"

#include "platform/TextFileCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString fileName = QStringLiteral("C:\\NbGroup\\Fuzz.nbgroup");
    const NbGroupFile::LoadResult loaded = NbGroupFile::ParseGroupFile(fileName, bytes);
    if (loaded.Group.Members.size() > NbGroupFile::MaxMembers)
        __builtin_trap();
    if (loaded.Status == NbGroupFile::LoadStatus::Failed && loaded.Error.isEmpty())
        __builtin_trap();
    if (loaded.Status == NbGroupFile::LoadStatus::Loaded) {
        NbGroupFile::SaveOptions options;
        options.PlatformIndex = loaded.Group.Group.DelphiPlatForm;
        options.WithSearchPaths = true;
        options.SearchPath32 = loaded.Group.Group.DefaultSearchPath32;
        options.SearchPath64 = loaded.Group.Group.DefaultSearchPath64;
        options.SearchPathOsx = loaded.Group.Group.DefaultSearchPathOsx;
        const NbGroupFile::LoadResult again = NbGroupFile::ParseGroupFile(fileName, NbGroupFile::EncodeGroupFile(loaded.Group, options));
        if (again.Group.Members.size() > NbGroupFile::MaxMembers)
            __builtin_trap();
    }

    static const PackageRequiresReader reader(PackageRequiresReader::PredefinedSymbols(DelphiXE5, TpWindows32bt),
                                              PackageRequiresReader::CompilerVersionOf(DelphiXE5));
    reader.Read(TextFileCodec::decode(bytes));
    return 0;
}
