// SPDX-License-Identifier: MIT
#pragma once

#include "capture/TextRecognition.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace wordloom {

// Runs recognitions on one thread of its own, where the recogniser is prepared once and then
// reused. The newest request always wins: submitting cancels the one that runs and any that
// waits, so a new capture never waits behind a stale one. There is no time limit: a
// recognition of the user's own region ends with its text, a newer request or cancelAll().
class RecognitionWorker {
public:
    // Told the outcome exactly once, on the worker's thread.
    using Done = std::function<void(TextRecognitionResult)>;

    // How far the recognition of one request has come, in percent, for anyone to read.
    using Progress = std::shared_ptr<std::atomic<int> const>;

    explicit RecognitionWorker(TextRecognizer& recognizer);
    ~RecognitionWorker();
    RecognitionWorker(RecognitionWorker const&) = delete;
    RecognitionWorker& operator=(RecognitionWorker const&) = delete;

    Progress submit(PixelImage image, double pixelsPerPoint, Done done);
    // Cancels whatever runs or waits; each is told `cancelled` (or its result, if it was done).
    void cancelAll();

private:
    struct Job {
        PixelImage image;
        double pixelsPerPoint { 1 };
        Done done;
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::shared_ptr<std::atomic<int>> progress;
    };

    void run();
    void cancelLocked();

    TextRecognizer& m_recognizer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::shared_ptr<std::atomic<bool>> m_running;
    bool m_stopping { false };
    std::thread m_thread;
};

} // namespace wordloom
