// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Pasteboard.h"

#include <memory>
#include <string>
#include <vector>

namespace wordloom {

// One moment's clipboard contents that never change, so any thread may read them. Texts are
// held by shared pointer: freezing a 50 MB clipboard copies nothing.
class FrozenPasteboard final : public Pasteboard {
public:
    struct Representation {
        std::string type;
        // The text as stringForType() answers it; nothing when it is not text.
        std::shared_ptr<std::u16string const> text;
        // The bytes as dataForType() answers them; made from the text when absent.
        std::shared_ptr<std::string const> bytes;
    };

    FrozenPasteboard(
        std::vector<std::string> types, std::vector<Representation> representations, long changeCount);

    std::vector<std::string> types() override { return m_types; }
    std::optional<std::u16string> stringForType(std::string_view type) override;
    std::optional<std::string> dataForType(std::string_view type) override;
    void clearContents() override { }
    bool setString(std::u16string_view, std::string_view) override { return false; }
    long changeCount() override { return m_changeCount; }
    std::shared_ptr<Pasteboard> snapshot() override;

private:
    Representation const* find(std::string_view type) const;

    std::vector<std::string> m_types;
    std::vector<Representation> m_representations;
    long m_changeCount;
};

} // namespace wordloom
