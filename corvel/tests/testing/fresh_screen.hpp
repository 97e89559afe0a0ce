#pragma once

// A screen of a player's size and scale for a test: the offscreen platform gives a test program one screen of
// 800 x 600 at scale 1, fixed once the application is made, so the checks run in a fresh process of their own.

#include "corvel/tests/testing/temp_dir.hpp"

#include "corvel-core/tests/testing/fresh_process.hpp"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace corvel::testing {

// Sets an environment variable for the life of the object, and puts back what it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// Runs `checks` in a fresh process of this test program whose one screen is `width` x `height` pixels, shown at
// Qt's `scale` ("2" halves its size in logical pixels and draws every text and icon at twice the pixels).
template <class Checks> void on_fresh_screen(int width, int height, const char* scale, Checks&& checks)
{
#ifdef Q_OS_WIN
    // The screen is the offscreen platform's, which measures text wrongly and crashes in its font code under Wine.
    GTEST_SKIP() << "a configured screen needs the offscreen platform, which does not run under Wine";
#endif
    const TempDir folder;
    const auto config = folder.write("screen.json", R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": )" +
                                                        std::to_string(width) + R"(, "height": )" +
                                                        std::to_string(height) + R"(, "logicalDpi": 96}]})");
    const ScopedVariable platform("QT_QPA_PLATFORM",
                                  QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config.string()));
    const ScopedVariable scaling("QT_SCALE_FACTOR", scale);
    corvel_core::testing::in_fresh_process(std::forward<Checks>(checks));
}

} // namespace corvel::testing
