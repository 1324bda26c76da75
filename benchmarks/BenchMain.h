#pragma once
// The start and end every database benchmark's main() shares: the offscreen
// application, the private MariaDB checked, the run count from the command
// line, and a failure printed on the error output with exit status 1.

#include <functional>

class TestDatabase;

struct BenchFrame
{
    int runsArgument = 1;          // where the run count stands among the arguments; 0 for none
    int defaultRuns = 5;           // the run count without that argument
    bool reportOnStderr = true;    // message boxes and log entries on the error output
};

// The run count: argv[index] as a whole number, at least 1; `fallback` when absent.
int BenchRuns(int argc, char **argv, int index, int fallback);

// main()'s result: `body` run with the run count inside the frame.
int BenchMain(int argc, char **argv, const BenchFrame &frame, const std::function<void(int runs)> &body);
// The same on a fresh database of the private server.
int BenchMainOnDatabase(int argc, char **argv, const BenchFrame &frame,
                        const std::function<void(TestDatabase &db, int runs)> &body);
