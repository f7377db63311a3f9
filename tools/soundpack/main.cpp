// zemblar-soundpack <output file>
// Writes the data pack of the program's six feedback sounds, entry Index =
// sound index, under the tag the program reads it with.

#include "tools/soundpack/FeedbackSounds.h"
#include "sound/SoundPackTag.h"
#include "sound/TkvDataBuilder.h"

#include <QBuffer>
#include <QString>

#include <cstdio>

namespace {

bool addSounds(TkvDataBuilder &pack)
{
    for (int index = 0; index < FeedbackSounds::Count; ++index) {
        QByteArray wav = FeedbackSounds::wav(index);
        QBuffer buffer(&wav);
        buffer.open(QIODevice::ReadOnly);
        if (!pack.WriteStream(&buffer, FeedbackSounds::name(index), TdBuildType::btWav)) {
            std::fprintf(stderr, "zemblar-soundpack: cannot add sound %d\n", index);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zemblar-soundpack <output file>\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    TkvDataBuilder pack;
    pack.SetTag(SoundPackTag);
    if (!addSounds(pack))
        return 1;
    if (!pack.SaveToFile(output)) {
        std::fprintf(stderr, "zemblar-soundpack: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
