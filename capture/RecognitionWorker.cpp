// SPDX-License-Identifier: MIT
#include "capture/RecognitionWorker.h"

namespace wordloom {

// Passes images from calling threads to one worker thread through a queue guarded by m_mutex, and
// reports each outcome through the job's callback. Cancelling only raises flags: jobs stay queued,
// so run() still takes each one out and reports it. m_thread is declared last, so the other
// members exist before run() starts using them.
RecognitionWorker::RecognitionWorker(TextRecognizer& recognizer)
    : m_recognizer(recognizer)
    , m_thread([this] { run(); })
{
}

RecognitionWorker::~RecognitionWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        cancelLocked();
    }
    m_wake.notify_all();
    // Returns only once run() has emptied the queue, so the waiting callbacks are told before the
    // members go.
    m_thread.join();
}

RecognitionWorker::Progress RecognitionWorker::submit(PixelImage image, double pixelsPerPoint, Done done)
{
    auto progress = std::make_shared<std::atomic<int>>(0);
    {
        std::lock_guard lock(m_mutex);
        // Must come before the push, or the new job would be cancelled too.
        cancelLocked();
        m_jobs.push_back({ std::move(image), pixelsPerPoint, std::move(done),
            std::make_shared<std::atomic<bool>>(false), progress });
    }
    m_wake.notify_all();
    return progress;
}

void RecognitionWorker::cancelAll()
{
    std::lock_guard lock(m_mutex);
    cancelLocked();
}

void RecognitionWorker::cancelLocked()
{
    if (m_running)
        m_running->store(true);
    for (auto& job : m_jobs)
        job.cancelled->store(true);
}

void RecognitionWorker::run()
{
    // Loading the model takes a while: do it before the first capture needs it.
    m_recognizer.prepare();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Stopping alone does not end the loop; jobs still queued are reported first.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Keeps the flag within reach of cancelLocked() after the job has left the queue.
            m_running = job.cancelled;
        }
        TextRecognitionResult result = RecognitionError::cancelled;
        if (!job.cancelled->load()) {
            RecognitionLimits limits { std::nullopt, job.cancelled.get(), job.progress.get() };
            result = performTextRecognition(m_recognizer, job.image, job.pixelsPerPoint, limits);
        }
        {
            std::lock_guard lock(m_mutex);
            m_running.reset();
        }
        // The mutex is free here, so a callback may call submit() without deadlock.
        if (job.done)
            job.done(std::move(result));
    }
}

} // namespace wordloom
