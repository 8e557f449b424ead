// Lists that a frame pass walks while callbacks add and remove entries: additions
// wait in a side list and removals only mark an entry dead until the pass ends.
#pragma once
#include <algorithm>
#include <vector>

namespace eng {

// Entries need `bool dead` and a retained `target` (anything with release()).
// Dead entries leave the lists first and are let go afterwards, since releasing
// a target may run a destructor that edits these very lists.
template <class Entry>
void purgeDeadEntries(std::vector<Entry>& entries, std::vector<Entry>& added) {
    if (added.empty() && std::none_of(entries.begin(), entries.end(), [](const Entry& e) { return e.dead; }))
        return;  // the usual frame: nothing to move
    std::vector<Entry> dead;
    for (auto& e : entries)
        if (e.dead) dead.push_back(std::move(e));
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.dead; }),
                  entries.end());
    for (auto& e : added) {
        if (e.dead)
            dead.push_back(std::move(e));
        else
            entries.push_back(std::move(e));
    }
    added.clear();
    for (auto& e : dead)
        if (e.target) e.target->release();
}

}  // namespace eng
