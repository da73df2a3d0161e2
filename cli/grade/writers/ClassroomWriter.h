// GitHub Classroom's autograding: the line "result=BASE64" for $GITHUB_OUTPUT, BASE64 being
// the JSON its reporter reads ({"version": 1, "status", "max_score", "tests": [...]}), one
// test a work, worth --points. pass for a right work, fail for one that is not, error for one
// whose runner failed.
#pragma once

#include <nlohmann/json.hpp>

#include "cli/grade/writers/ReportWriter.h"

namespace grade {

class ClassroomWriter : public ReportWriter {
public:
    explicit ClassroomWriter(const WriterSetup& setup) : points_(setup.options.points) {}
    std::string Add(const Grade& grade) override;
    std::string End(const ReportTotals& totals) override;

private:
    double points_;
    nlohmann::ordered_json tests_ = nlohmann::ordered_json::array();
    bool failed_ = false, errors_ = false;
};

// The bytes in base64 (RFC 4648, with padding).
std::string Base64(std::string_view bytes);

} // namespace grade
