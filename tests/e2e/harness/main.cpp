// The end-to-end tests' entry point: GoogleTest plus a listener that leaves a screenshot and
// a one-line reason for every failing scenario.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "harness/scenario.h"

namespace {

std::string last_line(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    const std::size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

class ScreenshotOnFailure : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        name_ = std::string(test.test_suite_name()) + "." + test.name();
        saved_ = false;
    }

    // Runs at the failing check itself, so the screenshot shows the moment of failure.
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed() || saved_ || e2e::Scenario::current() == nullptr) return;
        saved_ = true;
        const std::string reason = last_line(result.summary());
        const std::string shot = e2e::Scenario::current()->save_screenshot(name_, reason);
        std::cout << "[ FAILURE  ] " << name_ << ": " << reason << "\n[ FAILURE  ] screenshot: " << shot << std::endl;
    }

    std::string name_;  // GoogleTest holds its lock while reporting: no asking it for the test here
    bool saved_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenshotOnFailure);
    return RUN_ALL_TESTS();
}
