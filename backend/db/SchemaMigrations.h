#pragma once
// The schema, as numbered steps. Each step runs once, in its own transaction, in order,
// at every start that finds it missing; the same statements serve both databases
// through the markers of Dialect, and what only one of them can say (a search index,
// trigger bodies) follows in that database's own list. A step, once released, is never
// edited: a change is a new step.

#include <vector>

namespace backend {

struct Migration {
    int version;
    const char* name;
    std::vector<const char*> statements;
    /// Run after `statements`, on that database only.
    std::vector<const char*> sqliteOnly {};
    std::vector<const char*> postgresOnly {};
};

const std::vector<Migration>& schemaMigrations();

} // namespace backend
