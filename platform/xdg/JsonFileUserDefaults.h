// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UserDefaults.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace wordloom {

// The user's defaults as one JSON object in a file of their own. Every write replaces the
// whole file by a rename, so a reader in another process sees either the old or the new file,
// and a crash at any moment leaves one of the two behind.
class JsonFileUserDefaults final : public UserDefaults {
public:
    // $XDG_CONFIG_HOME/wordloom/defaults.json, or ~/.config/wordloom/defaults.json.
    static std::filesystem::path standardLocation();

    // Where a failed write is reported, once until a write succeeds again.
    using WriteFailureLog = std::function<void(std::string const& message)>;
    // The system log, under the application's id.
    static void logToSystemLog(std::string const& message);

    // Reads the file once; a missing or unreadable file (anything but a regular file of a few
    // megabytes of JSON) is an empty store.
    explicit JsonFileUserDefaults(std::filesystem::path file, WriteFailureLog log = logToSystemLog);
    ~JsonFileUserDefaults() override;
    JsonFileUserDefaults(JsonFileUserDefaults const&) = delete;
    JsonFileUserDefaults& operator=(JsonFileUserDefaults const&) = delete;

    std::optional<DefaultsValue> objectForKey(std::string_view key) const override;
    // Merges the value into what is on disk now, so keys another process wrote meanwhile
    // survive. False when the file could not be replaced: the old file stays, the value is
    // still read back in this process and goes to the file with the next write. False, and
    // nothing changes, for a value no file can hold (not UTF-8, not finite).
    bool setObject(DefaultsValue value, std::string_view key) override;

    std::filesystem::path const& file() const { return m_file; }

private:
    // 0, or why the file could not be replaced.
    int writeFile();

    struct Document;
    std::filesystem::path m_file;
    std::unique_ptr<Document> m_document;
    WriteFailureLog m_log;
};

} // namespace wordloom
