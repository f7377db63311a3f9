// The registry undo journal: arbitrary bytes as the journal file. Loading
// never writes the file, whatever it holds; a change that loads keeps its
// values exactly through the journal's own form.
#include "app/core/RegistrySnapshot.h"
#include "app/core/UndoJournal.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("RegistryUndo.json"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            return 0;
    }
    const UndoJournal journal(file);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.readAll() != bytes)
        __builtin_trap();
    const std::optional<UndoEntry> last = journal.Last();
    if (last) {
        if (!journal.Problem().isEmpty())
            __builtin_trap();
        QString error;
        const auto again = RegistrySnapshot::FromJson(last->Before.ToJson(), &error);
        if (!again || !(*again == last->Before))
            __builtin_trap();
    }
    return 0;
}
