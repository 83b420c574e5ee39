#pragma once

#include <chrono>
#include <functional>

class Database;

// How a Database opens its data set. The program uses the defaults; tests hand in their own
// upgrade steps and a late start of the background reading, to catch what happens meanwhile.
struct DatabaseOptions
{
    // Opening an older data set runs the steps from its version up to this one, all in one
    // transaction; 0 is the program's own version.
    int targetVersion = 0;
    // Runs after the program's own work of each step, from fromVersion to fromVersion + 1.
    std::function<void(Database &, int fromVersion)> upgradeStep;
    // The background reading of the pages (Database::Check::StructureFirst) starts after this.
    std::chrono::milliseconds pageCheckDelay{0};
    // Off, that reading waits for Database::startPageCheck() (or for the first write, or
    // integrityProblem(), that needs its outcome).
    bool pageCheckAtOnce = true;
};
