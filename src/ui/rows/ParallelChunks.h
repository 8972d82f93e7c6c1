#pragma once
// Runs work over 0..count-1 in chunks, on the calling thread and on idle threads of the global pool.
// The caller takes chunks too and waits only for chunks already running elsewhere, so that calling it
// from a pool thread never waits on work that sits queued behind it.

#include <QtGlobal>

#include <functional>

void parallelChunks(qsizetype count, qsizetype chunk, const std::function<void(qsizetype begin, qsizetype end)>& work);
