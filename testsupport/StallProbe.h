// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace wordloom::testing {

// Measures how long the event loop went without handling a timer: a figure to report, not to
// assert on (the machine's load decides it as much as the code does).
class StallProbe {
public:
    static constexpr int intervalMs = 5;

    StallProbe()
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }

    void reset()
    {
        m_longest = 0;
        m_ticks = 0;
        m_last = m_clock.elapsed();
    }
    // The longest time between two ticks since reset(), the current wait included.
    qint64 longestMs() const { return std::max(m_longest, m_clock.elapsed() - m_last); }
    int ticks() const { return m_ticks; }

private:
    void tick()
    {
        auto const now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        ++m_ticks;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last { 0 };
    qint64 m_longest { 0 };
    int m_ticks { 0 };
};

} // namespace wordloom::testing
