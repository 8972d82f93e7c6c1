#pragma once
// Standard output of a command-line run, every write checked: a full disk or a failing device is
// reported instead of passing for success, while a reader that stops reading early (a pipe into
// "head -1") ends the run without a word.

#include <QByteArrayView>
#include <QString>

// Used from one thread at a time: the command-line modes print from the main thread only.
namespace StandardOutput {
enum class State { open, closed, failed };

// Lets a pipe whose reader went away fail a write (instead of ending the process at once), so that
// it is told apart from other failures. Called once, before the first write.
void prepare();
// Writes the bytes; after the output closed or failed, does nothing. Returns whether it is still open.
bool write(QByteArrayView bytes);
// Hands what is buffered to the system. Returns whether the output is still open.
bool flush();
State state();
// Flushes, then gives the exit status: the mode's own when everything was written or the reader closed
// the pipe; 1, after one line on standard error naming the cause, when writing failed.
int finish(int status);
} // namespace StandardOutput
