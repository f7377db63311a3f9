#pragma once

#include <QByteArray>
#include <QtGlobal>

// One registry value as the registry itself holds it: a type number and the raw
// bytes (strings are UTF-16LE with their terminating NUL).
struct RegistryValue
{
    // Type numbers as the registry API defines them.
    enum Type : quint32 {
        None = 0,
        Sz = 1,
        ExpandSz = 2,
        Binary = 3,
        Dword = 4,
        DwordBigEndian = 5,
        Link = 6,
        MultiSz = 7,
        ResourceList = 8,
        FullResourceDescriptor = 9,
        ResourceRequirementsList = 10,
        Qword = 11,
    };

    quint32 type = None;
    QByteArray data;

    friend bool operator==(const RegistryValue &, const RegistryValue &) = default;
};
