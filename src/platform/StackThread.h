#pragma once
// Runs a piece of work on a thread whose stack size is chosen here, not by the process's stack limit: a
// thread's default stack is whatever that limit gives (2 MB when it is unlimited), which is too little for
// code that recurses as deep as its input, such as a parser of outside files.

#include <QtGlobal>

#include <functional>

namespace StackThread {
// Runs work on a thread with a stack of stackSize bytes and waits for it to end. The threads are kept a
// while for the next piece of work of the same stack size, one pool of them per size; work must not wait
// on more work of its own size, which could find every thread of the pool busy.
void run(qsizetype stackSize, const std::function<void()>& work);
} // namespace StackThread
