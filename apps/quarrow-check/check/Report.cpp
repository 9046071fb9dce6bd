/*
 * Collects findings in the order they are reported and prints them in that order, leaving out the
 * entry part where it is empty. The closing line counts them, as in "1 problem" or "2 problems".
 */
#include "check/Report.h"

namespace quarrow_check {

void Report::error(std::string file, std::string entry, std::string message) {
    _findings.push_back({std::move(file), std::move(entry), std::move(message)});
}

void Report::print(std::ostream& out) const {
    for (const Finding& f : _findings) {
        out << f.file << ": ";
        if (!f.entry.empty()) out << f.entry << ": ";
        out << f.message << '\n';
    }
    if (_findings.empty()) {
        out << "quarrow-check: content is consistent\n";
    } else {
        out << "quarrow-check: " << _findings.size() << " problem" << (_findings.size() == 1 ? "" : "s")
            << '\n';
    }
}

}  // namespace quarrow_check
