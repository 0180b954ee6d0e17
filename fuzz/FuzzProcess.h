#pragma once

#include <QByteArray>
#include <QString>

namespace orvella::fuzz {

// What every fuzz target shares within one process: a QGuiApplication on the offscreen platform,
// a temporary data home that HOME points at, a presenter of messages that answers every question
// with its first button, and a password store that holds nothing. Made at the first call and kept
// until the process ends, so each input costs only its own reading.
class FuzzProcess
{
public:
    // The temporary home, made (with the rest) at the first call.
    static QString home();
    // A path below the home; the folders on the way are made.
    static QString pathInHome(const QString &relativePath);
    // Replaces the file below the home with the bytes and returns its path.
    static QString writeInput(const QString &relativePath, const QByteArray &bytes);
    // Removes the folder below the home with everything in it.
    static void removeInHome(const QString &relativePath);
    // Runs what a reader posted to the GUI thread (messages for the user), so nothing piles up
    // from one input to the next.
    static void settle();
    // Stops the process with the reason when a target's own check fails, so the fuzzer keeps
    // the input that made it.
    [[noreturn]] static void fail(const QString &reason);
};

} // namespace orvella::fuzz
