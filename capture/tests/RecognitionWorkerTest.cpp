// SPDX-License-Identifier: MIT
#include "capture/RecognitionWorker.h"
#include "platform/memory/MemoryTextRecognizer.h"

#include <gtest/gtest.h>

#include <future>

namespace wordloom {
namespace {

using namespace std::chrono_literals;

// Drives a RecognitionWorker with a scripted recogniser: answers are set up first, images are
// submitted, and callbacks bring the outcomes back through promises or a counter. Each test
// declares the recogniser before the worker, so the worker's thread has been joined before the
// recogniser is destroyed. Differing image widths let a recorded call be matched to its request.
PixelImage tinyImage(int width)
{
    return { width, 1, width * 4, PixelImage::Format::xrgb32,
        std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width) * 4) };
}

TEST(RecognitionWorkerTest, RecognisesOffTheCallersThreadAndPreparesOnce)
{
    MemoryTextRecognizer recognizer;
    recognizer.answerNext(std::vector<RecognizedFragment> { { { 0.1, 0.5, 0.5, 0.1 }, u"first" } });
    recognizer.answerNext(std::vector<RecognizedFragment> { { { 0.1, 0.5, 0.5, 0.1 }, u"second" } });
    RecognitionWorker worker(recognizer);
    for (auto const* expected : { u"first", u"second" }) {
        std::promise<std::pair<TextRecognitionResult, std::thread::id>> done;
        worker.submit(tinyImage(3), 1, [&](TextRecognitionResult result) {
            done.set_value({ std::move(result), std::this_thread::get_id() });
        });
        // Waits for the outcome before the next round, because a second submit would cancel a
        // first one still under way.
        auto [result, thread] = done.get_future().get();
        EXPECT_EQ(result, TextRecognitionResult(expected));
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    // Two requests but one preparation, since run() prepares before it enters its loop.
    EXPECT_EQ(recognizer.prepareCount(), 1);
}

// A capture that is still being recognised must not hold up the next one: submitting the new
// image raises the old one's cancel flag, and one that waited is never run.
TEST(RecognitionWorkerTest, ANewerRequestCancelsTheRunningAndTheWaitingOnes)
{
    MemoryTextRecognizer recognizer;
    std::promise<void> started;
    std::atomic<bool> first { true };
    recognizer.setDuringRecognition([&](RecognitionLimits const& limits) {
        // exchange() yields true once, so the first recognition blocks below and the later one
        // returns at once.
        if (!first.exchange(false))
            return;
        started.set_value();
        // A long recognition that keeps looking at its cancel flag, as the engine does.
        auto until = std::chrono::steady_clock::now() + 10s;
        // The deadline turns a flag that is never raised into a failed expectation instead of a
        // hang.
        while (!limits.cancelled->load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
    });
    recognizer.answerNext(std::vector<RecognizedFragment> { { { 0, 0, 1, 1 }, u"newest" } });

    RecognitionWorker worker(recognizer);
    std::promise<TextRecognitionResult> stale, waiting, newest;
    worker.submit(tinyImage(1), 1, [&](TextRecognitionResult r) { stale.set_value(std::move(r)); });
    // Makes sure the first image is inside the recogniser. Otherwise the next submit could cancel
    // it while still queued, and the blocking branch would fall to a later image.
    started.get_future().wait();
    worker.submit(tinyImage(2), 1, [&](TextRecognitionResult r) { waiting.set_value(std::move(r)); });
    worker.submit(tinyImage(3), 1, [&](TextRecognitionResult r) { newest.set_value(std::move(r)); });

    EXPECT_EQ(stale.get_future().get(), TextRecognitionResult(RecognitionError::cancelled));
    EXPECT_EQ(waiting.get_future().get(), TextRecognitionResult(RecognitionError::cancelled));
    EXPECT_EQ(newest.get_future().get(), TextRecognitionResult(u"newest"));
    // The waiting image never reached the recogniser.
    ASSERT_EQ(recognizer.calls().size(), 2u);
    // Two calls were made, for widths 1 and 3; width 2 was cancelled in the queue, so run()
    // skipped it.
    EXPECT_EQ(recognizer.calls()[1].width, 3);
}

TEST(RecognitionWorkerTest, StoppingTellsEveryRequestOnce)
{
    MemoryTextRecognizer recognizer;
    std::atomic<int> told { 0 };
    {
        // The inner block ends the worker's life before the count is read: its destructor joins
        // the thread, so no callback can still be pending.
        RecognitionWorker worker(recognizer);
        for (int i = 0; i < 5; ++i)
            worker.submit(tinyImage(1), 1, [&](TextRecognitionResult) { ++told; });
    }
    // Holds however many of the five were recognised or cancelled, as run() calls back in both
    // cases.
    EXPECT_EQ(told.load(), 5);
}

} // namespace
} // namespace wordloom
