// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace wordloom {

// Runs `work` on a pool thread and hands its result to `then` on the main thread, unless
// `context` is gone by then. For work on large texts that would stall the event loop.
template<typename Work, typename Then> void runInBackground(QObject* context, Work work, Then then)
{
    // Shared, so that the pool's copyable task can carry results that are only movable.
    auto task = std::make_shared<std::pair<Work, Then>>(std::move(work), std::move(then));
    QThreadPool::globalInstance()->start([guard = QPointer(context), task] {
        auto result = std::make_shared<decltype(task->first())>(task->first());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, task, result] {
                if (guard)
                    task->second(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace wordloom
