// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TextRecognizer.h"

#include <deque>
#include <functional>

namespace wordloom {

// A recogniser for tests: each call takes the next scripted outcome (no fragments once they
// run out) and records what it was asked.
class MemoryTextRecognizer final : public TextRecognizer {
public:
    struct Call {
        int width { 0 };
        int height { 0 };
        double pixelsPerPoint { 0 };
    };

    void answerNext(RecognitionOutcome outcome) { m_outcomes.push_back(std::move(outcome)); }
    // Runs inside recognize(), before it answers: lets a test hold the worker or watch the
    // cancel flag.
    void setDuringRecognition(std::function<void(RecognitionLimits const&)> hook)
    {
        m_during = std::move(hook);
    }
    std::vector<Call> const& calls() const { return m_calls; }
    int prepareCount() const { return m_prepareCount; }

    bool prepare() override
    {
        ++m_prepareCount;
        return true;
    }
    RecognitionOutcome recognize(
        PixelImage const& image, double pixelsPerPoint, RecognitionLimits const& limits) override
    {
        m_calls.push_back({ image.width, image.height, pixelsPerPoint });
        if (m_during)
            m_during(limits);
        if (limits.cancelled && limits.cancelled->load())
            return RecognitionError::cancelled;
        if (m_outcomes.empty())
            return std::vector<RecognizedFragment> {};
        auto outcome = std::move(m_outcomes.front());
        m_outcomes.pop_front();
        return outcome;
    }

private:
    std::deque<RecognitionOutcome> m_outcomes;
    std::function<void(RecognitionLimits const&)> m_during;
    std::vector<Call> m_calls;
    int m_prepareCount { 0 };
};

} // namespace wordloom
