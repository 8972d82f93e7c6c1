#include "platform/StackThread.h"

#include <QThread>

#include <memory>

bool StackThread::run(qsizetype stackSize, const std::function<void()>& work)
{
    bool ran = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        ran = true;
        work();
    }));
    thread->setStackSize(uint(stackSize));
    thread->start();
    thread->wait();
    return ran;
}
