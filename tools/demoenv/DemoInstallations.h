#pragma once

#include "toolchain/DelphiVersionTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The IDE installations of the demo prefix: their folders on drive C: and the
// registry values an IDE of that version keeps under HKEY_CURRENT_USER.
class DemoInstallations
{
public:
    struct Value
    {
        QString key; // below HKEY_CURRENT_USER
        QString name;
        QString data;
    };

    struct Installation
    {
        TDelphiVersion version = VersionUnknown;
        QString rootDir;       // "C:\...\", as RootDir holds it
        bool hasBin = true;    // false: the version fails to load
        QStringList folders;   // Windows paths to create
        QList<Value> values;
    };

    // The value BDSCOMMONDIR needs for the demo's $(BDSCOMMONDIR) paths.
    static QString bdsCommonDir();

    static QList<Installation> all();

    // Every key that the demo writes values to.
    static QStringList keys();
};
