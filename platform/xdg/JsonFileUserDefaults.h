// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UserDefaults.h"

#include <filesystem>
#include <memory>

namespace wordloom {

// The user's defaults as one JSON object in a file of their own. Every write replaces the
// whole file by a rename, so a reader in another process sees either the old or the new file,
// and a crash at any moment leaves one of the two behind.
class JsonFileUserDefaults final : public UserDefaults {
public:
    // $XDG_CONFIG_HOME/wordloom/defaults.json, or ~/.config/wordloom/defaults.json.
    static std::filesystem::path standardLocation();

    // Reads the file once; a missing or unreadable file is an empty store.
    explicit JsonFileUserDefaults(std::filesystem::path file);
    ~JsonFileUserDefaults() override;
    JsonFileUserDefaults(JsonFileUserDefaults const&) = delete;
    JsonFileUserDefaults& operator=(JsonFileUserDefaults const&) = delete;

    std::optional<DefaultsValue> objectForKey(std::string_view key) const override;
    // Merges the value into what is on disk now, so keys another process wrote meanwhile
    // survive. False when the file could not be replaced; the old file and value then stay.
    bool setObject(DefaultsValue value, std::string_view key) override;

    std::filesystem::path const& file() const { return m_file; }

private:
    struct Document;
    std::filesystem::path m_file;
    std::unique_ptr<Document> m_document;
};

} // namespace wordloom
