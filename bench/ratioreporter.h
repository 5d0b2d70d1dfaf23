#pragma once

// The console report of a benchmark run that also keeps each benchmark's time, so that a
// benchmark's main can print how one measurement compares with another: the median of the
// repetitions when there are several, else the single run's time, in seconds.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(OutputOptions options = OO_Defaults) : ConsoleReporter(options) { }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.str()] = seconds;
            else if (run.run_type == Run::RT_Iteration)
                m_singles[run.run_name.str()] = seconds;
        }
    }

    std::optional<double> secondsOf(const std::string &name) const
    {
        if (const auto median = m_medians.find(name); median != m_medians.end())
            return median->second;
        if (const auto single = m_singles.find(name); single != m_singles.end())
            return single->second;
        return std::nullopt;
    }

    // The time of `numerator` over that of `denominator`, when both ran.
    std::optional<double> ratio(const std::string &numerator, const std::string &denominator) const
    {
        const std::optional<double> top = secondsOf(numerator);
        const std::optional<double> bottom = secondsOf(denominator);
        if (!top || !bottom)
            return std::nullopt;
        return *top / *bottom;
    }

private:
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_singles;
};
