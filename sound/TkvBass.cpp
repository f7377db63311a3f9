/*
 * Loads the BASS sound library at run time and plays one sound through it. LoadBass() finds the
 * library file, or writes carried bytes to a temporary copy, then checks the version and
 * initialises output before resolving the remaining functions into F; only then is FLoaded set.
 * LoadFromStream() replaces the current stream with one over the bytes held in PlayMem, and Play()
 * and Stop() act on that handle; each of the three raises ErrorNotLoaded first when nothing is
 * loaded. Library error codes become EBassError or EBassGeneral through kErrors, and FreeBass()
 * releases the device, handle, functions and files.
 */
#include "sound/TkvBass.h"

#include "sound/EBassError.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryFile>

namespace {

struct ErrorRow
{
    int code;
    bool general; // raised as the general exception rather than EBassError
    const char *message;
};

// A code with no row makes RaiseError return without throwing; Stop calls raiseLastError every
// time, and so throws only for a code listed here.
constexpr ErrorRow kErrors[] = {
    {1, false, "内存错误!"},
    {2, false, "无法打开文件!"},
    {3, false, "无法找到一个免费的声音驱动程序!"},
    {4, false, "样品缓冲丢失!"},
    {5, false, "句柄无效!"},
    {6, false, "不支持的样本格式!"},
    {7, false, "无效的位置!"},
    {8, true, "BASS初始化错误."},
    {9, false, "未被成功调用!"},
    {14, false, "暂停任何已初始化!"},
    {27, false, "这不是一个文件流"},
    {29, false, "没有可用硬件的声音"},
    {31, false, "该MOD音乐没有序列数据"},
    {33, false, "无法创建文件!"},
    {38, true, "该频道是一个解码."},
    {40, false, "连接超时!"},
    {41, false, "不支持的文件格式!"},
    {42, false, "不可用扬声器!"},
    {46, false, "该设备正忙!"},
    {TkvBass::ErrorNotLoaded, true, "BASS未被加载."},
    {-1, false, "未知的错误!"},
};

constexpr bass::DWORD kRequiredVersion = 0x0204;
constexpr bass::DWORD kOutputRate = 44100;

// A function the library does not export cannot be called; report it as the
// library's unknown error instead of jumping to nowhere.
template <typename Function>
Function need(Function function)
{
    if (!function)
        TkvBass::RaiseError(bass::BASS_ERROR_UNKNOWN);
    return function;
}

template <typename Function>
void resolve(QLibrary &library, const char *name, Function &function)
{
    // A missing export leaves the pointer null, and need() catches that at the call.
    function = reinterpret_cast<Function>(library.resolve(name));
}

} // namespace

void TkvBass::LibraryUnloader::operator()(QLibrary *library) const
{
    // Unloads before deleting, so resetting the handle also releases the library's code.
    library->unload();
    delete library;
}

TkvBass::TkvBass() = default;

TkvBass::~TkvBass()
{
    // FreeSound(false) does not raise when nothing is loaded, and the catch keeps the destructor
    // from throwing.
    try {
        FreeSound(false);
    } catch (const EBassGeneral &) {
        // A library without BASS_StreamFree: FreeBass below releases the stream.
    }
    FreeBass();
}

void TkvBass::RaiseError(int Code)
{
    for (const ErrorRow &row : kErrors) {
        if (row.code != Code)
            continue;
        const QString message = QString::fromUtf8(row.message);
        if (row.general)
            throw EBassGeneral(message);
        throw EBassError(message);
    }
}

bool TkvBass::LoadBass()
{
    if (FLoaded)
        return true;
    const QString file = libraryFile();
    LibraryHandle library;
    // A missing file or a failed load returns false without throwing, and any temporary copy is
    // dropped.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        library.reset(new QLibrary(QFileInfo(file).absoluteFilePath()));
        if (!library->load())
            library.reset();
    }
    if (!library) {
        FStreamFile.reset();
        return false;
    }

    TBassFunctions functions;
    // Only these two are resolved before the check, so a wrong version fails before anything else
    // is looked up.
    resolve(*library, "BASS_GetVersion", functions.BASS_GetVersion);
    resolve(*library, "BASS_Init", functions.BASS_Init);
    try {
        checkVersionAndInit(functions);
    } catch (const EBassGeneral &) {
        library.reset(); // unloaded before its temporary copy goes
        FStreamFile.reset();
        throw;
    }
    resolveAll(*library, functions);

    // F, the handle and FLoaded change only on success; after any failure the object stays
    // unloaded.
    F = functions;
    FBassHandle = std::move(library);
    FLoaded = true;
    return FLoaded;
}

QString TkvBass::libraryFile()
{
    if (!FBass.EnabledStream())
        return FBass.Filename();
    // The library carried as bytes is loaded from a private temporary copy.
    if (FBass.Stream().isEmpty())
        return {};
    // QTemporaryFile replaces the Xs with a unique part and deletes the file when it is destroyed,
    // so FStreamFile must outlive the loaded library.
    auto copy = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/zemblar-XXXXXX-")
                                                 + TkvBassDll::LibraryName());
    // A short write or a failed flush returns empty, and the copy is deleted along with `copy`.
    if (!copy->open() || copy->write(FBass.Stream()) != FBass.Stream().size() || !copy->flush())
        return {};
    FStreamFile = std::move(copy);
    return FStreamFile->fileName();
}

void TkvBass::checkVersionAndInit(const TBassFunctions &functions)
{
    // A library lacking either function skips the version check and the initialisation.
    if (!functions.BASS_GetVersion || !functions.BASS_Init)
        return;
    // The high 16 bits of the reported version must equal kRequiredVersion.
    if ((functions.BASS_GetVersion() >> 16) != kRequiredVersion)
        throw EBassError(QStringLiteral("An incorrect version of bass.dll was loaded!"));
    // Initialises the default device at kOutputRate; a failure is raised as BASS_ERROR_INIT.
    if (!functions.BASS_Init(bass::BASS_DEVICE_DEFAULT, kOutputRate, 0, nullptr, nullptr))
        RaiseError(bass::BASS_ERROR_INIT);
}

void TkvBass::resolveAll(QLibrary &library, TBassFunctions &functions) const
{
    resolve(library, "BASS_Free", functions.BASS_Free);
    resolve(library, "BASS_ChannelBytes2Seconds", functions.BASS_ChannelBytes2Seconds);
    resolve(library, "BASS_ChannelGetPosition", functions.BASS_ChannelGetPosition);
    resolve(library, "BASS_ChannelGetLength", functions.BASS_ChannelGetLength);
    resolve(library, "BASS_StreamCreateFile", functions.BASS_StreamCreateFile);
    resolve(library, "BASS_ChannelPlay", functions.BASS_ChannelPlay);
    resolve(library, "BASS_ChannelStop", functions.BASS_ChannelStop);
    resolve(library, "BASS_ChannelPause", functions.BASS_ChannelPause);
    resolve(library, "BASS_StreamFree", functions.BASS_StreamFree);
    resolve(library, "BASS_ChannelSetAttribute", functions.BASS_ChannelSetAttribute);
    resolve(library, "BASS_ChannelSetPosition", functions.BASS_ChannelSetPosition);
    resolve(library, "BASS_ErrorGetCode", functions.BASS_ErrorGetCode);
    resolve(library, "BASS_ChannelSeconds2Bytes", functions.BASS_ChannelSeconds2Bytes);
    resolve(library, "BASS_ChannelGetAttribute", functions.BASS_ChannelGetAttribute);
    resolve(library, "BASS_ChannelFlags", functions.BASS_ChannelFlags);
    resolve(library, "BASS_ChannelGetData", functions.BASS_ChannelGetData);
    resolve(library, "BASS_StreamCreateURL", functions.BASS_StreamCreateURL);
}

void TkvBass::FreeBass()
{
    if (!FLoaded)
        return;
    FLoaded = false;
    // Release the device (and any stream) before the code goes, so the library
    // can be loaded and initialised again.
    if (F.BASS_Free)
        F.BASS_Free();
    Fhandle = 0;
    FSource = BSSo_None;
    PlayMem.clear();
    // The function pointers are dropped before the library is unloaded, so none is left pointing
    // into freed code.
    F = TBassFunctions();
    FBassHandle.reset();
    FStreamFile.reset();
}

void TkvBass::FreeSound(bool BError)
{
    // BError chooses between raising ErrorNotLoaded and returning quietly.
    if (!FLoaded) {
        if (BError)
            RaiseError(ErrorNotLoaded);
        return;
    }
    if (Fhandle == 0)
        return;
    // FSource is reset only when the library frees the stream, but Fhandle is cleared either way.
    if (need(F.BASS_StreamFree)(Fhandle))
        FSource = BSSo_None;
    Fhandle = 0;
}

void TkvBass::LoadFromStream(QIODevice *Stream)
{
    raiseIfNotLoaded();
    FreeSound(true);
    // An absent or unreadable device leaves no sound loaded and raises nothing; empty data below
    // is treated the same way.
    if (!Stream || !Stream->isReadable())
        return;
    // Random-access devices are read from the start, and sequential ones from where they stand.
    if (!Stream->isSequential())
        Stream->seek(0);
    const QByteArray bytes = Stream->readAll();
    if (bytes.isEmpty())
        return;

    // The library reads the sound from PlayMem while it plays; the previous
    // stream is gone, so its bytes may be replaced.
    PlayMem = bytes;
    const bass::HSTREAM handle = need(F.BASS_StreamCreateFile)(bass::kTrue, PlayMem.constData(), 0,
                                                                static_cast<bass::QWORD>(PlayMem.size()),
                                                                bass::BASS_UNICODE);
    if (handle == 0)
        raiseLastError();
    Fhandle = handle;
    FSource = BSSo_Stream;
}

void TkvBass::Play(bool Loop)
{
    raiseIfNotLoaded();
    if (!need(F.BASS_ChannelPlay)(Fhandle, Loop ? bass::kTrue : bass::kFalse))
        raiseLastError();
}

void TkvBass::Stop()
{
    raiseIfNotLoaded();
    need(F.BASS_ChannelStop)(Fhandle);
    // URL streams are not rewound; others are set back to the byte offset of 0 seconds, so the
    // next Play starts at the beginning.
    if (FSource != BSSo_URL)
        need(F.BASS_ChannelSetPosition)(Fhandle, need(F.BASS_ChannelSeconds2Bytes)(Fhandle, 0.0), bass::BASS_POS_BYTE);
    raiseLastError();
}

void TkvBass::raiseLastError() const
{
    RaiseError(need(F.BASS_ErrorGetCode)());
}

void TkvBass::raiseIfNotLoaded() const
{
    if (!FLoaded)
        RaiseError(ErrorNotLoaded);
}
