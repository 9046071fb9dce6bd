// Findings of the content checker: what is wrong, in which file and which entry of it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarrow_check {

struct Finding {
    std::string file;
    std::string entry;
    std::string message;
};

class Report {
public:
    void error(std::string file, std::string entry, std::string message);

    const std::vector<Finding>& findings() const { return _findings; }
    bool empty() const { return _findings.empty(); }
    // One line per finding, "file: entry: message", then a summary line.
    void print(std::ostream& out) const;

private:
    std::vector<Finding> _findings;
};

}  // namespace quarrow_check
