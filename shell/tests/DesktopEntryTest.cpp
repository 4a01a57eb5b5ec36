// SPDX-License-Identifier: MIT
// The installed desktop entry offers one action per service, so launchers and docks can run
// the in-place transforms by the same names the program accepts.
#include "palette/ServicesRequest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace wordloom {
namespace {

// Group name to its keys and values.
using Groups = std::map<std::string, std::map<std::string, std::string>>;

Groups readDesktopEntry(char const* path)
{
    std::ifstream in(path);
    Groups groups;
    std::string line;
    std::string group;
    while (std::getline(in, line)) {
        if (line.empty() || line.starts_with('#'))
            continue;
        if (line.starts_with('[') && line.ends_with(']')) {
            group = line.substr(1, line.size() - 2);
            EXPECT_FALSE(groups.contains(group)) << "group given twice: " << group;
            groups[group];
            continue;
        }
        auto equals = line.find('=');
        EXPECT_NE(equals, std::string::npos) << line;
        if (equals == std::string::npos)
            continue;
        groups[group][line.substr(0, equals)] = line.substr(equals + 1);
    }
    return groups;
}

TEST(DesktopEntryTest, OffersOneActionPerServiceThatRunsIt)
{
    auto groups = readDesktopEntry(WORDLOOM_SOURCE_DIR "/shell/org.wordloom.Wordloom.desktop");
    std::string expectedActions;
    for (auto const& service : serviceNames) {
        std::string const name(service.name);
        expectedActions += name + ";";
        auto const& action = groups["Desktop Action " + name];
        EXPECT_EQ(action.contains("Exec") ? action.at("Exec") : "", "wordloom --service " + name);
        EXPECT_TRUE(action.contains("Name")) << name;
    }
    EXPECT_EQ(groups["Desktop Entry"]["Actions"], expectedActions);
    EXPECT_EQ(groups["Desktop Entry"]["Exec"], "wordloom");
    EXPECT_EQ(groups.size(), serviceNames.size() + 1);
}

} // namespace
} // namespace wordloom
