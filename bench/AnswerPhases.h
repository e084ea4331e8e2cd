// What the tools that time a window's answers from outside (x11/answerping.cpp on Linux, win32/WindowAnswers.cpp
// under Wine) share: the pings sent to the window, the phases of a run, and the figures printed for each phase.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Ping
{
    double sent;    // ms
    double latency; // < 0 while unanswered
};

struct Phase
{
    std::string name;
    double start; // ms
};

// Prints NAME.pings, NAME.unanswered, NAME.over_100ms, NAME.median_ms and NAME.max_ms for each phase. A phase's
// pings are those sent in it; its answers are those of every ping whose wait overlaps it, so that a window
// which kept a caller waiting across a phase is charged with that wait in each phase it spans, also where a
// caller that sends one ping at a time sent none of its own there. A ping still unanswered at `last` counts
// with its wait until then. The first phase is left out when no ping overlaps it.
inline void PrintPhases(const std::vector<Ping>& pings, const std::vector<Phase>& phases, double last)
{
    for (std::size_t p = 0; p < phases.size(); ++p) {
        const double start = phases[p].start, end = p + 1 < phases.size() ? phases[p + 1].start : last;
        std::vector<double> latencies;
        long sent = 0, unanswered = 0, over = 0;
        for (const Ping& ping : pings) {
            const bool answered = ping.latency >= 0;
            const double wait = answered ? ping.latency : last - ping.sent;
            if (ping.sent >= end || ping.sent + wait < start)
                continue;
            latencies.push_back(wait);
            sent += ping.sent >= start;
            unanswered += !answered;
            over += wait > 100;
        }
        if (latencies.empty() && p == 0)
            continue;
        std::sort(latencies.begin(), latencies.end());
        const char* name = phases[p].name.c_str();
        std::printf("%s.pings=%ld\n%s.unanswered=%ld\n%s.over_100ms=%ld\n", name, sent, name, unanswered, name, over);
        if (!latencies.empty())
            std::printf("%s.median_ms=%.1f\n%s.max_ms=%.1f\n", name, latencies[latencies.size() / 2], name,
                        latencies.back());
    }
}

} // namespace bench
