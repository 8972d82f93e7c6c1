#pragma once
// Runs a piece of work on a thread of its own whose stack size is chosen here, not by the process's stack
// limit: a thread's default stack is whatever that limit gives (2 MB when it is unlimited), which is too
// little for code that recurses as deep as its input, such as a parser of outside files.

#include <QtGlobal>

#include <functional>

namespace StackThread {
// Runs work on a new thread with a stack of stackSize bytes and waits for it to end. False, with work not
// run, when no thread could be started.
bool run(qsizetype stackSize, const std::function<void()>& work);
} // namespace StackThread
