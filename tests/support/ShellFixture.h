#pragma once
// What the shell's logic is built over in a test: settings in a temporary file, recording platform
// fakes, and a count of the times the program was brought forward. For tests that link the library.

#include "FakeShellPlatform.h"

#include "library/Defaults.h"

#include <QTemporaryDir>

#include <functional>

struct ShellFixture {
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(QStringLiteral("settings.ini"))};
    FakeLoginItems loginItems;
    FakeActivationPolicy activation;
    int activations = 0;

    std::function<void()> activate()
    {
        return [this] { ++activations; };
    }
};
